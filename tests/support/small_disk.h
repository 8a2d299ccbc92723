// A full disk for a test: a file system of a few kilobytes where the test can
// make one.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace testkit {

// Runs `body` in a child process in which `folder` (an existing, empty
// folder) is a tmpfs of `kilobytes`, mounted in a mount namespace of the
// child's own (through a user namespace where the test is not root), with
// the body started in it. Gives what the body returned, or nullopt where no
// such file system can be made (the caller skips). Whatever the body writes
// there is gone when it returns.
std::optional<std::string> OnSmallDisk(const std::string& folder, int kilobytes,
                                       const std::function<std::string()>& body);

// Fills the current folder's file system up: a file "filler" as large as it
// will go, less `leave_free` bytes (whole pages of the tmpfs) left free.
void FillDisk(off_t leave_free = 0);

}  // namespace testkit
