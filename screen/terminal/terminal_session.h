// The process's hold on its terminal: the terminal modes, the signals, and the one restore that
// serves every way out.
//
// One per process: signal handlers and the emergency path are the process's own, so the session keeps
// its notes and its held output in static storage. A second session made while one lives is refused
// with std::logic_error; once the first is gone another may be made.
//
// Every change the session makes to the terminal or to the process's signal handling registers its
// undo when it is made, and so does its user's display (addUndo); restore() runs the undos newest
// first and leaves the session holding nothing, so it may be called more than once.
//
// The signals it handles stay deliverable all the time, so that one that comes while the program
// prints is seen by a load at the next test, with no system call made per output. The handlers only
// note the signal in a flag and wake wait() through a pipe of the session's own: a signal that comes
// just before the wait still ends it at once, so none is missed, and wait() is still the one place where
// the program sleeps. The break key, Ctrl+Z, SIGCONT and SIGWINCH restart the calls they interrupt;
// SIGTERM, SIGHUP and SIGQUIT interrupt them, so that a write blocked on a terminal that stopped
// reading gives way to the ending. Once one of those has come, the terminal's modes go back at once,
// and output gets a bounded time and is then given up. A continue cancels a stop noted before it and
// not yet carried out: the program goes on as if stopped and continued.
//
// The pipe is made only where a descriptor is left beside it; without it a signal still cuts a wait
// short, unless it comes just before it.
//
// A fatal signal (a crash) takes an emergency path instead, async-signal-safe: one write of a reset
// string prepared in advance and the saved terminal modes put back.
#pragma once

#include <poll.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The signals noted since they were last asked for.
struct NotedSignals {
  bool interrupt = false;  // the break key
  bool stop = false;       // Ctrl+Z
  bool resumed = false;    // SIGCONT
  bool resized = false;    // SIGWINCH
  int terminate = 0;       // SIGTERM, SIGHUP or SIGQUIT: the signal's number
};

class TerminalSession {
 public:
  // The call wait() sleeps in, with ppoll's parameters; tests pass one that acts just before the sleep.
  using SleepCall = int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*);

  // Throws std::logic_error while another session lives.
  TerminalSession(int inputFd, int outputFd, SleepCall sleep = ::ppoll);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Handles the signals; to be done before anything else, so that none comes unnoted.
  void takeSignals();
  // Saves the terminal's modes and sets the program's: keys one at a time, unechoed, Ctrl+S, Ctrl+Q
  // and Ctrl+V delivered as keys, Ctrl+C, Ctrl+Z and Ctrl+\ still signals. False when the modes
  // cannot be read.
  bool enterProgramModes();
  // Sets the program's modes again, after the process was stopped and continued. Continued in the
  // background (by bg, or before the shell handed it the terminal), the process group is stopped in
  // the call by SIGTTOU, which the shell sees, until it is brought to the front.
  void reenterProgramModes();
  // The bytes that the emergency path writes.
  void setEmergencyReset(const std::string& bytes);
  // Registers the undo of a change that the session's user made to the terminal (what its display
  // shows), to run with the session's own, newest first.
  void addUndo(std::function<void()> undo);

  // Sleeps until input is waiting (when `watchInput`), a signal has come or `timeout` has passed;
  // returns whether input is waiting. No timeout sleeps for as long as it takes; a zero one only looks.
  // Returns at once, without looking, while a signal noted has not been taken by noted().
  bool wait(bool watchInput, std::optional<std::chrono::nanoseconds> timeout);
  // The signals noted so far, which are then forgotten. A load when none came.
  NotedSignals noted();

  // Writes all of `bytes` to the terminal in one write where the terminal takes them at once. After an
  // ending signal, what the terminal has not taken within a bounded time is given up.
  void write(std::string_view bytes);
  // Keeps `bytes` to be written with whatever else is held, in one write, at writeHeld; a crash
  // writes what is held before the emergency reset, so that nothing shown is lost.
  void hold(std::string_view bytes);
  void writeHeld();
  // Reads what input waits, in one read, once wait() has said that some does; no value once the input
  // has closed (the terminal hung up). What a full read leaves is there for the next wait.
  std::optional<std::string> readAvailable() const;
  std::optional<std::pair<int, int>> size() const;  // rows, columns

  // Stops the process as Ctrl+Z asks, with the terminal's own modes back, even where the shell has
  // already taken the terminal; returns once it continues, or at once where a continue came after
  // the stop (while the display's release waited for the output). The caller has released the display
  // before and repaints it after.
  void suspend();
  // Undoes everything, newest first.
  void restore();
  // The terminal's erase character, which the Backspace key may send.
  unsigned char eraseCharacter() const { return originalModes_.c_cc[VERASE]; }

 private:
  void applyProgramModes() const;
  void restoreModes() const;
  void writeBeforeEnding(std::string_view bytes);

  int in_;
  int out_;
  SleepCall sleep_;
  termios originalModes_{};
  sigset_t outsideMask_{};
  std::optional<std::chrono::steady_clock::time_point> endingDeadline_;  // for output, once the ending began
  bool outputGivenUp_ = false;
  bool programModes_ = false;  // the program's modes are set, their undo not yet run
  std::vector<std::function<void()>> undo_;
};

// Ends the process by `signal` with its default action, as if the session had never caught it.
[[noreturn]] void raiseWithDefaultAction(int signal);
