#include "screen/terminal/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

bool parentFolderExists(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return true;  // the current folder
  const std::string parent = slash == 0 ? "/" : name.substr(0, slash);
  struct stat info {};
  return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

FileFailure failureOf(int error, const std::string& name) {
  switch (error) {
    case ENOENT: return parentFolderExists(name) ? FileFailure::kNotFound : FileFailure::kFolderNotFound;
    case ENOTDIR: return FileFailure::kFolderNotFound;
    case EACCES:
    case EPERM: return FileFailure::kDenied;
    case EISDIR:
    case ENXIO:
    case ENODEV: return FileFailure::kNotAFile;
    case EMFILE:
    case ENFILE: return FileFailure::kTooManyOpen;
    case EIO: return FileFailure::kDeviceFailure;
    default: return FileFailure::kOther;
  }
}

// O_NONBLOCK keeps the open itself from waiting: for a FIFO without a writer, a device that waits for
// a carrier. O_NOCTTY keeps a terminal named as the file from becoming the program's.
int openForReading(const std::string& name, const std::function<void()>& interrupted) {
  for (;;) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 || errno != EINTR) return fd;
    interrupted();
  }
}

}  // namespace

FileRead readPosixFile(const std::string& name, std::span<std::uint8_t> buffer,
                       const std::function<void()>& interrupted) {
  const Descriptor file(openForReading(name, interrupted));
  if (file.get() < 0) return {failureOf(errno, name), 0};
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return {failureOf(errno, name), 0};
  if (!S_ISREG(info.st_mode)) return {FileFailure::kNotAFile, 0};
  // The size the file had when it was opened ends the reading, so that a whole file takes one read
  // and no second one to find its end; a file cut short meanwhile ends it sooner.
  const std::size_t wanted = std::min(buffer.size(), static_cast<std::size_t>(info.st_size));
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t n = ::read(file.get(), buffer.data() + got, wanted - got);
    if (n < 0 && errno == EINTR) {
      interrupted();
      continue;
    }
    if (n < 0) return {failureOf(errno, name), 0};
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return {FileFailure::kNone, got};
}
