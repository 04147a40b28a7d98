// The real viewer started in a pseudo-terminal from a picture folder of the test's own, and what the
// reliability tests ask of it from outside: its memory, whether it is stopped, the terminal's modes.
//
// A PictureFolder is a fresh temporary folder holding the two shipped pictures; a test replaces or
// damages them before the viewer starts there. It is removed with everything in it when it goes.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/process_probe.h"
#include "support/pty_expectations.h"
#include "support/pty_terminal.h"

inline constexpr const char* kFirstPicture = "brisel.bsv";
inline constexpr const char* kSecondPicture = "velmard.bsv";
// What each screen of the start shows once it is ready for its key.
inline constexpr const char* kTitleReady = "Quorvel Service for ";
inline constexpr const char* kMenuPrompt = "Please enter selection: ";
inline constexpr const char* kBrowserPrompt = "Your selection: ";

class PictureFolder : public ScratchFolder {
 public:
  PictureFolder();

  // The folder and its files become readable by every user, with a copy of the program in it, for a
  // viewer run as another user: that user may have no way into the checkout or the build. Gives a
  // sentence saying why not when the user cannot reach the folder, else an empty one.
  std::string openToEveryone() const;
};

std::vector<std::uint8_t> shippedPicture(const std::string& name);

// The viewer in `folder`; `runAs` other than -1 runs it as that user (and its group), for a test run
// as root that needs permissions to bite: then it is the copy that openToEveryone put in the folder.
PtyOptions viewerIn(const PictureFolder& folder, uid_t runAs = static_cast<uid_t>(-1));

// Waits for the viewer's prompt with nothing typed after it and the cursor after it, once output
// arrived beyond `sinceBytes`: the program has taken the last line and waits for the next.
bool waitForPrompt(PtyTerminal& terminal, const std::string& prompt, std::size_t sinceBytes,
                   PtyTerminal::Duration timeout = PtyTerminal::kGuard);

// From the start to the category menu: the key on the title screen and one on each picture.
void goToMenu(PtyTerminal& terminal);

// The screens of the start and after, each ready for its key or line.
enum class Screen { kTitle, kPicture, kMenu, kBrowser };
inline constexpr Screen kScreens[] = {Screen::kTitle, Screen::kPicture, Screen::kMenu, Screen::kBrowser};
const char* nameOf(Screen screen);
// From the start to `screen`, ready for its key or line.
void reach(PtyTerminal& terminal, Screen screen);

// The process sits in a write that waits for room: the system call it is in, as the kernel shows it.
bool inWrite(pid_t pid);
// Ended (a zombie, or already reaped by the job's shell): nothing of the terminal was read for it to end.
bool ended(pid_t pid);
