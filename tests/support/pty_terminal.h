// A program run in a pseudo-terminal, with everything it writes shown on an emulated terminal
// (libvterm) of the same size, for end-to-end tests that look at the screen the way a person would:
// cells, colours, attributes and the cursor, not bytes.
//
// The child starts in the constructor (forkpty) and is killed, if still running, in the destructor.
// Output is read only inside the calls that wait (waitForText, waitQuiet, waitUntil, waitForExit,
// pump) and inside send; the accessors show the screen as of the last of them. Every wait blocks in poll with a time
// limit; none spins. Rows and columns count from 1, as on the PC text screen. The child runs without
// core dumps, in a session of its own with the pseudo-terminal as its controlling terminal.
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

struct VTerm;
struct VTermScreen;

struct PtyOptions {
  std::string program;                 // path of the executable
  std::vector<std::string> arguments;  // after the program's name
  std::string workingDirectory;        // empty: the test's own
  // Variables set for the child over the test's environment. TERM defaults to xterm-256color and
  // LC_ALL to C.UTF-8 unless given here, and COLORTERM is unset; a value of "" removes the variable.
  std::vector<std::pair<std::string, std::string>> environment;
  int rows = 25;
  int columns = 80;
};

// A colour as the emulated terminal holds it.
struct TerminalColour {
  enum class Kind { kDefault, kIndexed, kRgb };
  Kind kind = Kind::kDefault;
  int index = 0;  // for kIndexed: 0-7 the ANSI colours, 8-15 their bright forms, up to 255
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const TerminalColour&) const = default;
};

// The PC palette number (0 black, 1 blue, ..., 6 brown, ..., 14 yellow, 15 white) of a terminal's
// colour 0 to 15; none for default, RGB and higher colours.
std::optional<int> pcColour(const TerminalColour& colour);

class PtyTerminal {
 public:
  using Duration = std::chrono::milliseconds;

  explicit PtyTerminal(const PtyOptions& options);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  pid_t pid() const { return pid_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // --- The screen ---
  char32_t cell(int row, int column) const;         // a blank for an empty cell
  std::string cellText(int row, int column) const;  // the same in UTF-8
  std::string rowText(int row) const;               // the whole row in UTF-8, trailing blanks included
  std::string screenText() const;                   // every row, each followed by a line feed
  TerminalColour foreground(int row, int column) const;
  TerminalColour background(int row, int column) const;
  std::optional<int> pcForeground(int row, int column) const { return pcColour(foreground(row, column)); }
  std::optional<int> pcBackground(int row, int column) const { return pcColour(background(row, column)); }
  bool bold(int row, int column) const;
  bool blink(int row, int column) const;
  std::pair<int, int> cursor() const;  // row, column
  bool cursorVisible() const { return cursorVisible_; }
  int bells() const { return bells_; }

  // --- Talking to the program ---
  // Types `bytes`, reading the program's output meanwhile; gives up when the terminal takes nothing
  // for five seconds.
  void send(std::string_view bytes);
  // Sets the terminal's size, which sends the program SIGWINCH.
  void resize(int rows, int columns);
  void signal(int number);
  // The terminal's modes as the program has set them (read through the master side), and as they
  // were before the program started.
  termios modes() const;
  const termios& modesAtStart() const { return modesAtStart_; }
  // Writes `bytes` to the terminal as another program would (a shell while this one is stopped).
  void writeAsAnotherProgram(std::string_view bytes);

  // --- Waiting; each returns whether its condition came true within `timeout` ---
  // `text` anywhere on the screen, or on `row`.
  bool waitForText(std::string_view text, Duration timeout = Duration(3000));
  bool waitForText(int row, std::string_view text, Duration timeout = Duration(3000));
  // No output for `quiet`: the screen has settled.
  bool waitQuiet(Duration quiet = Duration(150), Duration timeout = Duration(3000));
  bool waitUntil(const std::function<bool()>& condition, Duration timeout = Duration(3000));
  // The program's end, its remaining output read. Gives the wait status (WIFEXITED and so on).
  std::optional<int> waitForExit(Duration timeout = Duration(3000));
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
  void reapIfExited();
  friend struct PtyCallbacks;

  pid_t pid_ = -1;
  int master_ = -1;
  int processFd_ = -1;  // pidfd of the child, or -1 where the kernel has none
  int rows_;
  int columns_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  int bells_ = 0;
  bool outputClosed_ = false;
  std::optional<int> status_;
  termios modesAtStart_{};
  std::size_t bytes_ = 0;
  std::size_t chunks_ = 0;
  std::string output_;
};
