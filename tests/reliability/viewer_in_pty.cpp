#include "viewer_in_pty.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

PictureFolder::PictureFolder() {
  std::string pattern = (fs::temp_directory_path() / "reliability_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = pattern;
  write(kFirstPicture, shippedPicture(kFirstPicture));
  write(kSecondPicture, shippedPicture(kSecondPicture));
}

PictureFolder::~PictureFolder() {
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void PictureFolder::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  std::error_code ignored;
  fs::remove_all(path_ / name, ignored);
  std::ofstream(path_ / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PictureFolder::openToEveryone() const {
  fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
}

std::vector<std::uint8_t> shippedPicture(const std::string& name) {
  std::ifstream file(fs::path(HINTVIEW_PICTURES) / name, std::ios::binary);
  if (!file) throw std::runtime_error("the built picture " + name + " is missing");
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

PtyOptions viewerIn(const PictureFolder& folder, uid_t runAs) {
  PtyOptions options;
  options.workingDirectory = folder.path().string();
  if (runAs == static_cast<uid_t>(-1)) {
    options.program = HINTVIEW_PROGRAM;
  } else {
    options.program = RUN_AS_PROGRAM;
    options.arguments = {std::to_string(runAs), std::to_string(runAs), HINTVIEW_PROGRAM};
  }
  return options;
}

namespace {

std::string procFile(pid_t pid, const char* name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

long long fieldAfter(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  if (at == std::string::npos) return -1;
  return std::stoll(text.substr(at + label.size()));
}

// The fields of /proc/<pid>/stat after the command name, which may itself hold blanks.
std::vector<std::string> statFields(pid_t pid) {
  const std::string text = procFile(pid, "stat");
  const auto close = text.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream rest(text.substr(close + 2));
  return {std::istream_iterator<std::string>(rest), std::istream_iterator<std::string>()};
}

}  // namespace

long residentKib(pid_t pid) { return static_cast<long>(fieldAfter(procFile(pid, "status"), "VmRSS:")); }

long long bytesRead(pid_t pid) { return fieldAfter(procFile(pid, "io"), "rchar:"); }

bool isStopped(pid_t pid) {
  const std::vector<std::string> fields = statFields(pid);
  return !fields.empty() && (fields[0] == "T" || fields[0] == "t");
}

long long processorTicks(pid_t pid) {
  const std::vector<std::string> fields = statFields(pid);
  // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the state.
  if (fields.size() < 13) return -1;
  return std::stoll(fields[11]) + std::stoll(fields[12]);
}

bool waitForPrompt(PtyTerminal& terminal, const std::string& prompt, std::size_t sinceBytes,
                   PtyTerminal::Duration timeout) {
  return terminal.waitUntil(
      [&] {
        if (terminal.bytesReceived() <= sinceBytes) return false;
        const auto [row, column] = terminal.cursor();
        const std::string text = terminal.rowText(row);
        return column == static_cast<int>(prompt.size()) + 1 && text.rfind(prompt, 0) == 0 &&
               text.find_first_not_of(' ', prompt.size()) == std::string::npos;
      },
      timeout);
}

void goToMenu(PtyTerminal& terminal) {
  ASSERT_TRUE(terminal.waitForText(kTitleReady)) << terminal.screenText();
  terminal.waitQuiet();
  for (int key = 0; key < 3; ++key) {
    const std::size_t before = terminal.bytesReceived();
    terminal.send(" ");
    ASSERT_TRUE(terminal.waitUntil([&] { return terminal.bytesReceived() > before; })) << "key " << key;
    terminal.waitQuiet(PtyTerminal::Duration(60));
  }
  ASSERT_TRUE(waitForPrompt(terminal, kMenuPrompt, 0)) << terminal.screenText();
}
