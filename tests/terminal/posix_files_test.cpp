// The terminal platform's files: each reason the kernel gives for not reading a file turned into the
// platform's FileFailure, a file that is no regular file refused at once, the descriptor closed on
// every way out, and no more read than the buffer takes. Run in a temporary folder of the test's own.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen/terminal/posix_files.h"
#include "support/command_run.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void neverInterrupted() { throw std::logic_error("a regular file's read was cut short"); }

class PosixFilesTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const Bytes& bytes) const { return dir_.write(name, bytes); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  FileRead read(const std::string& name) { return readPosixFile(name, buffer_, neverInterrupted); }

  const ScratchFolder dir_{"posix_files"};
  std::array<std::uint8_t, 8192> buffer_{};
};

TEST_F(PosixFilesTest, AWholeFileIsReadAsItIs) {
  Bytes bytes(4008);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  const FileRead got = read(write("picture.bsv", bytes));
  ASSERT_EQ(got.failure, FileFailure::kNone);
  ASSERT_EQ(got.size, bytes.size());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), buffer_.begin()));
  EXPECT_EQ(read(write("empty.bsv", {})).size, 0u);
}

TEST_F(PosixFilesTest, EachReasonGivesItsFailure) {
  write("plain.bsv", {1, 2, 3});
  fs::create_directory(dir_ / "folder.bsv");
  fs::create_symlink(dir_ / "loop2", dir_ / "loop1");
  fs::create_symlink(dir_ / "loop1", dir_ / "loop2");
  ASSERT_EQ(::mkfifo(path("fifo.bsv").c_str(), 0600), 0);
  const struct {
    const char* name;
    std::string file;
    FileFailure failure;
  } cases[] = {
      {"a missing file", path("missing.bsv"), FileFailure::kNotFound},
      {"a missing folder", path("nodir/missing.bsv"), FileFailure::kFolderNotFound},
      {"a file used as a folder", path("plain.bsv/x.bsv"), FileFailure::kFolderNotFound},
      {"a folder", path("folder.bsv"), FileFailure::kNotAFile},
      {"a FIFO without a writer", path("fifo.bsv"), FileFailure::kNotAFile},
      {"a device", "/dev/null", FileFailure::kNotAFile},
      {"any other error", path("loop1"), FileFailure::kOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.file).failure, c.failure);
  }
}

// Without the look at the file's kind, the read would sleep until the writer wrote or went away.
TEST_F(PosixFilesTest, AFifoHeldOpenByAWriterIsRefusedWithoutWaiting) {
  const std::string fifo = path("fifo.bsv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);  // a writer that never writes
  ASSERT_GE(writer, 0);
  const FileRead got = read(fifo);
  ::close(writer);
  EXPECT_EQ(got.failure, FileFailure::kNotAFile);
}

TEST_F(PosixFilesTest, AFileWithoutReadPermissionIsDenied) {
  const std::string file = write("locked.bsv", {0xFD, 0, 0xB8, 0, 0, 0, 0});
  fs::permissions(file, fs::perms::none);
  if (::geteuid() != 0) {
    EXPECT_EQ(read(file).failure, FileFailure::kDenied);
    return;
  }
  // Root reads any file: the read runs in a child that has given root up for an ordinary user, with
  // the folder open to it so that only the file's own permissions stand in the way.
  const passwd* user = getpwnam("nobody");
  if (user == nullptr) GTEST_SKIP() << "run as root, and this machine has no user nobody to read the file as";
  fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::others_exec);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0) ::_exit(255);
    ::_exit(static_cast<int>(read(file).failure));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_NE(WEXITSTATUS(status), 255) << "the child could not become the user nobody";
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(FileFailure::kDenied));
}

TEST_F(PosixFilesTest, NoDescriptorLeftIsTooManyOpen) {
  const std::string file = write("picture.bsv", {1, 2, 3});
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  // Nothing of the fixture is touched while no descriptor is left: the sanitizer's look at an object's
  // type needs one.
  std::array<std::uint8_t, 16> buffer{};
  std::vector<int> held;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) held.push_back(fd);
  const FileRead got = readPosixFile(file, buffer, neverInterrupted);
  for (int fd : held) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(got.failure, FileFailure::kTooManyOpen);
}

TEST_F(PosixFilesTest, ABareNameIsLookedForInTheCurrentFolderAsGiven) {
  write("here.bsv", {'H'});
  const fs::path previous = fs::current_path();
  fs::current_path(dir_.path());
  const FileRead here = read("here.bsv");
  const FileRead otherCase = read("HERE.BSV");
  fs::current_path(previous);
  EXPECT_EQ(here.failure, FileFailure::kNone);
  EXPECT_EQ(here.size, 1u);
  EXPECT_EQ(otherCase.failure, FileFailure::kNotFound);
}

std::size_t openDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST_F(PosixFilesTest, TheFileIsClosedWhetherItIsReadOrNot) {
  if (!fs::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc/self/fd to count open files";
  Bytes longer(buffer_.size() + 100, 'x');
  fs::create_directory(dir_ / "folder.bsv");
  ASSERT_EQ(::mkfifo(path("fifo.bsv").c_str(), 0600), 0);
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"a whole file", write("small.bsv", {1, 2, 3})},
      {"a file longer than the buffer", write("long.bsv", longer)},
      {"a folder", path("folder.bsv")},
      {"a FIFO", path("fifo.bsv")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = openDescriptors();
    read(c.file);
    EXPECT_EQ(openDescriptors(), before);
  }
}

std::uint64_t bytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

TEST_F(PosixFilesTest, NoMoreIsReadThanTheBufferTakes) {
  if (bytesReadSoFar() == 0) GTEST_SKIP() << "no read counter in /proc/self/io";
  const std::string file = write("huge.bsv", {'b', 'i'});
  fs::resize_file(file, 100'000'000);  // sparse: the rest is a hole
  const std::uint64_t before = bytesReadSoFar();
  const FileRead got = read(file);
  const std::uint64_t read = bytesReadSoFar() - before;
  EXPECT_EQ(got.failure, FileFailure::kNone);
  EXPECT_EQ(got.size, buffer_.size());
  EXPECT_LT(read, 100'000u);
  EXPECT_EQ(buffer_[0], 'b');
}

}  // namespace
