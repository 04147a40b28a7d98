/*
 * Sets up picture folders, builds the options that start the viewer in one, and drives it by keys
 * to a wanted screen. The steps wait for signs seen from outside, terminal output or a wait for
 * input, before the next key goes out. Beyond the picture screen, reach goes through goToMenu,
 * which ends in waitForPrompt. A viewer run as another user needs openToEveryone called first,
 * since viewerIn then names the copy made there.
 */
#include "viewer_in_pty.h"

#include <pwd.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

PictureFolder::PictureFolder() : ScratchFolder("reliability") {
  write(kFirstPicture, shippedPicture(kFirstPicture));
  write(kSecondPicture, shippedPicture(kSecondPicture));
}

namespace {

constexpr const char* kProgramCopy = "hintview";
constexpr fs::perms kOpen = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec;

}  // namespace

std::string PictureFolder::openToEveryone() const {
  fs::copy_file(HINTVIEW_PROGRAM, path() / kProgramCopy, fs::copy_options::overwrite_existing);
  fs::permissions(path() / kProgramCopy, kOpen);
  fs::permissions(path(), kOpen);
  // Entering a folder takes the execute permission on every folder above it as well. Those are
  // only checked, not changed.
  for (fs::path folder = path().parent_path(); !folder.empty(); folder = folder.parent_path()) {
    if ((fs::status(folder).permissions() & fs::perms::others_exec) == fs::perms::none) {
      return "other users cannot enter " + folder.string() + "; set TMPDIR to a folder they can reach";
    }
    // The root is its own parent, so the walk would not end without this: /tmp/x gives /tmp, then
    // /, then / again.
    if (folder == folder.root_path()) break;
  }
  return "";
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
    const passwd* user = getpwuid(runAs);
    // A user number without an account serves as its own group number: 12345 runs in group 12345.
    const gid_t group = user != nullptr ? user->pw_gid : static_cast<gid_t>(runAs);
    options.arguments = {std::to_string(runAs), std::to_string(group), (folder / kProgramCopy).string()};
  }
  return options;
}

bool waitForPrompt(PtyTerminal& terminal, const std::string& prompt, std::size_t sinceBytes,
                   PtyTerminal::Duration timeout) {
  return terminal.waitUntil(
      [&] {
        // The same prompt may still stand from before the last line was sent, and would match at
        // once.
        if (terminal.bytesReceived() <= sinceBytes) return false;
        const auto [row, column] = terminal.cursor();
        const std::string text = terminal.rowText(row);
        // Columns count from 1: the browser's prompt has 16 characters, so the cursor must be in
        // column 17.
        return column == static_cast<int>(prompt.size()) + 1 && text.rfind(prompt, 0) == 0 &&
               text.find_first_not_of(' ', prompt.size()) == std::string::npos;
      },
      timeout);
}

void goToMenu(PtyTerminal& terminal) {
  ASSERT_TRUE(terminal.waitForText(kTitleReady)) << terminal.screenText();
  ASSERT_TRUE(terminal.waitForInputWait()) << terminal.screenText();
  for (int key = 0; key < 3; ++key) ASSERT_TRUE(terminal.sendForNextScreen(" ")) << "key " << key;
  ASSERT_TRUE(waitForPrompt(terminal, kMenuPrompt, 0)) << terminal.screenText();
}

const char* nameOf(Screen screen) {
  switch (screen) {
    case Screen::kTitle: return "title";
    case Screen::kPicture: return "picture";
    case Screen::kMenu: return "menu";
    case Screen::kBrowser: return "browser";
  }
  return "?";
}

void reach(PtyTerminal& terminal, Screen screen) {
  ASSERT_TRUE(terminal.waitForText(kTitleReady)) << terminal.screenText();
  ASSERT_TRUE(terminal.waitForInputWait()) << terminal.screenText();
  if (screen == Screen::kTitle) return;
  if (screen == Screen::kPicture) {
    terminal.send(" ");
    // On the title screen the viewer already waits for a key, so the title must go first, or the
    // next wait could be met before the key is taken.
    const auto titleGone = [&] { return terminal.screenText().find(kTitleReady) == std::string::npos; };
    ASSERT_TRUE(terminal.waitUntil(titleGone));
    ASSERT_TRUE(terminal.waitForInputWait()) << terminal.screenText();
    return;
  }
  goToMenu(terminal);
  if (screen == Screen::kMenu) return;
  const std::size_t before = terminal.bytesReceived();
  terminal.send("1\r");
  ASSERT_TRUE(waitForPrompt(terminal, kBrowserPrompt, before)) << terminal.screenText();
}

namespace {

// Gives the blank-separated word at `index`, counted from 0, or an empty string when the file
// cannot be opened. In stat, index 2 is the state only while the program's name holds no blank.
std::string procField(pid_t pid, const char* file, int index) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string field;
  for (int i = 0; i <= index && in >> field;) ++i;
  return field;
}

}  // namespace

bool inWrite(pid_t pid) { return procField(pid, "syscall", 0) == std::to_string(SYS_write); }

bool ended(pid_t pid) {
  const std::string state = procField(pid, "stat", 2);
  return state == "Z" || state.empty();
}
