#include "screen/terminal/terminal_session.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::array kHandledSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::array kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile sig_atomic_t gInterrupt = 0;
volatile sig_atomic_t gStop = 0;
volatile sig_atomic_t gResumed = 0;
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gTerminate = 0;

void clearNotes() {
  gInterrupt = 0;
  gStop = 0;
  gResumed = 0;
  gResized = 0;
  gTerminate = 0;
}

void noteSignal(int signal) {
  switch (signal) {
    case SIGINT: gInterrupt = 1; break;
    case SIGTSTP: gStop = 1; break;
    case SIGCONT: gResumed = 1; break;
    case SIGWINCH: gResized = 1; break;
    default: gTerminate = signal; break;
  }
}

// The emergency path's data, set up before it can be needed; the handler only reads it. The reset
// string is kept twice: one copy is written while the handler may read the other.
char gEmergencyBytes[2][256];
volatile sig_atomic_t gEmergencyLength[2] = {0, 0};
volatile sig_atomic_t gEmergencyCurrent = 0;
volatile sig_atomic_t gEmergencyArmed = 0;
termios gEmergencyModes{};
// Output held until the program waits. The length grows only after the bytes are in place, so the
// handler never writes bytes not yet copied.
char gHeld[1 << 16];
volatile sig_atomic_t gHeldLength = 0;
int gEmergencyIn = 0;
int gEmergencyOut = 1;

void emergencyRestore(int signal) {
  if (gEmergencyArmed) {
    gEmergencyArmed = 0;
    [[maybe_unused]] const auto held = ::write(gEmergencyOut, gHeld, static_cast<std::size_t>(gHeldLength));
    const int current = gEmergencyCurrent;
    [[maybe_unused]] const auto written =
        ::write(gEmergencyOut, gEmergencyBytes[current], static_cast<std::size_t>(gEmergencyLength[current]));
    tcsetattr(gEmergencyIn, TCSANOW, &gEmergencyModes);
  }
  raise(signal);  // the handler was reset: the signal's own action follows once this returns
}

}  // namespace

void raiseWithDefaultAction(int signal) {
  struct sigaction action{};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  raise(signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  _exit(128 + signal);
}

TerminalSession::TerminalSession(int inputFd, int outputFd) : in_(inputFd), out_(outputFd) {
  gEmergencyIn = inputFd;
  gEmergencyOut = outputFd;
}

void TerminalSession::takeSignals() {
  clearNotes();
  for (const int signal : kHandledSignals) {
    struct sigaction action{};
    struct sigaction previous{};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &previous);
    undo_.push_back([signal, previous] { sigaction(signal, &previous, nullptr); });
  }
  for (const int signal : kFatalSignals) {
    struct sigaction previous{};
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler != SIG_DFL) continue;  // someone else (a sanitizer) handles it
    struct sigaction action{};
    action.sa_handler = emergencyRestore;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    undo_.push_back([signal, previous] { sigaction(signal, &previous, nullptr); });
  }
  sigset_t handled;
  sigemptyset(&handled);
  for (const int signal : kHandledSignals) sigaddset(&handled, signal);
  sigprocmask(SIG_BLOCK, &handled, &outsideMask_);
  waitMask_ = outsideMask_;
  for (const int signal : kHandledSignals) sigdelset(&waitMask_, signal);
  undo_.push_back([this] {
    // Signals still pending reach the noting handlers, not their default actions: a second Ctrl+C
    // must not kill the program on its way out.
    noted();
    sigprocmask(SIG_SETMASK, &outsideMask_, nullptr);
  });
}

bool TerminalSession::enterProgramModes() {
  if (tcgetattr(in_, &originalModes_) != 0) return false;
  gEmergencyModes = originalModes_;
  applyProgramModes();
  gEmergencyArmed = 1;
  undo_.push_back([this] {
    gEmergencyArmed = 0;
    tcsetattr(in_, TCSADRAIN, &originalModes_);
  });
  return true;
}

void TerminalSession::reenterProgramModes() { applyProgramModes(); }

void TerminalSession::applyProgramModes() const {
  termios modes = originalModes_;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  modes.c_lflag |= ISIG;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(in_, TCSADRAIN, &modes);
}

void TerminalSession::setEmergencyReset(const std::string& bytes) {
  const int spare = 1 - gEmergencyCurrent;
  const std::size_t length = std::min(bytes.size(), sizeof gEmergencyBytes[spare]);
  std::memcpy(gEmergencyBytes[spare], bytes.data(), length);
  gEmergencyLength[spare] = static_cast<sig_atomic_t>(length);
  gEmergencyCurrent = spare;
}

bool TerminalSession::wait(bool watchInput, std::optional<std::chrono::steady_clock::time_point> deadline) {
  timespec timeout{};
  timespec* limit = nullptr;
  if (deadline) {
    const auto left = std::max(std::chrono::nanoseconds(0), *deadline - std::chrono::steady_clock::now());
    timeout.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
    timeout.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
    limit = &timeout;
  }
  pollfd input{in_, POLLIN, 0};
  const int ready = ppoll(watchInput ? &input : nullptr, watchInput ? 1 : 0, limit, &waitMask_);
  return ready > 0 && (input.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

NotedSignals TerminalSession::noted() {
  const timespec now{};
  ppoll(nullptr, 0, &now, &waitMask_);  // pending signals reach their handlers here
  NotedSignals signals;
  signals.interrupt = gInterrupt != 0;
  signals.stop = gStop != 0;
  signals.resumed = gResumed != 0;
  signals.resized = gResized != 0;
  signals.terminate = gTerminate;
  clearNotes();
  return signals;
}

void TerminalSession::write(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written = ::write(out_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd output{out_, POLLOUT, 0};
      poll(&output, 1, -1);
    } else if (written < 0 && errno != EINTR) {
      return;  // the terminal is gone; nothing is left to show the bytes
    }
  }
}

void TerminalSession::hold(std::string_view bytes) const {
  if (static_cast<std::size_t>(gHeldLength) + bytes.size() > sizeof gHeld) writeHeld();
  if (bytes.size() > sizeof gHeld) {
    write(bytes);
    return;
  }
  std::memcpy(gHeld + gHeldLength, bytes.data(), bytes.size());
  gHeldLength = static_cast<sig_atomic_t>(gHeldLength + static_cast<sig_atomic_t>(bytes.size()));
}

void TerminalSession::writeHeld() const {
  if (gHeldLength == 0) return;
  write({gHeld, static_cast<std::size_t>(gHeldLength)});
  gHeldLength = 0;
}

std::optional<std::string> TerminalSession::readAvailable() const {
  std::string bytes;
  for (;;) {
    pollfd input{in_, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return bytes;
    char buffer[1024];
    const ssize_t got = ::read(in_, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      if (!bytes.empty()) return bytes;
      return std::nullopt;
    }
  }
}

void TerminalSession::discardInput() const { tcflush(in_, TCIFLUSH); }

std::optional<std::pair<int, int>> TerminalSession::size() const {
  winsize size{};
  if (ioctl(out_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return std::nullopt;
  return std::pair<int, int>{size.ws_row, size.ws_col};
}

void TerminalSession::suspend() {
  tcsetattr(in_, TCSADRAIN, &originalModes_);
  struct sigaction standard{};
  struct sigaction ours{};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  raise(SIGTSTP);                            // pending while blocked ...
  sigprocmask(SIG_UNBLOCK, &only, nullptr);  // ... and the process stops here until it is continued
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

void TerminalSession::restore() {
  while (!undo_.empty()) {
    const auto undo = std::move(undo_.back());
    undo_.pop_back();
    undo();
  }
}
