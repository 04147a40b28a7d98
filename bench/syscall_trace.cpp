/*
 * Turns a strace log into call counts for the start-up and for each key sent. countSyscalls has
 * readTrace parse the whole file into memory first, then scans from the first execve to the first
 * write to descriptor 1, and finally goes over all the calls once per key, picking them by time
 * stamp. Each key's selection is handed to countFileCalls, which follows descriptors within that
 * selection alone.
 */
#include "bench/syscall_trace.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

namespace {

struct TracedCall {
  double seconds = 0;  // since the epoch, when the call was entered
  std::string name;
  // Everything after the opening parenthesis, so the closing one and the result are in here too;
  // resultOf relies on that.
  std::string arguments;
};

// One line of `strace -ttt`: "<seconds> <name>(<arguments>) = <result>". Signal deliveries ("---") and
// the exit ("+++") are not calls.
bool parseLine(const std::string& line, TracedCall& call) {
  const std::size_t space = line.find(' ');
  if (space == std::string::npos) return false;
  const std::size_t open = line.find('(', space);
  if (open == std::string::npos || line.compare(space + 1, 3, "---") == 0 || line.compare(space + 1, 3, "+++") == 0) {
    return false;
  }
  call.seconds = std::strtod(line.c_str(), nullptr);
  call.name = line.substr(space + 1, open - space - 1);
  call.arguments = line.substr(open + 1);
  return true;
}

std::vector<TracedCall> readTrace(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read the system call trace " + file);
  std::vector<TracedCall> calls;
  std::string line;
  TracedCall call;
  while (std::getline(in, line)) {
    // One `call` can serve for every line because parseLine sets all three fields whenever it
    // returns true.
    if (parseLine(line, call)) calls.push_back(call);
  }
  return calls;
}

// The call's result, after its last " = "; -1 when there is none to read.
long resultOf(const TracedCall& call) {
  // Searched from the end, since a quoted argument may itself hold " = ". For `"f", O_RDONLY) = 3`
  // this yields 3.
  const std::size_t equals = call.arguments.rfind(" = ");
  return equals == std::string::npos ? -1 : std::strtol(call.arguments.c_str() + equals + 3, nullptr, 10);
}

// The calls among `calls` that open a file, or that look at, read or close a descriptor one of them
// gave.
long countFileCalls(const std::vector<const TracedCall*>& calls) {
  static const std::set<std::string> kOnDescriptor = {"fstat", "newfstatat", "statx", "read", "close"};
  std::set<long> opened;
  long count = 0;
  for (const TracedCall* call : calls) {
    if (call->name == "open" || call->name == "openat") {
      ++count;
      // A failed open still counts as a call but leaves no descriptor to follow.
      if (const long fd = resultOf(*call); fd >= 0) opened.insert(fd);
      continue;
    }
    const long fd = std::strtol(call->arguments.c_str(), nullptr, 10);
    if (kOnDescriptor.count(call->name) == 0 || opened.count(fd) == 0) continue;
    ++count;
    // The number may be given out again for something that is not a file, so it must be forgotten
    // here.
    if (call->name == "close") opened.erase(fd);
  }
  return count;
}

double secondsOf(std::chrono::system_clock::time_point when) {
  return std::chrono::duration<double>(when.time_since_epoch()).count();
}

}  // namespace

SyscallCounts countSyscalls(const std::string& file, const std::vector<std::chrono::system_clock::time_point>& sent) {
  const std::vector<TracedCall> calls = readTrace(file);
  std::size_t exec = 0;
  while (exec < calls.size() && calls[exec].name != "execve") ++exec;
  if (exec == calls.size()) throw std::runtime_error("the system call trace " + file + " holds no exec");
  SyscallCounts counts;
  std::map<std::string, int> names;
  for (std::size_t i = exec; i < calls.size(); ++i) {
    // Tallied before the check below, so the names include the closing write.
    ++names[calls[i].name];
    if (calls[i].name == "write" && calls[i].arguments.starts_with("1,")) {
      // With the exec at index 2 and the write at index 10, this gives 9. Without such a write,
      // startup stays -1.
      counts.startup = static_cast<long>(i - exec + 1);
      break;
    }
  }
  for (const auto& [name, count] : names) {
    counts.startupCalls += (counts.startupCalls.empty() ? "" : " ") + name + "=" + std::to_string(count);
  }
  for (std::size_t key = 0; key < sent.size(); ++key) {
    const double from = secondsOf(sent[key]);
    // The last key has no successor, so its step runs to the end of the trace.
    const double to = key + 1 < sent.size() ? secondsOf(sent[key + 1]) : 1e300;
    std::vector<const TracedCall*> step;
    for (const TracedCall& call : calls) {
      // The upper bound is exclusive, so with ascending send times a call stamped exactly at a
      // key's sending belongs to that key alone.
      if (call.seconds >= from && call.seconds < to) step.push_back(&call);
    }
    counts.keys.push_back(static_cast<long>(step.size()));
    counts.fileCalls.push_back(countFileCalls(step));
  }
  return counts;
}
