/*
 * Gathers one process's kernel counters into a single reading; the figures are fetched one after
 * another, not at one instant.
 */
#include "bench/process_stats.h"

#include <unistd.h>

#include <fstream>
#include <string>

#include "support/process_probe.h"

namespace {

// The first field of /proc/<pid>/schedstat: the nanoseconds spent on a processor.
long long runNanosecondsOf(pid_t pid) {
  std::ifstream fields("/proc/" + std::to_string(pid) + "/schedstat");
  long long nanoseconds = -1;
  // A failed parse can store 0, so the stream's state decides, not the number.
  return fields >> nanoseconds ? nanoseconds : -1;
}

// Tested before adding, since -1 and 5 would give 4, a believable count.
long sumOrMissing(long long a, long long b) { return a < 0 || b < 0 ? -1 : static_cast<long>(a + b); }

}  // namespace

ProcessStats readProcessStats(pid_t pid) {
  ProcessStats stats;
  stats.cpuTicks = static_cast<long>(processorTicks(pid));
  stats.runNs = runNanosecondsOf(pid);
  stats.contextSwitches = sumOrMissing(voluntarySwitches(pid), involuntarySwitches(pid));
  stats.writeCalls = static_cast<long>(writeCalls(pid));
  stats.peakResidentKb = peakResidentKib(pid);
  return stats;
}

long writeCallsWithReapedChildren() { return static_cast<long>(writeCalls(getpid())); }

long ticksPerSecond() { return sysconf(_SC_CLK_TCK); }
