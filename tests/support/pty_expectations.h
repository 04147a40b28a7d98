// What tests expect of a program that ran in a PtyTerminal: how it ended, and that it gave the
// terminal's modes back as it found them. Header-only, for test binaries that link GoogleTest.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "support/pty_terminal.h"

// The wait status: a normal exit with `code`, or the end by `signal`.
inline bool exitedWith(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

inline bool killedBy(const std::optional<int>& status, int signal) {
  return status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal;
}

// The modes in words a failure message can show.
inline std::string describeModes(const termios& modes) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "iflag %o oflag %o cflag %o lflag %o", modes.c_iflag, modes.c_oflag,
                modes.c_cflag, modes.c_lflag);
  return buffer;
}

inline void expectSameModes(const termios& before, const termios& after) {
  EXPECT_EQ(describeModes(before), describeModes(after));
  EXPECT_EQ(std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc), 0) << "control characters differ";
}

inline void expectModesRestored(const PtyTerminal& terminal) {
  expectSameModes(terminal.modesAtStart(), terminal.modes());
}
