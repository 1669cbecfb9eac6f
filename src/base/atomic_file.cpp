/*
 * Writes files through a hidden temporary file in the target's folder. The temporary file is
 * renamed over the target only after its data is synced. ReplacementFile creates it with mkstemp,
 * gives it the target's permission bits and unlinks it on destruction unless Commit renamed it.
 * WriteFileAtomically fills it in a write loop and then commits.
 */
#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace base {

namespace {

[[noreturn]] void Fail(const std::string& file_name, int error) {
  throw AtomicWriteError(file_name, std::strerror(error));
}

}  // namespace

ReplacementFile::ReplacementFile(std::string target) : target_(std::move(target)) {
  if (target_.empty()) throw AtomicWriteError("No file name was given to write to.");
  const std::filesystem::path path(target_);
  // For "/x/cube.cfg" the pattern is "/x/.cube.cfg.XXXXXX"; mkstemp replaces the six Xs in place.
  const std::string hidden = "." + path.filename().string() + ".XXXXXX";
  const std::string pattern =
      path.parent_path().empty() ? hidden : (path.parent_path() / hidden).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) Fail(target_, errno);
  struct stat existing {};
  // The 07777 mask keeps only the permission bits of st_mode, dropping the file-type bits.
  const mode_t mode = ::stat(target_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
  ::fchmod(fd, mode);
  ::close(fd);
  path_ = name.data();
}

ReplacementFile::~ReplacementFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

void ReplacementFile::Commit() {
  const int fd = ::open(path_.c_str(), O_RDONLY);
  if (fd < 0) Fail(target_, errno);
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    Fail(target_, error);
  }
  ::close(fd);
  // A rename within one folder replaces the target in a single step.
  if (::rename(path_.c_str(), target_.c_str()) != 0) Fail(target_, errno);
  // Cleared so the destructor does not unlink the file now at the target's name.
  path_.clear();
}

void WriteFileAtomically(const std::string& file_name, std::string_view content) {
  ReplacementFile file(file_name);
  const int fd = ::open(file.Path().c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) Fail(file_name, errno);
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      // A write interrupted by a signal is simply retried.
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      Fail(file_name, error);
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  // Errors reported by close also fail the write, before anything is renamed.
  if (::close(fd) != 0) Fail(file_name, errno);
  file.Commit();
}

}  // namespace base
