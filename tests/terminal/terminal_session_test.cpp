// The terminal session's hold on the process, without a terminal: pipes stand in for its input and
// output. One session at a time; a signal that comes in the last moment before the session sleeps still
// wakes it; an ending signal cuts short a write that the reader is not taking; a continue cancels the
// stop noted before it.
#include "screen/terminal/terminal_session.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A guard against a hang, never a measure of speed.
constexpr auto kGuard = std::chrono::seconds(10);

struct Pipe {
  Pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  ~Pipe() {
    ::close(read);
    ::close(write);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int read = -1;
  int write = -1;
};

// Fills the pipe until it takes no more; the write end stays blocking.
void fill(const Pipe& pipe) {
  const int flags = fcntl(pipe.write, F_GETFL);
  fcntl(pipe.write, F_SETFL, flags | O_NONBLOCK);
  const std::string chunk(4096, 'f');
  while (::write(pipe.write, chunk.data(), chunk.size()) > 0) {
  }
  fcntl(pipe.write, F_SETFL, flags);
}

bool waitFor(const std::function<bool()>& condition) {
  const auto deadline = Clock::now() + kGuard;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The thread sits in a write, as the kernel shows it.
bool inWrite(pid_t thread) {
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
  std::string number;
  in >> number;
  return number == std::to_string(SYS_write);
}

TEST(TerminalSession, OnlyOneLivesAtATime) {
  Pipe input, output;
  {
    TerminalSession first(input.read, output.write);
    try {
      TerminalSession second(input.read, output.write);
      ADD_FAILURE() << "a second session was made while the first lives";
    } catch (const std::logic_error& refused) {
      EXPECT_NE(std::string(refused.what()).find("while one lives"), std::string::npos) << refused.what();
    }
  }
  EXPECT_NO_THROW(TerminalSession(input.read, output.write)) << "once the first is gone another may be made";
}

// The signal the sleep below raises before it sleeps, and whether the sleep then had anything to wake
// it at once. The sleep only looks (a zero timeout), so that a sleep nothing would wake is seen as
// such rather than waited out.
int gRaisedBeforeSleep = 0;
bool gWakeWaitedAtSleep = false;

int raiseThenLook(pollfd* watched, nfds_t count, const timespec*, const sigset_t* mask) {
  raise(gRaisedBeforeSleep);
  const timespec now{};
  const int ready = ppoll(watched, count, &now, mask);
  gWakeWaitedAtSleep = ready > 0;
  return ready;
}

// Each signal the session handles, delivered after wait() has looked for notes and before it sleeps:
// the handler's byte in the wake-up pipe must be there for the sleep to end on at once, not the next
// key or the timeout.
TEST(TerminalSession, ASignalJustBeforeTheSleepStillEndsIt) {
  const struct {
    const char* name;
    int signal;
    std::function<bool(const NotedSignals&)> noted;
  } cases[] = {
      {"the break key", SIGINT, [](const NotedSignals& n) { return n.interrupt; }},
      {"Ctrl+Z", SIGTSTP, [](const NotedSignals& n) { return n.stop; }},
      {"SIGCONT", SIGCONT, [](const NotedSignals& n) { return n.resumed; }},
      {"a resize", SIGWINCH, [](const NotedSignals& n) { return n.resized; }},
      {"SIGTERM", SIGTERM, [](const NotedSignals& n) { return n.terminate == SIGTERM; }},
      {"SIGHUP", SIGHUP, [](const NotedSignals& n) { return n.terminate == SIGHUP; }},
      {"SIGQUIT", SIGQUIT, [](const NotedSignals& n) { return n.terminate == SIGQUIT; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe input, output;  // no key ever comes
    TerminalSession session(input.read, output.write, &raiseThenLook);
    session.takeSignals();
    gRaisedBeforeSleep = c.signal;
    gWakeWaitedAtSleep = false;
    EXPECT_FALSE(session.wait(true, kGuard)) << "no input waits";
    EXPECT_TRUE(gWakeWaitedAtSleep) << "nothing would have woken the sleep: the signal wrote no wake-up";
    EXPECT_TRUE(c.noted(session.noted()));
  }
}

// A write that the reader does not take blocks with nothing written; SIGTERM must interrupt it rather
// than have it restarted, and the session then gives the output up. Should the write go on waiting,
// the reader takes the output after the guard so that the test ends, and fails.
TEST(TerminalSession, SigtermCutsABlockedWriteShort) {
  Pipe input, output;
  fill(output);
  TerminalSession session(input.read, output.write);
  session.takeSignals();
  const auto writer = static_cast<pid_t>(syscall(SYS_gettid));
  const pthread_t writerThread = pthread_self();
  std::atomic<bool> written{false};
  std::atomic<bool> readerTookIt{false};
  std::thread signaller([&] {
    EXPECT_TRUE(waitFor([&] { return inWrite(writer); })) << "the write never blocked";
    pthread_kill(writerThread, SIGTERM);
    if (waitFor([&] { return written.load(); })) return;
    readerTookIt = true;
    char bytes[4096];
    fcntl(output.read, F_SETFL, O_NONBLOCK);
    while (!written) {
      if (::read(output.read, bytes, sizeof bytes) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  session.write(std::string(4096, 'w'));
  written = true;
  signaller.join();
  EXPECT_FALSE(readerTookIt) << "the write went on waiting for the reader after SIGTERM";
  EXPECT_EQ(session.noted().terminate, SIGTERM);
}

// Ctrl+Z's signal and a continue, noted before they are taken: a continue after the stop cancels it
// (the program goes on as if stopped and continued), a stop after the continue still stops.
TEST(TerminalSession, AContinueCancelsTheStopNotedBeforeIt) {
  const struct {
    const char* name;
    std::vector<int> signals;
    bool stop;
    bool resumed;
  } cases[] = {
      {"a stop alone", {SIGTSTP}, true, false},
      {"a stop, then a continue", {SIGTSTP, SIGCONT}, false, true},
      {"a continue, then a stop", {SIGCONT, SIGTSTP}, true, true},
      {"a stop, a continue and a stop", {SIGTSTP, SIGCONT, SIGTSTP}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe input, output;
    TerminalSession session(input.read, output.write);
    session.takeSignals();
    for (const int signal : c.signals) raise(signal);  // each taken by its handler before raise returns
    const NotedSignals noted = session.noted();
    EXPECT_EQ(noted.stop, c.stop);
    EXPECT_EQ(noted.resumed, c.resumed);
  }
}

}  // namespace
