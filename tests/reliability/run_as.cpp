// Runs a program as another user: run_as UID GID PROGRAM [ARGUMENTS...]. For tests run as root, where
// file permissions would not bite; the privileges are dropped for good before the program starts.
#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: run_as UID GID PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const auto uid = static_cast<uid_t>(std::strtoul(argv[1], nullptr, 10));
  const auto gid = static_cast<gid_t>(std::strtoul(argv[2], nullptr, 10));
  if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
    std::perror("run_as");
    return 2;
  }
  execv(argv[3], argv + 3);
  std::perror("run_as: exec");
  return 2;
}
