/*
 * Wraps libzip to pack one file into a zip archive, optionally encrypted with AES-256. Each
 * failure is shown through the user interface and returns false. IsFileLocked uses POSIX calls to
 * tell whether a file can be opened for writing and carries no advisory lock held by another
 * program.
 */
#include "localcube/zip_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <filesystem>
#include <memory>

#include "config/user_interface.h"

namespace {

bool Fail(const std::string& message) {
  if (gUserInterface)
    gUserInterface->ShowError(message);
  return false;
}

bool ZipFailed(const std::string& reason) {
  return Fail("Error occured during zipping with message: " + reason);
}

std::string ErrorText(zip_error_t* error) {
  return zip_error_strerror(error);
}

// A file of that name stands in the way when it is not a plain file, or when its folder does
// not let it be replaced.
bool CanBeReplaced(const std::filesystem::path& zip_file) {
  std::error_code error;
  if (!std::filesystem::exists(zip_file, error))
    return true;
  if (!std::filesystem::is_regular_file(zip_file, error))
    return false;
  const std::filesystem::path folder =
      zip_file.has_parent_path() ? zip_file.parent_path() : std::filesystem::path(".");
  // The folder must be writable, because replacing the archive means creating and renaming a file
  // in it.
  return ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

bool ZipFile(const std::string& file, const std::string& zip_file, const std::string& password,
             bool replace, const std::string& entry_name) {
  // replace also chooses ZIP_TRUNCATE; without it ZIP_EXCL makes an existing archive an open
  // error.
  if (replace && !CanBeReplaced(zip_file))
    return Fail("The file " + zip_file + " exists and could not be removed.");
  // Checked before opening, so no archive is created when encryption cannot work.
  if (!password.empty() && !zip_encryption_method_supported(ZIP_EM_AES_256, 1))
    return ZipFailed("this system's zip library cannot encrypt with AES-256.");
  int code = 0;
  // libzip writes the archive to a temporary file and renames it into place when it closes.
  zip_t* archive = zip_open(zip_file.c_str(), ZIP_CREATE | (replace ? ZIP_TRUNCATE : ZIP_EXCL),
                            &code);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const std::string reason = ErrorText(&error);
    zip_error_fini(&error);
    return ZipFailed(reason);
  }
  // Every failure after a successful open discards the archive without writing it.
  auto discard = [&](const std::string& reason) {
    zip_discard(archive);
    return ZipFailed(reason);
  };
  // Offset 0 with length -1 takes the whole file.
  zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
  if (!source)
    return discard(zip_strerror(archive));
  // With no entry name the entry takes the file's base name, e.g. "/tmp/sales.cub" gives
  // "sales.cub".
  const std::string name =
      entry_name.empty() ? std::filesystem::path(file).filename().string() : entry_name;
  const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // A failed add leaves the source with the caller, so it is freed here before the discard.
    zip_source_free(source);
    return discard(zip_strerror(archive));
  }
  if (!password.empty() &&
      zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                              password.c_str()) != 0)
    return discard(zip_strerror(archive));
  // Closing writes the archive; when that fails the archive is still open, so it is discarded.
  if (zip_close(archive) != 0)
    return discard(zip_strerror(archive));
  return true;
}

bool IsFileLocked(const std::string& file_name) {
  // A refusal for permission, a read-only file system or a busy executable counts as locked; any
  // other open error, such as a missing file, counts as not locked.
  const int fd = ::open(file_name.c_str(), O_RDWR);
  if (fd < 0)
    return errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY;
  // Another program's advisory lock, of either kind: whole-file (flock) or a record lock.
  bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  // Zero-initialised, so l_start and l_len are 0 and the probe covers the whole file. F_GETLK
  // reports any lock that would block this write lock, and close releases the flock taken above,
  // if any.
  struct flock record {};
  record.l_type = F_WRLCK;
  record.l_whence = SEEK_SET;
  if (!locked && ::fcntl(fd, F_GETLK, &record) == 0)
    locked = record.l_type != F_UNLCK;
  ::close(fd);
  return locked;
}
