#include "platform/core/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/core/dosfile.h"
#include "platform/core/runtime.h"
#include "platform/core/temporary_files.h"

namespace dos {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows them
constexpr size_t kMaxTemporaryStem = 200;
constexpr char kKeptSuffix[] = ".keep";

int ErrorOr(int fallback) { return errno != 0 ? errno : fallback; }

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".NAME" beside the file, the stem of its hidden companions.
std::string HiddenStem(const std::string& path) {
  return FolderOf(path) + "/." + LeafOf(path).substr(0, kMaxTemporaryStem);
}

std::string KeptName(const std::string& path) { return HiddenStem(path) + kKeptSuffix; }

// Follows symbolic links from `path` to the name they end at, which need not
// exist yet (a link to a file still to be made).
int FollowLinks(std::string& path) {
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    char buf[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    if (n < 0) return ErrorOr(ENOENT);
    std::string target(buf, static_cast<size_t>(n));
    path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
  }
  return ELOOP;
}

// A new hidden file beside `path`, registered as temporary: its descriptor,
// or -1 with errno.
int MakeTemporary(const std::string& path, std::string& name, int& slot) {
  UnbreakableStep step;  // created and registered as one
  name = HiddenStem(path) + ".XXXXXX";
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  slot = fd >= 0 ? RegisterTemporary(name) : -1;
  return fd;
}

void Unregister(std::string& name, int& slot, bool remove) noexcept {
  if (remove && !name.empty()) ::unlink(name.c_str());
  ForgetTemporary(slot);
  slot = -1;
  name.clear();
}

// The whole of file `from` written over the file `to` from its start, which
// then ends where `from` does and is synced.
int CopyWhole(int from, int to) {
  char buf[1 << 16];
  off_t at = 0;
  for (;;) {
    ssize_t n = ::pread(from, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrorOr(kErrDiskWrite);
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::pwrite(to, buf + done, static_cast<size_t>(n - done), at + done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return w < 0 ? ErrorOr(kErrDiskWrite) : kErrDiskWrite;
      done += w;
    }
    at += n;
  }
  if (::ftruncate(to, at) != 0 || ::fdatasync(to) != 0) return ErrorOr(kErrDiskWrite);
  return 0;
}

// The bytes of file `from_path` written over the file `to`.
int CopyWholeFrom(const std::string& from_path, int to) {
  int from = ::open(from_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return ErrorOr(5);
  int error = CopyWhole(from, to);
  ::close(from);
  return error;
}

// A run killed while it copied into this file left its old bytes beside it:
// they go back first.
int PutBackKeptAfterKill(const std::string& path) {
  std::string kept = KeptName(path);
  struct stat st;
  if (::lstat(kept.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  int to = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (to < 0) return ErrorOr(5);
  int error = CopyWholeFrom(kept, to);
  if (::close(to) != 0 && error == 0) error = ErrorOr(kErrDiskWrite);
  if (error == 0) ::unlink(kept.c_str());
  return error;
}

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

int FileReplacement::Begin(std::string_view dos_name, const char* mode) {
  Abandon();
  std::string path = HostPath(dos_name);
  if (path.back() == '/') return EISDIR;
  if (int error = FollowLinks(path)) return error;

  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return EISDIR;
  if (exists && !S_ISREG(st.st_mode)) {
    // A pipe's open waits for its reader; an end asked for meanwhile ends
    // the program, another signal opens again.
    for (;;) {
      errno = 0;
      stream_ = std::fopen(path.c_str(), mode);
      if (stream_ || errno != EINTR) break;
      SafePoint();
    }
    return stream_ ? 0 : ErrorOr(5);
  }
  if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return ErrorOr(EACCES);
  if (exists) {
    UnbreakableStep step;
    if (int error = PutBackKeptAfterKill(path)) return error;
  }

  std::string temporary;
  int slot = -1;
  int fd = MakeTemporary(path, temporary, slot);
  if (fd < 0) return ErrorOr(5);
  if (exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
    int ignored = ::fchown(fd, static_cast<uid_t>(-1), st.st_gid);  // the group, at least
    (void)ignored;
  }
  ::fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask()));
  stream_ = ::fdopen(fd, mode);
  if (!stream_) {
    int error = ErrorOr(5);
    ::close(fd);
    Unregister(temporary, slot, true);
    return error;
  }
  temporary_ = std::move(temporary);
  temporary_slot_ = slot;
  target_ = std::move(path);
  existed_ = exists;
  copy_in_ = exists && st.st_nlink > 1;
  return 0;
}

// The kernel starts writing the new version out and returns at once. Two
// versions started so before either is waited for reach the disk together,
// under one journal commit, where two syncs one after the other would wait
// for one commit each.
void FileReplacement::StartWriteBack() {
  if (!stream_ || temporary_.empty() || flush_error_ != 0) return;
  errno = 0;
  if (std::fflush(stream_) != 0) {
    flush_error_ = ErrorOr(kErrDiskWrite);
    return;
  }
  // Only a head start: where it fails, Complete's sync does all the work.
  ::sync_file_range(::fileno(stream_), 0, 0, SYNC_FILE_RANGE_WRITE);
}

int FileReplacement::Complete() {
  if (!stream_) return 0;
  errno = 0;
  int error = flush_error_;
  flush_error_ = 0;
  if (error == 0 && std::fflush(stream_) != 0) error = ErrorOr(kErrDiskWrite);
  // On the disk before the name moves: after a power cut the name holds the
  // old file or the whole new one.
  if (error == 0 && !temporary_.empty() && ::fdatasync(::fileno(stream_)) != 0)
    error = ErrorOr(kErrDiskWrite);
  if (error == 0 && copy_in_) {
    new_fd_ = ::fcntl(::fileno(stream_), F_DUPFD_CLOEXEC, 0);
    if (new_fd_ < 0) error = ErrorOr(5);
  }
  if (std::fclose(stream_) != 0 && error == 0) error = ErrorOr(kErrDiskWrite);
  stream_ = nullptr;
  return error;
}

int FileReplacement::TakePlace(bool keep_old) {
  if (temporary_.empty()) return 0;  // written in place
  if (copy_in_) return CopyIn(keep_old);
  if (keep_old && existed_) {
    // The two names change places in one step: the new version under the
    // file's name, the old one under the temporary name, from where it goes
    // back the same way (PutBack) or is removed with the temporary (Abandon).
    // Only with a file: what else may have taken the name since (a folder)
    // is not to be moved aside.
    struct stat st;
    if (::lstat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) ==
            0) {
      exchanged_ = true;
      return 0;
    }
    // Otherwise (a file system without the exchange) the old version under
    // a second, hidden name, to be put back by rename.
    int fd = MakeTemporary(target_, kept_, kept_slot_);
    if (fd < 0) return ErrorOr(5);
    ::close(fd);
    ::unlink(kept_.c_str());
    if (::link(target_.c_str(), kept_.c_str()) != 0) {
      // A file system without hard links: the old version cannot be kept.
      int error = ErrorOr(5);
      Unregister(kept_, kept_slot_, false);
      if (error != EPERM && error != EOPNOTSUPP && error != EMLINK) return error;
    }
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    int error = ErrorOr(5);
    DropKept();
    return error;
  }
  Unregister(temporary_, temporary_slot_, false);
  return 0;
}

int FileReplacement::CopyIn(bool keep_old) {
  int to = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
  if (to < 0) return ErrorOr(5);
  struct stat st;
  int error = ::fstat(new_fd_, &st) != 0 ? ErrorOr(5) : 0;
  // The room first: a disk without it fails here, before a byte changes.
  if (error == 0 && st.st_size > 0 && ::fallocate(to, FALLOC_FL_KEEP_SIZE, 0, st.st_size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    error = ErrorOr(kErrDiskWrite);
  // The old bytes, whole and synced under their hidden name before the copy.
  std::string kept;
  int kept_slot = -1;
  if (error == 0) {
    int fd = MakeTemporary(target_, kept, kept_slot);
    if (fd < 0) error = ErrorOr(5);
    if (fd >= 0 && (error = CopyWhole(to, fd)) == 0 && ::close(fd) != 0) error = ErrorOr(5);
    if (fd >= 0 && error != 0) ::close(fd);
    std::string name = KeptName(target_);
    if (error == 0 && ::rename(kept.c_str(), name.c_str()) != 0) error = ErrorOr(5);
    if (error != 0) {
      Unregister(kept, kept_slot, true);
    } else {
      Unregister(kept, kept_slot, false);
      kept_ = name;
      kept_slot_ = RegisterTemporary(kept_);
    }
  }
  if (error == 0) {
    error = CopyWhole(new_fd_, to);
    if (error != 0) {
      // Every name gets its old bytes back; where even that fails they stay
      // in the kept file for the next run.
      if (CopyWholeFrom(kept_, to) == 0)
        DropKept();
      else
        Unregister(kept_, kept_slot_, false);
    }
  }
  if (::close(to) != 0 && error == 0) error = ErrorOr(kErrDiskWrite);
  if (error == 0) Unregister(temporary_, temporary_slot_, true);
  if (error == 0 && !keep_old) DropKept();
  return error;
}

void FileReplacement::PutBack() noexcept {
  if (copy_in_) {
    if (kept_.empty()) return;
    int to = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    bool back = to >= 0 && CopyWholeFrom(kept_, to) == 0;
    if (to >= 0) ::close(to);
    if (back)
      DropKept();
    else
      Unregister(kept_, kept_slot_, false);  // for the next run to put back
    return;
  }
  if (!existed_) {
    ::unlink(target_.c_str());
  } else if (exchanged_) {
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) != 0)
      Unregister(temporary_, temporary_slot_, false);  // the old version stays beside it
    exchanged_ = false;
  } else if (!kept_.empty() && ::rename(kept_.c_str(), target_.c_str()) == 0) {
    Unregister(kept_, kept_slot_, false);
  }
}

void FileReplacement::DropKept() noexcept { Unregister(kept_, kept_slot_, true); }

int FileReplacement::Commit() {
  int error = Complete();
  if (error == 0) {
    UnbreakableStep step;
    error = TakePlace(false);
  }
  Abandon();
  return error;
}

void FileReplacement::Abandon() noexcept {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  flush_error_ = 0;
  if (new_fd_ >= 0) ::close(new_fd_);
  new_fd_ = -1;
  Unregister(temporary_, temporary_slot_, true);
  DropKept();
  existed_ = copy_in_ = exchanged_ = false;
}

int CommitTogether(FileReplacement& first, FileReplacement& second) {
  first.StartWriteBack();
  second.StartWriteBack();
  int error = first.Complete();
  if (error == 0) error = second.Complete();
  if (error == 0) {
    UnbreakableStep step;
    error = first.TakePlace(true);
    if (error == 0) {
      error = second.TakePlace(false);
      if (error != 0) first.PutBack();
    }
  }
  first.Abandon();
  second.Abandon();
  return error;
}

}  // namespace dos
