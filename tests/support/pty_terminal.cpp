#include "support/pty_terminal.h"

#include "support/process_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

std::vector<std::string> childEnvironment(const PtyOptions& options) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  variables["TERM"] = "xterm-256color";
  variables["LC_ALL"] = "C.UTF-8";
  variables.erase("COLORTERM");  // the test's own terminal may announce 24-bit colour; this one does not
  for (const auto& [name, value] : options.environment) {
    if (value.empty()) {
      variables.erase(name);
    } else {
      variables[name] = value;
    }
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : variables) out.push_back(name + "=" + value);
  return out;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

pid_t gJob = -1;

// A hang-up reaches only the session's leader; a shell hands it on to its jobs.
void forwardHangUp(int) {
  kill(-gJob, SIGHUP);
  kill(-gJob, SIGCONT);
}

// The forked child's part, as a job-control shell runs a command in the foreground: the program in a
// process group of its own that owns the terminal, under this process, which leads the session and
// stays in it. A stopped group with its parent in the session is not orphaned, so the kernel stops
// the program on SIGTSTP. The shell takes no part in the terminal and ends as the program ended, so
// that its wait status is the program's. It makes no write call: the kernel adds a reaped process's
// counts to its parent's, and the benchmark counts the program's writes that way.
[[noreturn]] void runShell(int go, const PtyOptions& options, std::vector<char*>& argv,
                           std::vector<char*>& envp) {
  char byte = 0;
  if (read(go, &byte, 1) != 1) _exit(125);
  signal(SIGHUP, SIG_IGN);   // until the job is there to hand it on to
  signal(SIGTTOU, SIG_IGN);  // a background group may hand the terminal on only with SIGTTOU ignored
  const pid_t job = fork();
  if (job < 0) _exit(125);
  if (job == 0) {
    if (!options.hangUpIgnored) signal(SIGHUP, SIG_DFL);
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    signal(SIGTTOU, SIG_DFL);
    if (read(go, &byte, 1) != 1) _exit(125);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);  // a test that ends the program by SIGQUIT leaves no core file
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // Both sides set the group and hand it the terminal, as shells do: whichever comes first, the
  // program is the foreground job by the time the test hears of it.
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  gJob = job;
  struct sigaction forward{};
  forward.sa_handler = forwardHangUp;
  sigaction(SIGHUP, &forward, nullptr);
  // The terminal stays open in the program alone, so that the test sees its end as the terminal's.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) close(fd);
  int status = 0;
  while (waitpid(job, &status, 0) < 0) {
    if (errno != EINTR) _exit(125);
  }
  if (WIFSIGNALED(status)) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    signal(WTERMSIG(status), SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, WTERMSIG(status));
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

}  // namespace

