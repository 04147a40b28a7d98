#include "screen/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::array kHandledSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::array kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// How long the terminal may take the output that is left once an ending signal has come.
constexpr auto kEndingOutputLimit = std::chrono::milliseconds(500);

bool isEndingSignal(int signal) { return signal == SIGTERM || signal == SIGHUP || signal == SIGQUIT; }

// The notes are taken and cleared in one exchange, so that a signal that comes while they are taken
// is kept for the next time.
static_assert(std::atomic<int>::is_always_lock_free, "the handlers need lock-free flags");
std::atomic<int> gInterrupt{0};
std::atomic<int> gStop{0};
std::atomic<int> gResumed{0};
std::atomic<int> gResized{0};
std::atomic<int> gTerminate{0};
std::atomic<int> gNoted{0};   // any of the above came since the notes were last taken
std::atomic<int> gEnding{0};  // an ending signal came; never cleared
// The pipe that the handlers write a byte to, so that a signal which comes just before the wait
// still ends it.
int gWakeRead = -1;
int gWakeWrite = -1;

void clearNotes() {
  for (std::atomic<int>* note : {&gInterrupt, &gStop, &gResumed, &gResized, &gTerminate, &gNoted}) *note = 0;
}

void noteSignal(int signal) {
  const int savedErrno = errno;
  switch (signal) {
    case SIGINT: gInterrupt = 1; break;
    case SIGTSTP: gStop = 1; break;
    case SIGCONT:
      // A continue cancels the stop noted before it: a stop still to be carried out would have
      // nothing left to continue it.
      gStop = 0;
      gResumed = 1;
      break;
    case SIGWINCH: gResized = 1; break;
    default:
      gTerminate = signal;
      gEnding = 1;
      break;
  }
  gNoted = 1;
  if (gWakeWrite >= 0) {
    [[maybe_unused]] const auto woken = ::write(gWakeWrite, "", 1);
  }
  errno = savedErrno;
}

// Makes the wake-up pipe where a descriptor is still left beside it for the files the program opens
// (terminfo's description, a picture): a process short of descriptors does without the pipe rather
// than fail to start.
bool makeWakePipe() {
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  const int spare = fcntl(wake[0], F_DUPFD_CLOEXEC, 0);
  if (spare < 0) {
    ::close(wake[0]);
    ::close(wake[1]);
    return false;
  }
  ::close(spare);
  gWakeRead = wake[0];
  gWakeWrite = wake[1];
  return true;
}

