// A new version of a file, written beside the old one and put in its place
// only when it is complete.
//
// Begin creates a temporary file in the folder of the file to be replaced;
// where the name is a symbolic link, that is the file the link points to, so
// the link stays. Commit puts the temporary file in the old one's place with
// one rename, with the old file's permission bits (and its owner and group,
// where the process may give them). Abandon, or destroying one that was not
// committed, removes the temporary file and leaves the old one as it was. So
// a run that fails, is ended or is killed while it writes leaves yesterday's
// file or today's complete one, never a half-written one.
//
// A file with more than one name (hard links) is not replaced, which would
// leave its other names with the old version: once the new version is
// complete, its bytes are copied into the file, so that every name sees it.
// That copy is made safe by keeping the old version first: the room for the
// new one is reserved, and the old bytes are written to ".NAME.keep" beside
// the file and synced. A copy that fails then puts the old bytes back, and
// Commit gives the error, every name keeping its old contents. A process
// killed outright during the copy leaves ".NAME.keep" behind, and the next
// Begin on that file puts those old bytes back before anything else.
//
// A name that exists but is no regular file (a device such as /dev/null, a
// pipe) cannot be replaced and is written in place. A file that may not be
// written is refused as before (EACCES), and a folder is EISDIR.
//
// The temporary files are registered with temporary_files.h, so that an end
// that cannot wait removes them too, and the steps in which files take their
// places are unbreakable.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace dos {

class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement() { Abandon(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // `mode` is the stdio mode of the stream, "wb" or "w+b". 0, or the
  // system's error number.
  int Begin(std::string_view dos_name, const char* mode);
  bool Active() const { return stream_ != nullptr; }
  FILE* Stream() const { return stream_; }

  // Flushes, syncs and puts the new version in place: 0, or the error number
  // of the step that failed, and then the old file stays as it was.
  int Commit();
  void Abandon() noexcept;

 private:
  friend int CommitTogether(FileReplacement& first, FileReplacement& second);
  void StartWriteBack();  // the new version on its way to the disk
  int Complete();         // the new version whole on the disk
  int TakePlace(bool keep_old);
  void PutBack() noexcept;  // the old version again, after TakePlace(true)
  int CopyIn(bool keep_old);
  void DropKept() noexcept;

  FILE* stream_ = nullptr;
  int flush_error_ = 0;    // of StartWriteBack's flush, for Complete
  std::string temporary_;  // empty when written in place
  int temporary_slot_ = -1;
  std::string target_;
  bool existed_ = false;
  bool copy_in_ = false;    // the target has other names
  bool exchanged_ = false;  // TakePlace(true) swapped the names: the old version is the temporary
  int new_fd_ = -1;         // the complete new version, to copy in
  std::string kept_;        // the old version, while it may be wanted back
  int kept_slot_ = -1;
};

// Two new versions put in place as a pair: both, or neither. Both are made
// complete first; if the second cannot take its place, the first gets its
// old version back. 0, or the error number; either way both are done with.
int CommitTogether(FileReplacement& first, FileReplacement& second);

}  // namespace dos
