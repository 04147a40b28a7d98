#include "bench/measured_session.h"

#include <stdexcept>

#include "bench/process_stats.h"
#include "support/process_probe.h"

namespace {

using Clock = std::chrono::steady_clock;

// The longest any one update may take to settle before the session gives up on it.
constexpr auto kUpdateLimit = std::chrono::seconds(5);

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

MeasuredSession::MeasuredSession(const PtyOptions& options, const Drawn& drawn, Duration quiet)
    : quiet_(quiet), startedAt_(std::chrono::system_clock::now()), terminal_(options) {
  const Cells blank = snapshot();
  if (!terminal_.waitUntil([&] { return drawn(terminal_); }, Duration(10000))) {
    throw std::runtime_error("the first screen of " + options.program + " never came; it showed:\n" +
                             terminal_.screenText());
  }
  Clock::time_point last = Clock::now();
  if (const auto more = settle()) last = *more;
  startup_.key = "(start)";
  startup_.sentAt = startedAt_;
  // From the program's release to exec, for the viewer and less alike: the harness's own fork and its
  // look for the foreground job are not the program's start.
  startup_.latencyMs = millisecondsBetween(terminal_.released(), last);
  startup_.bytes = terminal_.bytesReceived();
  startup_.chunks = terminal_.chunksReceived();
  startup_.output = terminal_.output();
  startup_.writeCalls = readProcessStats(terminal_.pid()).writeCalls;
  countChanges(blank, startup_);
}

MeasuredSession::Cells MeasuredSession::snapshot() const {
  Cells cells;
  cells.reserve(static_cast<std::size_t>(terminal_.rows() * terminal_.columns()));
  for (int row = 1; row <= terminal_.rows(); ++row) {
    for (int column = 1; column <= terminal_.columns(); ++column) {
      cells.push_back({terminal_.cellText(row, column), terminal_.foreground(row, column),
                       terminal_.background(row, column), terminal_.bold(row, column),
                       terminal_.blink(row, column)});
    }
  }
  return cells;
}

void MeasuredSession::countChanges(const Cells& before, KeyUpdate& update) const {
  const Cells after = snapshot();
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    ++update.changedCells;
    update.glyphBytes += after[i].glyph.size();
  }
}

// Reads output until none comes for the quiet period; gives when the last of it was read.
std::optional<Clock::time_point> MeasuredSession::settle() {
  std::optional<Clock::time_point> last;
  const auto limit = Clock::now() + kUpdateLimit;
  while (Clock::now() < limit && terminal_.pump(quiet_)) last = Clock::now();
  return last;
}

KeyUpdate MeasuredSession::press(std::string_view key) { return measureKey(key, false); }

KeyUpdate MeasuredSession::pressLast(std::string_view key) { return measureKey(key, true); }

KeyUpdate MeasuredSession::measureKey(std::string_view key, bool last) {
  KeyUpdate update;
  update.key = std::string(key);
  const Cells before = snapshot();
  const std::size_t bytesBefore = terminal_.bytesReceived();
  const std::size_t chunksBefore = terminal_.chunksReceived();
  const long writesBefore = readProcessStats(terminal_.pid()).writeCalls;
  // Once the program is reaped, its writes are found in this process's count: the key's own write
  // is the one made here.
  const long reapedBefore = writeCallsWithReapedChildren();
  update.sentAt = std::chrono::system_clock::now();
  const Clock::time_point sent = Clock::now();
  terminal_.send(key);
  const auto settled = settle();
  if (last) terminal_.waitForExit(Duration(5000));
  if (settled) update.latencyMs = millisecondsBetween(sent, *settled);
  update.bytes = terminal_.bytesReceived() - bytesBefore;
  update.chunks = terminal_.chunksReceived() - chunksBefore;
  update.output = terminal_.output().substr(bytesBefore);
  if (last && terminal_.exited()) {
    constexpr long kOwnWrites = 1;
    const long programTotal = writeCallsWithReapedChildren() - reapedBefore - kOwnWrites;
    update.writeCalls = programTotal - writesBefore;
  } else {
    const long writesAfter = readProcessStats(terminal_.pid()).writeCalls;
    update.writeCalls = writesBefore < 0 || writesAfter < 0 ? -1 : writesAfter - writesBefore;
  }
  countChanges(before, update);
  return update;
}

// Neither program sleeps between the first byte of its answer and its wait for the next key (their
// files are in memory, and the harness drains the terminal), so asleep after answering is done.
void MeasuredSession::type(std::string_view key) {
  const std::size_t before = terminal_.bytesReceived();
  terminal_.send(key);
  const auto limit = Clock::now() + kUpdateLimit;
  if (terminal_.bytesReceived() == before && !terminal_.pump(kUpdateLimit)) {
    throw std::runtime_error("no answer to the key \"" + std::string(key) + "\" came");
  }
  // The answer is usually a few microseconds from the wait; a longer one (the program preempted, or
  // writing a page in pieces) is looked at again after a millisecond.
  for (int looks = 0; Clock::now() < limit; ++looks) {
    const bool more = terminal_.pump(Duration(looks < 100 ? 0 : 1));
    if (!more && processState(terminal_.pid()) == 'S') return;
  }
  throw std::runtime_error("the program did not go back to waiting after the key \"" + std::string(key) + "\"");
}

IdleReading MeasuredSession::idle(Duration length) {
  IdleReading reading;
  const ProcessStats before = readProcessStats(terminal_.pid());
  const std::size_t bytesBefore = terminal_.bytesReceived();
  const auto start = Clock::now();
  const auto end = start + length;
  while (Clock::now() < end) {
    terminal_.pump(std::chrono::duration_cast<Duration>(end - Clock::now()) + Duration(1));
  }
  const ProcessStats after = readProcessStats(terminal_.pid());
  reading.seconds = millisecondsBetween(start, Clock::now()) / 1000.0;
  reading.bytes = terminal_.bytesReceived() - bytesBefore;
  if (before.cpuTicks >= 0 && after.cpuTicks >= 0) reading.cpuTicks = after.cpuTicks - before.cpuTicks;
  if (before.contextSwitches >= 0 && after.contextSwitches >= 0) {
    reading.contextSwitches = after.contextSwitches - before.contextSwitches;
  }
  return reading;
}

long MeasuredSession::peakResidentKb() const { return readProcessStats(terminal_.pid()).peakResidentKb; }
