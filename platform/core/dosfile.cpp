#include "platform/core/dosfile.h"

#include "platform/core/host.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/runtime.h"

namespace dos {

namespace {

constexpr size_t kSkipSafePoint = 1 << 16;  // skipped bytes of a long line between safe points
constexpr size_t kWriteBackFrom = 1 << 18;  // bytes of one write that start the write-back

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of directory `dir` whose name matches `part` without regard to
// case; the part itself when there is none.
std::string MatchEntry(const std::string& dir, const std::string& part) {
  std::string exact = dir.empty() ? part : (dir == "/" ? "/" + part : dir + "/" + part);
  if (part == "." || part == ".." || Exists(exact)) return part;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return part;
  std::string found = part;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, part.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// Opens an existing file for reading: 0, or the error number (a directory is
// not a file to read).
int OpenForReading(std::string_view dos_name, FILE*& f) {
  SafePoint();
  const std::string path = HostPath(dos_name);
  for (;;) {
    errno = 0;
    f = std::fopen(path.c_str(), "rb");
    if (f || errno != EINTR) break;
    SafePoint();  // a pipe's open waits for its writer: an end asked for meanwhile ends here
  }
  if (!f) return errno ? errno : 2;
  struct stat st;
  if (::fstat(::fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    f = nullptr;
    return 2;
  }
  return 0;
}

}  // namespace

std::string HostPath(std::string_view dos_name) {
  std::string name(dos_name);
  for (char& c : name)
    if (c == '\\') c = '/';
  std::string out;
  size_t i = 0;
  if (!name.empty() && name[0] == '/') {
    out = "/";
    i = 1;
  }
  while (i <= name.size()) {
    size_t j = name.find('/', i);
    if (j == std::string::npos) j = name.size();
    std::string part = name.substr(i, j - i);
    if (!part.empty()) {
      std::string matched = MatchEntry(out, part);
      if (out.empty())
        out = matched;
      else if (out == "/")
        out += matched;
      else
        out += "/" + matched;
    }  // an empty part: doubled separators count as one
    i = j + 1;
  }
  if (name.size() > 1 && name.back() == '/' && !out.empty() && out.back() != '/') out += '/';
  return out.empty() ? std::string(".") : out;
}

bool FileExists(std::string_view dos_name) { return Exists(HostPath(dos_name)); }

bool DeleteFile(std::string_view dos_name) { return ::unlink(HostPath(dos_name).c_str()) == 0; }

bool SameFile(std::string_view dos_name, std::string_view other_dos_name) {
  struct stat a, b;
  return ::stat(HostPath(dos_name).c_str(), &a) == 0 &&
         ::stat(HostPath(other_dos_name).c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

bool NamesCurrentFolderEntry(std::string_view dos_name, std::string_view entry) {
  std::string path = HostPath(dos_name);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  struct stat here, there;
  return ::strcasecmp(last.c_str(), std::string(entry).c_str()) == 0 && ::stat(".", &here) == 0 &&
         ::stat(folder.c_str(), &there) == 0 && here.st_dev == there.st_dev &&
         here.st_ino == there.st_ino;
}

namespace {
std::string g_data_folder;
}  // namespace

void SetDataFolder(std::string host_path) { g_data_folder = std::move(host_path); }

const std::string& DataFolder() { return g_data_folder; }

std::string UserFileName(std::string_view typed) { return H().UserFileName(typed); }

Delivery DeliverUserFile(std::string_view written) { return H().DeliverUserFile(written); }

std::string DataFile(std::string_view dos_name) {
  std::string name(dos_name);
  if (g_data_folder.empty() || FileExists(name)) return name;
  std::string shared = g_data_folder + "/" + name;
  return FileExists(shared) ? shared : name;
}

// ---- text files ----

TextReader::~TextReader() { Close(); }

int TextReader::Open(std::string_view dos_name) {
  Close();
  return OpenForReading(dos_name, f_);
}

void TextReader::Close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
  back_ = -1;
  ended_ = false;
}

int TextReader::Get() {
  if (back_ >= 0) {
    int c = back_;
    back_ = -1;
    return c;
  }
  if (ended_ || !f_) return EOF;
  int c = std::getc(f_);
  while (c == EOF && std::ferror(f_) && errno == EINTR) {  // a signal while a pipe is read
    std::clearerr(f_);
    SafePoint();
    c = std::getc(f_);
  }
  if (c == EOF || c == 26) {
    ended_ = true;
    return EOF;
  }
  return c;
}

void TextReader::Unget(int c) {
  if (c != EOF) back_ = c;
}

bool TextReader::Eof() {
  int c = Get();
  Unget(c);
  return c == EOF;
}

bool TextReader::ReadLine(std::string& line) {
  SafePoint();
  line.clear();
  int c = Get();
  if (c == EOF) return false;
  size_t skipped = 0;
  while (c != EOF && c != '\r' && c != '\n') {
    if (line.size() < kMaxLine)
      line.push_back(static_cast<char>(c));
    else if (++skipped % kSkipSafePoint == 0)
      SafePoint();
    c = Get();
  }
  if (c == '\r') {
    int next = Get();
    if (next != '\n') Unget(next);
  }
  return true;
}

int TextWriter::Create(std::string_view dos_name) {
  SafePoint();
  error_ = 0;
  return file_.Begin(dos_name, "wb");
}

void TextWriter::Write(std::string_view text) {
  SafePoint();
  FILE* f = file_.Stream();
  if (f && !text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
    if (errno == EINTR) SafePoint();  // a signal while a pipe took the text: an end ends here
    if (!error_) error_ = errno ? errno : kErrDiskWrite;
  }
  // A large piece starts on its way to the disk now, while the program makes
  // the next one, so that the sync at Close has less left to wait for.
  if (f && text.size() >= kWriteBackFrom)
    ::sync_file_range(::fileno(f), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void TextWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

int TextWriter::Close() {
  if (!file_.Active()) return error_;
  SafePoint();  // an end asked for now still leaves the old file
  if (error_ != 0) {
    file_.Abandon();
    return error_;
  }
  error_ = file_.Commit();
  return error_;
}

int CloseTogether(TextWriter& first, TextWriter& second) {
  if (!first.file_.Active() || !second.file_.Active()) {
    int error = first.Close();
    int other = second.Close();
    return error != 0 ? error : other;
  }
  SafePoint();  // an end asked for now still leaves the old files
  int error = first.error_ != 0 ? first.error_ : second.error_;
  if (error != 0) {
    first.file_.Abandon();
    second.file_.Abandon();
  } else {
    error = CommitTogether(first.file_, second.file_);
  }
  first.error_ = second.error_ = error;
  return error;
}

// ---- record files ----

RecordReader::~RecordReader() { Close(); }

constexpr std::align_val_t kWindowAlignment{4096};

void RecordReader::FreeWindow::operator()(uint8_t* p) const {
  ::operator delete(p, kWindowAlignment);
}

int RecordReader::Open(std::string_view dos_name, size_t record_size) {
  SafePoint();
  Close();
  const std::string path = HostPath(dos_name);
  int fd;
  while ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR)
    SafePoint();  // a pipe's open waits for its writer: an end asked for meanwhile ends here
  if (fd < 0) return errno ? errno : 2;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return 2;
  }
  fd_ = fd;
  record_size_ = record_size;
  size_ = S_ISREG(st.st_mode) ? st.st_size : 0;
  position_ = 0;
  window_bytes_ = 0;
  return 0;
}

const uint8_t* RecordReader::Next() {
  SafePoint();
  if (fd_ < 0 || record_size_ == 0) return nullptr;
  const int64_t want = static_cast<int64_t>(record_size_);
  if (position_ < window_start_ ||
      position_ + want > window_start_ + static_cast<int64_t>(window_bytes_)) {
    // A window as large as the file was, up to kWindowBytes.
    size_t capacity = std::max(record_size_, std::min(kWindowBytes, static_cast<size_t>(size_)));
    if (capacity != window_capacity_) {
      window_.reset(static_cast<uint8_t*>(::operator new(capacity, kWindowAlignment)));
      window_capacity_ = capacity;
    }
    window_start_ = position_;
    window_bytes_ = 0;
    while (window_bytes_ < window_capacity_) {
      ssize_t r = ::pread(fd_, window_.get() + window_bytes_, window_capacity_ - window_bytes_,
                          window_start_ + static_cast<int64_t>(window_bytes_));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;  // the end of the file as it is now, or an error
      window_bytes_ += static_cast<size_t>(r);
    }
    if (static_cast<int64_t>(window_bytes_) < want) return nullptr;
  }
  const uint8_t* record = window_.get() + (position_ - window_start_);
  position_ += want;
  return record;
}

void RecordReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = position_ = window_start_ = 0;
  window_bytes_ = 0;
  window_.reset();
  window_capacity_ = 0;
}

// ---- binary files ----

BinaryFile::~BinaryFile() {
  if (created_.Active())
    created_.Abandon();  // never closed: not put in place
  else if (f_)
    std::fclose(f_);
}

int BinaryFile::OpenRead(std::string_view dos_name) {
  Close();
  return OpenForReading(dos_name, f_);
}

int BinaryFile::Create(std::string_view dos_name) {
  SafePoint();
  Close();
  if (int error = created_.Begin(dos_name, "w+b")) return error;
  f_ = created_.Stream();
  return 0;
}

int64_t BinaryFile::Size() {
  struct stat st;
  if (!f_ || ::fstat(::fileno(f_), &st) != 0) return 0;
  return st.st_size;
}

int64_t BinaryFile::Position() { return f_ ? std::ftell(f_) : 0; }

bool BinaryFile::Seek(int64_t pos) { return f_ && std::fseek(f_, pos, SEEK_SET) == 0; }

size_t BinaryFile::Read(void* buf, size_t n) {
  SafePoint();
  return f_ ? std::fread(buf, 1, n, f_) : 0;
}

bool BinaryFile::Write(const void* buf, size_t n) {
  SafePoint();
  if (!f_) return false;
  if (std::fwrite(buf, 1, n, f_) == n) return true;
  if (errno == EINTR) SafePoint();
  if (!error_) error_ = errno ? errno : kErrDiskWrite;
  return false;
}

int BinaryFile::Close() {
  int error = error_;
  error_ = 0;
  if (created_.Active()) {
    f_ = nullptr;
    SafePoint();  // an end asked for now still leaves the old file
    if (error != 0) {
      created_.Abandon();
      return error;
    }
    return created_.Commit();
  }
  if (f_ && std::fclose(f_) != 0 && error == 0) error = errno ? errno : kErrDiskWrite;
  f_ = nullptr;
  return error;
}

}  // namespace dos
