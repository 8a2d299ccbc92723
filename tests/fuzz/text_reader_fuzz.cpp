// The text reader that the pager of Intro.txt and Info.txt reads with, on
// any bytes: it gives exactly the lines of a plain model of the DOS rules (a
// line ends at CR, CR LF or LF, Ctrl-Z ends the file, a line is cut at 255
// characters), and its end-of-file test agrees with the lines left. Then
// the pager itself shows the file, a key for every page, and ends normally.
#include <string>
#include <vector>

#include "nodequest/screens.h"
#include "platform/core/console.h"
#include "platform/core/dosfile.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzzing::Check;

std::vector<std::string> ModelLines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // a line has begun
  for (size_t i = 0; i < size && data[i] != 26; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
      continue;
    }
    open = true;
    if (line.size() < dos::kMaxLine) line.push_back(c);
  }
  if (open) lines.push_back(line);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzing::PutFile("Intro.txt", data, size);
  const std::vector<std::string> expected = ModelLines(data, size);
  std::vector<std::string> read;
  int code = fuzzing::RunProgram([&] {
    dos::TextReader file;
    Check(file.Open(path) == 0, "the file opens");
    std::string line;
    while (!file.Eof()) {
      Check(file.ReadLine(line), "a line where Eof says there is one");
      read.push_back(line);
    }
    Check(!file.ReadLine(line), "no line after Eof");
  });
  Check(code == 0, "the reader ends normally");
  Check(read == expected, "the lines of the DOS rules");

  // A page holds 22 lines; one key more than the pages.
  std::string keys;
  for (size_t page = 0; page <= expected.size() / 22 + 1; ++page) keys += "Enter ";
  code = fuzzing::RunProgram([&] { nodequest::PageTextFile(path); }, keys);
  Check(code == 0, "the pager shows every page and returns");
  return 0;
}