void drainWakePipe() {
  char bytes[64];
  while (::read(gWakeRead, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes)) {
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
// Whether a session lives: it owns all of the above.
std::atomic<bool> gSessionLives{false};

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

TerminalSession::TerminalSession(int inputFd, int outputFd, SleepCall sleep)
    : in_(inputFd), out_(outputFd), sleep_(sleep) {
  if (gSessionLives.exchange(true)) {
    throw std::logic_error(
        "a second terminal session was made while one lives; a process holds its terminal through one session");
  }
  gEmergencyIn = inputFd;
  gEmergencyOut = outputFd;
}

TerminalSession::~TerminalSession() {
  restore();
  gSessionLives = false;
}

void TerminalSession::addUndo(std::function<void()> undo) { undo_.push_back(std::move(undo)); }

void TerminalSession::takeSignals() {
  clearNotes();
  gEnding = 0;
  if (makeWakePipe()) {
    undo_.push_back([] {
      ::close(std::exchange(gWakeWrite, -1));
      ::close(std::exchange(gWakeRead, -1));
    });
  }
  sigset_t handled;
  sigemptyset(&handled);
  for (const int signal : kHandledSignals) sigaddset(&handled, signal);
  for (const int signal : kHandledSignals) {
    struct sigaction action{};
    struct sigaction previous{};
    action.sa_handler = noteSignal;
    action.sa_flags = isEndingSignal(signal) ? 0 : SA_RESTART;
    action.sa_mask = handled;  // one at a time: a continue is noted wholly after the stop it cancels
    sigaction(signal, &action, &previous);
    undo_.push_back([signal, previous] { sigaction(signal, &previous, nullptr); });
  }
  for (const int signal : kFatalSignals) {
    struct sigaction action{};
    struct sigaction previous{};
    action.sa_handler = emergencyRestore;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &previous);
    if (previous.sa_handler != SIG_DFL) {
      sigaction(signal, &previous, nullptr);  // someone else (a sanitizer) handles it
      continue;
    }
    undo_.push_back([signal, previous] { sigaction(signal, &previous, nullptr); });
  }
  // A parent may have left some of them blocked; they must reach the handlers all the same.
  sigprocmask(SIG_UNBLOCK, &handled, &outsideMask_);
  undo_.push_back([this] { sigprocmask(SIG_SETMASK, &outsideMask_, nullptr); });
}

bool TerminalSession::enterProgramModes() {
  if (tcgetattr(in_, &originalModes_) != 0) return false;
  gEmergencyModes = originalModes_;
  applyProgramModes();
  gEmergencyArmed = 1;
  programModes_ = true;
  undo_.push_back([this] {
    gEmergencyArmed = 0;
    restoreModes();
    programModes_ = false;
  });
  return true;
}

// Once the ending has begun, or when a signal cuts the wait for the output short, the modes are put
// back at once: a terminal that stopped reading must not hold the ending off.
// SIGTTOU is held off meanwhile, so the modes go back from wherever the process group stands: a group
// that the shell has put behind (its Ctrl+Z stopped the shell above the program first) would
// otherwise be stopped inside the call, before it is done.
void TerminalSession::restoreModes() const {
  sigset_t ttou;
  sigset_t before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  if (gEnding != 0 || tcsetattr(in_, TCSADRAIN, &originalModes_) != 0) tcsetattr(in_, TCSANOW, &originalModes_);
  sigprocmask(SIG_SETMASK, &before, nullptr);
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

bool TerminalSession::wait(bool watchInput, std::optional<std::chrono::nanoseconds> timeout) {
  if (gNoted != 0) return false;
  timespec limit{};
  if (timeout) {
    const auto left = std::max(std::chrono::nanoseconds(0), *timeout);
    limit.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
    limit.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
  }
  // Without the pipe (it could not be made), a signal still cuts the wait short, unless it comes
  // just before it.
  pollfd watched[2] = {{in_, POLLIN, 0}, {gWakeRead, POLLIN, 0}};
  pollfd* first = watchInput ? &watched[0] : &watched[1];
  const int count = (watchInput ? 1 : 0) + (gWakeRead >= 0 ? 1 : 0);
  const int ready = sleep_(first, static_cast<nfds_t>(count), timeout ? &limit : nullptr, nullptr);
  return watchInput && ready > 0 && (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

NotedSignals TerminalSession::noted() {
  NotedSignals signals;
  if (gNoted == 0) return signals;
  gNoted = 0;
  if (gWakeRead >= 0) drainWakePipe();
  signals.interrupt = gInterrupt.exchange(0) != 0;
  // The continue first: one that comes between the two is kept for the next time, with the stop it
  // cancels cleared.
  signals.resumed = gResumed.exchange(0) != 0;
  signals.stop = gStop.exchange(0) != 0;
  signals.resized = gResized.exchange(0) != 0;
  signals.terminate = gTerminate.exchange(0);
  return signals;
}

void TerminalSession::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (gEnding != 0) {
      writeBeforeEnding(bytes);
      return;
    }
    const ssize_t written = ::write(out_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd output{out_, POLLOUT, 0};
      poll(&output, 1, -1);  // an ending signal cuts it short
    } else if (written == 0 || errno != EINTR) {
      return;  // the terminal takes nothing more; nothing is left to show the bytes
    }
  }
}

// The program is on its way out: the terminal has until a deadline to take what is left, written
// without blocking, and later output is given up once it has not.
// The terminal's modes go back first, at once: they take no output, so a terminal that has stopped
// taking it has them back at the start of the wait rather than at its end, and the wait is then
// for the last screen's reset alone.
void TerminalSession::writeBeforeEnding(std::string_view bytes) {
  if (outputGivenUp_) return;
  if (!endingDeadline_) {
    endingDeadline_ = std::chrono::steady_clock::now() + kEndingOutputLimit;
    if (programModes_) restoreModes();
  }
  const int flags = fcntl(out_, F_GETFL);
  if (flags < 0 || fcntl(out_, F_SETFL, flags | O_NONBLOCK) != 0) {
    outputGivenUp_ = true;
    return;
  }
  while (!bytes.empty() && !outputGivenUp_) {
    const ssize_t written = ::write(out_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*endingDeadline_ - std::chrono::steady_clock::now());
      pollfd output{out_, POLLOUT, 0};
      outputGivenUp_ = left.count() <= 0 || poll(&output, 1, static_cast<int>(left.count())) == 0;
    } else if (written == 0 || errno != EINTR) {
      outputGivenUp_ = true;
    }
  }
  fcntl(out_, F_SETFL, flags);
}

void TerminalSession::hold(std::string_view bytes) {
  if (static_cast<std::size_t>(gHeldLength) + bytes.size() > sizeof gHeld) writeHeld();
  if (bytes.size() > sizeof gHeld) {
    write(bytes);
    return;
  }
  std::memcpy(gHeld + gHeldLength, bytes.data(), bytes.size());
  gHeldLength = static_cast<sig_atomic_t>(gHeldLength + static_cast<sig_atomic_t>(bytes.size()));
}

void TerminalSession::writeHeld() {
  if (gHeldLength == 0) return;
  write({gHeld, static_cast<std::size_t>(gHeldLength)});
  gHeldLength = 0;
}

std::optional<std::string> TerminalSession::readAvailable() const {
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(in_, buffer, sizeof buffer);
    if (got > 0) return std::string(buffer, static_cast<std::size_t>(got));
    if (got < 0 && errno == EAGAIN) return std::string();
    if (got == 0 || errno != EINTR) return std::nullopt;
  }
}

std::optional<std::pair<int, int>> TerminalSession::size() const {
  winsize size{};
  if (ioctl(out_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return std::nullopt;
  return std::pair<int, int>{size.ws_row, size.ws_col};
}

void TerminalSession::suspend() {
  restoreModes();
  if (gEnding != 0) return;  // the ending signal is taken instead of stopping
  // Continued already, while the display was released (its write waited for a stopped output, or
  // SIGTTOU stopped it there): the stop is over, and carried out now it would never end.
  if (gResumed != 0) return;
  struct sigaction standard{};
  struct sigaction ours{};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &ours);
  raise(SIGTSTP);  // the process stops here until it is continued
  sigaction(SIGTSTP, &ours, nullptr);
}

void TerminalSession::restore() {
  while (!undo_.empty()) {
    const auto undo = std::move(undo_.back());
    undo_.pop_back();
    undo();
  }
}