PtyTerminal::PtyTerminal(const PtyOptions& options) : EmulatedTerminal(options.rows, options.columns) {
  std::vector<std::string> arguments{options.program};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> environment = childEnvironment(options);
  std::vector<char*> argv = pointers(arguments);
  std::vector<char*> envp = pointers(environment);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  // The shell waits for a byte on `go` so that the modes at the start can be read before the program
  // runs. The write end of `ended` stays open in the shell alone, and closes when it ends.
  int go[2];
  int ended[2];
  if (pipe2(go, O_CLOEXEC) != 0 || pipe2(ended, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  shell_ = forkpty(&master_, nullptr, nullptr, &size);
  if (shell_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (shell_ == 0) runShell(go[0], options, argv, envp);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  close(ended[1]);
  shellEnded_ = ended[0];
  tcgetattr(master_, &modesAtStart_);
  [[maybe_unused]] const auto toShell = ::write(go[1], "g", 1);
  close(go[0]);
  // The program leads its own process group, which the shell makes the terminal's foreground group:
  // the first group there other than the shell's is the program's, and its number the program's. It
  // waits for its own byte on `go` before it starts, so that it cannot be gone before it is seen.
  const auto deadline = Clock::now() + kGuard;
  for (int pauseMs = 1; pid_ <= 0; pauseMs = std::min(pauseMs * 2, 16)) {
    const pid_t foreground = tcgetpgrp(master_);
    if (foreground > 0 && foreground != shell_) {
      pid_ = foreground;
    } else if (waitpid(shell_, nullptr, WNOHANG) == shell_ || Clock::now() >= deadline) {
      close(go[1]);
      shell_ = -1;
      throw std::runtime_error("the program could not be started in the pseudo-terminal");
    } else {
      poll(nullptr, 0, pauseMs);
    }
  }
  released_ = Clock::now();
  [[maybe_unused]] const auto toProgram = ::write(go[1], "g", 1);
  close(go[1]);
}

PtyTerminal::~PtyTerminal() {
  if (!status_ && pid_ > 0) kill(pid_, SIGKILL);  // a stopped program ends too
  if (shell_ > 0) waitpid(shell_, nullptr, 0);
  if (shellEnded_ >= 0) close(shellEnded_);
  if (master_ >= 0) close(master_);
}

// The program echoes what it reads, so its output is read while the keys go in: otherwise a long
// paste could fill the terminal both ways, and neither side would move again.
void PtyTerminal::send(std::string_view bytes) {
  constexpr std::size_t kPiece = 512;  // small enough to fit whenever the terminal says it has room
  const int kStallMs = static_cast<int>(kGuard.count());
  while (!bytes.empty()) {
    pollfd fd{master_, static_cast<short>(POLLOUT | (outputClosed_ ? 0 : POLLIN)), 0};
    const int ready = poll(&fd, 1, kStallMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (fd.revents & (POLLERR | POLLNVAL)) != 0) return;
    if ((fd.revents & POLLIN) != 0) readOutput();
    if ((fd.revents & POLLOUT) == 0) {
      if ((fd.revents & POLLHUP) != 0 && outputClosed_) return;
      continue;
    }
    const ssize_t written = ::write(master_, bytes.data(), std::min(bytes.size(), kPiece));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PtyTerminal::resize(int rows, int columns) {
  EmulatedTerminal::resize(rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyTerminal::signal(int number) {
  if (pid_ > 0) kill(pid_, number);
}

void PtyTerminal::hangUp() {
  close(master_);
  master_ = -1;
  outputClosed_ = true;
}

void PtyTerminal::writeAsAnotherProgram(std::string_view bytes) {
  const int slave = open(ptsname(master_), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) return;
  [[maybe_unused]] const auto written = ::write(slave, bytes.data(), bytes.size());
  close(slave);
}

void PtyTerminal::stopOutput() { flowOnProgramSide(TCOOFF); }

void PtyTerminal::resumeOutput() { flowOnProgramSide(TCOON); }

// On the master side the call would stop what is typed; the flow of the program's output is its side's.
void PtyTerminal::flowOnProgramSide(int action) {
  const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) throw std::runtime_error(std::string("the terminal's other side: ") + std::strerror(errno));
  const int done = tcflow(slave, action);
  close(slave);
  if (done != 0) throw std::runtime_error(std::string("tcflow: ") + std::strerror(errno));
}

termios PtyTerminal::modes() const {
  termios modes{};
  tcgetattr(master_, &modes);
  return modes;
}

bool PtyTerminal::readOutput() {
  char buffer[4096];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got <= 0) {
    if (got == 0 || errno != EINTR) outputClosed_ = true;  // EIO: no program holds the terminal
    return false;
  }
  bytes_ += static_cast<std::size_t>(got);
  ++chunks_;
  output_.append(buffer, static_cast<std::size_t>(got));
  EmulatedTerminal::write({buffer, static_cast<std::size_t>(got)});
  // Answers to the program's queries go back to it, as a terminal would send them.
  if (const std::string answers = takeAnswers(); !answers.empty()) send(answers);
  return true;
}

bool PtyTerminal::pump(Duration timeout) {
  const auto deadline = Clock::now() + timeout;
  bool any = false;
  for (;;) {
    pollfd fds[2];
    nfds_t count = 0;
    if (!outputClosed_) fds[count++] = {master_, POLLIN, 0};
    if (!status_) fds[count++] = {shellEnded_, POLLIN, 0};
    if (count == 0) return any;
    // Once something came, only what is already there is read, so that a steady stream still returns.
    if (poll(fds, count, any ? 0 : remainingMs(deadline)) <= 0) return any;
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == master_) {
        any = readOutput() || any;
      } else {
        takeEnd();
      }
    }
    if (!any && remainingMs(deadline) == 0) return false;
  }
}

// The shell has ended, as the program did.
void PtyTerminal::takeEnd() {
  if (status_) return;
  int status = 0;
  if (waitpid(shell_, &status, 0) == shell_) status_ = status;
  shell_ = -1;
}

bool PtyTerminal::stopped() const { return !status_ && isStopped(pid_); }

pid_t PtyTerminal::foregroundGroup() const { return tcgetpgrp(master_); }

bool PtyTerminal::waitUntil(const std::function<bool()>& condition, Duration timeout, bool recheck) {
  const auto deadline = Clock::now() + timeout;
  // A condition the screen cannot show is looked at again after a short while, the pause growing to a
  // few milliseconds: not a spin, and soon enough for a test.
  int pauseMs = 1;
  while (!condition()) {
    if (Clock::now() >= deadline) return false;
    if (recheck) {
      pump(Duration(std::min(pauseMs, remainingMs(deadline))));
      pauseMs = std::min(pauseMs * 2, 16);
    } else {
      pump(Duration(remainingMs(deadline)));
    }
    if (outputClosed_ && status_ && !condition()) return condition();
  }
  return true;
}

bool PtyTerminal::waitForText(std::string_view text, Duration timeout) {
  return waitUntil([&] { return screenText().find(text) != std::string::npos; }, timeout);
}

bool PtyTerminal::waitForText(int row, std::string_view text, Duration timeout) {
  return waitUntil([&] { return rowText(row).find(text) != std::string::npos; }, timeout);
}

// True when every byte typed has been read by the program. Bytes written to this side reach the
// program's side a moment later, by a kernel worker; poll on the program's side first lets that worker
// finish, so a key on its way counts as not yet taken.
bool PtyTerminal::inputTaken() const {
  const int slave = open(ptsname(master_), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave < 0) return false;
  pollfd input{slave, POLLIN, 0};
  const int ready = poll(&input, 1, 0);
  close(slave);
  return ready == 0;
}

bool PtyTerminal::waitForInputWait(Duration timeout) {
  // The program writes what it shows before it goes to sleep, so once it sleeps, what is left to read
  // on this side is all there is.
  return waitUntil(
      [&] {
        if (status_ || !waitsForInputWithoutDeadline(pid_) || !inputTaken()) return false;
        return !pump(Duration(0));
      },
      timeout, true);
}

bool PtyTerminal::sendForNextScreen(std::string_view keys, Duration timeout) {
  const auto deadline = Clock::now() + timeout;
  const std::size_t before = bytes_;
  send(keys);
  return waitUntil([&] { return bytes_ > before; }, Duration(remainingMs(deadline))) &&
         waitForInputWait(Duration(remainingMs(deadline)));
}

std::optional<int> PtyTerminal::waitForExit(Duration timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (status_ && outputClosed_) return status_;
    if (remainingMs(deadline) == 0) return status_;
    pump(Duration(remainingMs(deadline)));
  }
}
