// The process's hold on its terminal: the terminal modes, the signals, and the one restore that
// serves every way out.
//
// Every change the session makes to the terminal or to the process's signal handling registers its
// undo when it is made; restore() runs the undos newest first and leaves the session holding nothing,
// so it may be called more than once. While the session holds the terminal, the signals it handles are
// blocked everywhere but inside wait(), which sleeps in ppoll with them unblocked: a signal is never
// missed and never interrupts the program elsewhere. The handlers only note the signal.
//
// A fatal signal (a crash) takes an emergency path instead, async-signal-safe: one write of a reset
// string prepared in advance and the saved terminal modes put back.
#pragma once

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
  TerminalSession(int inputFd, int outputFd);
  ~TerminalSession() { restore(); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Blocks and handles the signals; to be done before anything else, so that none comes unnoted.
  void takeSignals();
  // Saves the terminal's modes and sets the program's: keys one at a time, unechoed, Ctrl+S, Ctrl+Q
  // and Ctrl+V delivered as keys, Ctrl+C, Ctrl+Z and Ctrl+\ still signals. False when the modes
  // cannot be read.
  bool enterProgramModes();
  // Sets the program's modes again, after the process was stopped and continued.
  void reenterProgramModes();
  // The bytes that the emergency path writes.
  void setEmergencyReset(const std::string& bytes);

  // Sleeps until input is waiting (when `watchInput`), a signal arrives or `deadline` passes; returns
  // whether input is waiting. No deadline sleeps for as long as it takes.
  bool wait(bool watchInput, std::optional<std::chrono::steady_clock::time_point> deadline);
  // The signals noted so far, which are then forgotten. Signals still pending are taken first.
  NotedSignals noted();

  // Writes all of `bytes` to the terminal in one write where the terminal takes them at once.
  void write(std::string_view bytes) const;
  // Keeps `bytes` to be written with whatever else is held, in one write, at writeHeld; a crash
  // writes what is held before the emergency reset, so that nothing shown is lost.
  void hold(std::string_view bytes) const;
  void writeHeld() const;
  // Reads what input waits, without blocking; empty when none, no value once the input has closed
  // (the terminal hung up).
  std::optional<std::string> readAvailable() const;
  // Throws away keys typed and not yet read.
  void discardInput() const;
  std::optional<std::pair<int, int>> size() const;  // rows, columns

  // Stops the process as Ctrl+Z asks, with the terminal's own modes back; returns once it continues.
  // The caller has released the display before and repaints it after.
  void suspend();
  // Undoes everything, newest first.
  void restore();
  // The terminal's erase character, which the Backspace key may send.
  unsigned char eraseCharacter() const { return originalModes_.c_cc[VERASE]; }

 private:
  void applyProgramModes() const;

  int in_;
  int out_;
  termios originalModes_{};
  sigset_t outsideMask_{};
  sigset_t waitMask_{};  // the outside mask, with the handled signals let through
  std::vector<std::function<void()>> undo_;
};

// Ends the process by `signal` with its default action, as if the session had never caught it.
[[noreturn]] void raiseWithDefaultAction(int signal);
