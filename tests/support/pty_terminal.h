// A program run in a pseudo-terminal, with everything it writes shown on an emulated terminal
// (emulated_terminal.h) of the same size, for end-to-end tests that look at the screen the way a person would:
// cells, colours, attributes and the cursor, not bytes.
//
// The program starts in the constructor and is killed, if still running, in the destructor. It runs as
// a job-control shell runs a command: a small shell process leads a session of its own with the
// pseudo-terminal as its controlling terminal, and the program is the foreground job in a process group
// of its own below it, so that Ctrl+Z and SIGTSTP stop it for real. The shell reports the program's
// end. The program runs without core dumps.
//
// Output is read only inside the calls that wait (waitForText, waitUntil, waitForInputWait,
// waitForExit, pump) and inside send; the accessors show the screen as of the last of them. Every wait
// blocks in poll with a time limit, which is only a guard against a hang; none spins. Rows and columns
// count from 1, as on the PC text screen.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/emulated_terminal.h"

struct PtyOptions {
  std::string program;                 // path of the executable
  std::vector<std::string> arguments;  // after the program's name
  std::string workingDirectory;        // empty: the test's own
  // Variables set for the child over the test's environment. TERM defaults to xterm-256color and
  // LC_ALL to C.UTF-8 unless given here, and COLORTERM is unset; a value of "" removes the variable.
  std::vector<std::pair<std::string, std::string>> environment;
  int rows = kScreenRows;
  int columns = kScreenColumns;
  bool hangUpIgnored = false;  // the program starts with SIGHUP ignored, as nohup starts it
};

class PtyTerminal : private EmulatedTerminal {
 public:
  using Duration = std::chrono::milliseconds;

  explicit PtyTerminal(const PtyOptions& options);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  pid_t pid() const { return pid_; }

  // --- The screen, as emulated_terminal.h reads it ---
  using EmulatedTerminal::bells;
  using EmulatedTerminal::blink;
  using EmulatedTerminal::bold;
  using EmulatedTerminal::background;
  using EmulatedTerminal::cell;
  using EmulatedTerminal::cellText;
  using EmulatedTerminal::columns;
  using EmulatedTerminal::cursor;
  using EmulatedTerminal::cursorVisible;
  using EmulatedTerminal::foreground;
  using EmulatedTerminal::pcBackground;
  using EmulatedTerminal::pcForeground;
  using EmulatedTerminal::rows;
  using EmulatedTerminal::rowText;
  using EmulatedTerminal::screenText;
  // The whole of it, for what takes any emulated terminal (screen_expectations.h).
  const EmulatedTerminal& screen() const { return *this; }

  // --- Talking to the program ---
  // Types `bytes`, reading the program's output meanwhile; gives up when the terminal takes nothing
  // for as long as the guard of a wait.
  void send(std::string_view bytes);
  // Sets the terminal's size, which sends the program SIGWINCH.
  void resize(int rows, int columns);
  void signal(int number);
  // The terminal's modes as the program has set them (read through the master side), and as they
  // were before the program started.
  termios modes() const;
  const termios& modesAtStart() const { return modesAtStart_; }
  // When the program was let go to exec, once it was the terminal's foreground job: where its own
  // start begins, without the harness's fork and its look for the job.
  std::chrono::steady_clock::time_point released() const { return released_; }
  // Writes `bytes` to the terminal as another program would (a shell while this one is stopped).
  void writeAsAnotherProgram(std::string_view bytes);
  // Stops and starts the program's output as Ctrl+S and Ctrl+Q would (tcflow on its side): while it
  // is stopped, every write the program makes to the terminal waits.
  void stopOutput();
  void resumeOutput();
  // Takes the terminal away, as when the window is closed: the program's side hangs up. Nothing can
  // be read or typed afterwards; waitForExit still gives its end.
  void hangUp();

  // --- Waiting; each returns whether its condition came true within `timeout` ---
  // The time limit of every wait unless one is given: long enough for a loaded two-core machine
  // running the sanitized program, since it only tells a hang from slowness.
  static constexpr Duration kGuard{20000};
  // `text` anywhere on the screen, or on `row`.
  bool waitForText(std::string_view text, Duration timeout = kGuard);
  bool waitForText(int row, std::string_view text, Duration timeout = kGuard);
  // `condition` is checked after each piece of output; with `recheck`, also every few milliseconds
  // without output, for a condition that the kernel shows (a process state) rather than the screen.
  bool waitUntil(const std::function<bool()>& condition, Duration timeout = kGuard, bool recheck = false);
  // The program waits for a key with nothing left to do: it sleeps in its wait for input with no time
  // limit, has taken every byte typed, and all it wrote has been read. Wait first for what the last key
  // shows (a prompt, a cell, the cursor), which says that the key was taken: this then says that the
  // screen is complete.
  bool waitForInputWait(Duration timeout = kGuard);
  // Types `keys` and waits until output came after them and the program waits for the next key: for a
  // key whose screen shows no mark of its own to wait for.
  bool sendForNextScreen(std::string_view keys, Duration timeout = kGuard);
  // The program's end, its remaining output read. Gives the wait status (WIFEXITED and so on).
  std::optional<int> waitForExit(Duration timeout = kGuard);
  // Stopped by Ctrl+Z or a signal, as the shell above it would see.
  bool stopped() const;
  // The process group in front on the terminal, which its keys' signals go to.
  pid_t foregroundGroup() const;
  bool exited() const { return status_.has_value(); }
  // Reads what output arrives within `timeout`; false when none came.
  bool pump(Duration timeout);

  // --- Counts of what arrived from the program ---
  std::size_t bytesReceived() const { return bytes_; }
  std::size_t chunksReceived() const { return chunks_; }
  // Everything the program wrote, as bytes.
  const std::string& output() const { return output_; }

 private:
  bool readOutput();
  void takeEnd();
  bool inputTaken() const;
  void flowOnProgramSide(int action);
  pid_t pid_ = -1;    // the program
  pid_t shell_ = -1;  // the session leader that started it and reports its end
  int master_ = -1;
  int shellEnded_ = -1;  // readable once the shell has ended, as the program did
  bool outputClosed_ = false;
  std::optional<int> status_;
  termios modesAtStart_{};
  std::chrono::steady_clock::time_point released_{};
  std::size_t bytes_ = 0;
  std::size_t chunks_ = 0;
  std::string output_;
};
