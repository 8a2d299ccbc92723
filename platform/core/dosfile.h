// Files the DOS way on a Unix file system.
//
// Names use the backslash as separator and are not case-sensitive: each part
// of a name is matched against the directory's entries without regard to case,
// so "PLASMA.IMG" and "plasma.img" reach the same file. A forward slash is a
// separator too, so a sysop can give a Linux path.
//
// Text files: lines end at CR (an LF right after it belongs to the line end)
// or at a lone LF; byte 26 (Ctrl-Z) ends the file; a line is cut at 255
// characters and the rest of it skipped. Lines are written with CR LF.
//
// Every file written (TextWriter, BinaryFile::Create) is a new version that
// replaces the old file only when Close finds it complete
// (file_replacement.h): after a write that failed, or when the writer is
// destroyed without Close (a run-time error, an end signal), the old file
// stays as it was. A pipe (an input or output that is a FIFO) may keep an
// open, a read or a write waiting; an end signal meanwhile ends the program
// there, as at any safe point. Every call is a safe point of the run time (runtime.h):
// an end that was asked for ends the program there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_replacement.h"
#include "platform/core/host.h"

namespace dos {

// The host path that the DOS name reaches: an existing entry matched without
// regard to case, or the name as given where nothing matches yet.
std::string HostPath(std::string_view dos_name);

bool FileExists(std::string_view dos_name);
bool DeleteFile(std::string_view dos_name);  // false when it was not there

// True when both names reach one existing file (the same device and inode),
// whatever their spelling and the links on the way.
bool SameFile(std::string_view dos_name, std::string_view other_dos_name);

// True when the name reaches the entry `entry` of the current folder, in any
// case of either, whether or not that entry exists yet ("Sub\..\X.DAT" and
// the folder's own path before it count).
bool NamesCurrentFolderEntry(std::string_view dos_name, std::string_view entry);

// A program's own data files (the magazine's pictures) are looked for in the
// current folder first, then in its data folder: for an installed program
// the share folder beside its bin folder, which the launcher sets. Empty (the
// default): the current folder only.
void SetDataFolder(std::string host_path);
const std::string& DataFolder();
// The name that reaches data file `dos_name`: the name itself when the
// current folder has it or the data folder does not, else its path in the
// data folder.
std::string DataFile(std::string_view dos_name);

// A file the user names to take away (an extracted article): the name it
// is written under (the name as typed, or where the user is a caller on a
// BBS a plain name in the door's own folder), and handing it over once it is
// written (the door sends it to the caller; elsewhere it is where the user
// asked for it already), which says whether the user has it.
std::string UserFileName(std::string_view typed);
Delivery DeliverUserFile(std::string_view written);

constexpr size_t kMaxLine = 255;

class TextReader {
 public:
  TextReader() = default;
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  int Open(std::string_view dos_name);  // 0, or the error number
  bool IsOpen() const { return f_ != nullptr; }
  bool Eof();                        // at the end, or at a Ctrl-Z
  bool ReadLine(std::string& line);  // false at Eof
  void Close();

 private:
  int Get();
  void Unget(int c);
  FILE* f_ = nullptr;
  int back_ = -1;
  bool ended_ = false;
};

class TextWriter {
 public:
  TextWriter() = default;
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // A new file, or a new version of one; 0 or the error number.
  int Create(std::string_view dos_name);
  // A large piece of text (a lister's chunk of lines) also starts the
  // file's write-back to the disk.
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});  // text, then CR LF
  // 0 once the file is in place, or the error number of a failed write (the
  // old file then stays).
  int Close();

 private:
  friend int CloseTogether(TextWriter& first, TextWriter& second);
  FileReplacement file_;
  int error_ = 0;
};

// Closes two writers as a pair (file_replacement.h): both new versions take
// their places, or neither does and both old files stay. 0, or the error
// number of the first failure.
int CloseTogether(TextWriter& first, TextWriter& second);

// A file read as fixed-size records, front to back, never written. The bytes
// are read with pread into a window of 512 KiB that moves along with the
// records, so memory stays flat whatever the file's size (a megabyte read
// no faster, and its first use cost a short file half a millisecond of page
// faults). A file that shrinks while it is read (another program rewriting
// it) gives a short record, never a read past its end. The window starts on a page boundary
// (the kernel copies into a misaligned buffer several times slower) and is
// never cleared: only bytes that were read are handed out.
class RecordReader {
 public:
  RecordReader() = default;
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // 0, or the error number (a directory is not a file to read).
  int Open(std::string_view dos_name, size_t record_size);
  bool IsOpen() const { return fd_ >= 0; }
  int64_t Size() const { return size_; }  // bytes when it was opened
  bool AtEnd() const { return position_ >= size_; }
  // The next record, or nullptr when fewer than a record's bytes are left.
  const uint8_t* Next();
  void Rewind() { position_ = 0; }
  void Close();

  static constexpr size_t kWindowBytes = 1 << 19;

 private:
  struct FreeWindow {
    void operator()(uint8_t* p) const;
  };

  int fd_ = -1;
  size_t record_size_ = 0;
  int64_t size_ = 0;
  int64_t position_ = 0;
  std::unique_ptr<uint8_t[], FreeWindow> window_;
  size_t window_capacity_ = 0;
  int64_t window_start_ = 0;
  size_t window_bytes_ = 0;  // bytes of the window that hold the file's
};

class BinaryFile {
 public:
  BinaryFile() = default;
  ~BinaryFile();
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  int OpenRead(std::string_view dos_name);  // 0 or the error number
  // A new file, or a new version of one, open for writing and reading back;
  // 0 or the error number.
  int Create(std::string_view dos_name);
  bool IsOpen() const { return f_ != nullptr; }
  int64_t Size();
  int64_t Position();
  bool Seek(int64_t pos);
  size_t Read(void* buf, size_t n);  // bytes read
  bool Write(const void* buf, size_t n);
  // 0, or the error number of a write that failed; a created file is then
  // not put in place.
  int Close();

 private:
  FILE* f_ = nullptr;
  FileReplacement created_;
  int error_ = 0;
};

}  // namespace dos
