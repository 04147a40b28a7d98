// The least a program in the viewer's place can do, for the session benchmark to measure beside the
// viewer: it takes the terminal with the viewer's own modes (TerminalSession), writes a first screen
// in one write, and answers the Nth key it reads with a fixed update, in one write. It decides nothing
// and draws nothing: whatever the viewer takes beyond it is the viewer's own work.
//
//   floor_program FOLDER
//
// FOLDER holds the updates numbered in order, as session_bench's --dump-updates writes them: 00.bytes
// the first screen, 01.bytes the answer to the first key, and so on. The key that the last update
// answers ends the program, which leaves the terminal's modes as it found them; so does the terminal's
// end. With no update but the first screen it ends once that is written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "screen/terminal/terminal_session.h"

namespace {

// The whole file in one read where it can be; none when it cannot be opened.
std::optional<std::string> readWhole(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat status{};
  std::string bytes;
  if (fstat(fd, &status) == 0) bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[1 << 16];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  if (got < 0) return std::nullopt;
  return bytes;
}

std::string updateFile(const std::string& folder, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "/%02d.bytes", number);
  return folder + name;
}

// The answers to the keys, 01.bytes on, up to the first number missing.
std::vector<std::string> readKeyUpdates(const std::string& folder) {
  std::vector<std::string> updates;
  for (int number = 1;; ++number) {
    std::optional<std::string> update = readWhole(updateFile(folder, number));
    if (!update) return updates;
    updates.push_back(std::move(*update));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: floor_program FOLDER (with 00.bytes, 01.bytes, ... in it)\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  const std::optional<std::string> first = readWhole(updateFile(folder, 0));
  if (!first) {
    std::fprintf(stderr, "floor_program: cannot read %s.\n", updateFile(folder, 0).c_str());
    return 2;
  }
  TerminalSession session(STDIN_FILENO, STDOUT_FILENO);
  if (!session.enterProgramModes()) {
    std::fputs("floor_program: the standard input is not a terminal.\n", stderr);
    return 2;
  }
  session.write(*first);
  // Read once the first screen is out, so that the start-up holds no more than one file's reading.
  const std::vector<std::string> updates = readKeyUpdates(folder);
  char keys[256];
  for (const std::string& update : updates) {
    if (read(STDIN_FILENO, keys, sizeof keys) <= 0) break;
    session.write(update);
  }
  session.restore();
  return 0;
}
