// A program run from outside, as a user runs it from a shell: for the tests that treat a built program
// or tool as a black box. A scratch folder of the test's own, and what a command line run there wrote
// on each stream and how it ended.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

struct CommandOutcome {
  int status = -1;  // the exit status; -1 when a signal ended the command
  std::string out;
  std::string err;
};

// `text` as one word for the shell, whatever it holds.
inline std::string shellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A fresh folder under the temporary folder, named after the running test and the process, removed
// with the object.
class ScratchFolder {
 public:
  ScratchFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("hintview_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Runs `commandLine` with the shell in this folder, standard input from /dev/null.
  CommandOutcome run(const std::string& commandLine) const {
    const std::filesystem::path out = path_ / ".stdout", err = path_ / ".stderr";
    const std::string line = "cd " + shellQuoted(path_.string()) + " && { " + commandLine + "; } </dev/null >" +
                             shellQuoted(out.string()) + " 2>" + shellQuoted(err.string());
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, contents(out), contents(err)};
  }

  static std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
};
