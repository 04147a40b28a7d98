#include "bench/process_stats.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The value after `key` in a file of "key value" lines (/proc/<pid>/status, /proc/<pid>/io).
long valueOf(const std::string& path, const std::string& key) {
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    std::istringstream rest(line.substr(key.size()));
    long value = -1;
    rest >> value;
    return value;
  }
  return -1;
}

std::string wholeFile(const std::string& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// utime and stime, fields 14 and 15 of /proc/<pid>/stat; the command name before them is in parentheses
// and may hold blanks, so counting starts after its closing one.
long cpuTicksOf(const std::string& folder) {
  const std::string text = wholeFile(folder + "stat");
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  for (int number = 3; number <= 13; ++number) fields >> field;  // state up to majflt-of-children
  long user = -1;
  long system = -1;
  fields >> user >> system;
  return fields ? user + system : -1;
}

// The first field of /proc/<pid>/schedstat: the nanoseconds spent on a processor.
long long runNanosecondsOf(const std::string& folder) {
  std::istringstream fields(wholeFile(folder + "schedstat"));
  long long nanoseconds = -1;
  return fields >> nanoseconds ? nanoseconds : -1;
}

long sumOrMissing(long a, long b) { return a < 0 || b < 0 ? -1 : a + b; }

}  // namespace

ProcessStats readProcessStats(pid_t pid) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/";
  ProcessStats stats;
  stats.cpuTicks = cpuTicksOf(folder);
  stats.runNs = runNanosecondsOf(folder);
  stats.contextSwitches = sumOrMissing(valueOf(folder + "status", "voluntary_ctxt_switches:"),
                                       valueOf(folder + "status", "nonvoluntary_ctxt_switches:"));
  stats.writeCalls = valueOf(folder + "io", "syscw:");
  stats.peakResidentKb = valueOf(folder + "status", "VmHWM:");
  return stats;
}

long writeCallsWithReapedChildren() { return valueOf("/proc/self/io", "syscw:"); }

long ticksPerSecond() { return sysconf(_SC_CLK_TCK); }
