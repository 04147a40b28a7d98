// A folder of a test's own, and a program run in it from outside as a user runs it from a shell: for
// the tests that treat a built program or tool as a black box, and for any test that needs files on
// disk. What a command line run there wrote on each stream and how it ended.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// A fresh folder of its own under the temporary folder (TMPDIR), hintview_<label>_ and six letters
// that no other has, removed with everything in it when the object goes, even where a test took the
// folder's permissions away.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view label = "test") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("hintview_" + std::string(label) + "_XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder could be made");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  // Writes the file `name` in the folder with `text` or `bytes`, over any file or folder of that name;
  // gives its path.
  std::string writeText(std::string_view name, std::string_view text) const {
    const std::filesystem::path file = path_ / name;
    std::error_code ignored;
    std::filesystem::remove_all(file, ignored);
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return file.string();
  }
  std::string write(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    return writeText(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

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
