/*
 * Answers questions about a process by reading its files under /proc afresh at each call, with
 * nothing kept between calls. The text comes from procFile; statFields splits the stat line,
 * fieldAfter picks a number by its label, and the system call and signal masks are parsed where
 * they are used. A file that cannot be read gives empty text, which ends as '?', false or -1.
 */
#include "support/process_probe.h"

#include <sys/syscall.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

std::string procFile(pid_t pid, const char* name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The conversion skips the blanks after the label and stops at the unit, so "VmRSS: 1234 kB" gives
// 1234.
long long fieldAfter(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  if (at == std::string::npos) return -1;
  return std::stoll(text.substr(at + label.size()));
}

// The fields of /proc/<pid>/stat after the command name, which may itself hold blanks: the state first.
std::vector<std::string> statFields(pid_t pid) {
  const std::string text = procFile(pid, "stat");
  // The last parenthesis ends the name even if the name holds one: "7 (a) b) S 1" leaves "S 1".
  const auto close = text.rfind(')');
  if (close == std::string::npos || close + 2 > text.size()) return {};
  std::istringstream rest(text.substr(close + 2));
  return {std::istream_iterator<std::string>(rest), std::istream_iterator<std::string>()};
}

}  // namespace

char processState(pid_t pid) {
  const std::vector<std::string> fields = statFields(pid);
  return fields.empty() ? '?' : fields[0][0];
}

bool isStopped(pid_t pid) {
  const char state = processState(pid);
  return state == 'T' || state == 't';
}

bool waitsForInputWithoutDeadline(pid_t pid) {
  if (processState(pid) != 'S') return false;
  // "number arg1 arg2 ..." while blocked in a system call; "running" or "-1 ..." otherwise.
  std::istringstream call(procFile(pid, "syscall"));
  long number = -1;
  if (!(call >> number)) return false;
  // The call's number is decimal but its arguments are hexadecimal. For both calls the second is
  // the count of descriptors and the third the time limit.
  unsigned long long arguments[3] = {};
  for (auto& argument : arguments) {
    if (!(call >> std::hex >> argument)) return false;
  }
  const unsigned long long descriptors = arguments[1];
  if (number == SYS_ppoll) return descriptors >= 1 && arguments[2] == 0;  // no timespec: no time limit
#ifdef SYS_poll
  // Here the limit is an int in milliseconds, negative for none; the cast drops the upper half of
  // the register.
  if (number == SYS_poll) return descriptors >= 1 && static_cast<int>(arguments[2]) < 0;
#endif
  return false;
}

bool hasPendingSignals(pid_t pid) {
  const std::string status = procFile(pid, "status");
  // The first mask is the thread's own, the second the whole process's. Signal n is bit n - 1, so
  // a waiting SIGINT (2) shows as 2.
  for (const char* label : {"SigPnd:", "ShdPnd:"}) {
    const auto at = status.find(label);
    if (at == std::string::npos) return false;
    std::istringstream mask(status.substr(at + std::string(label).size()));
    unsigned long long bits = 0;
    if (mask >> std::hex >> bits && bits != 0) return true;
  }
  return false;
}

long residentKib(pid_t pid) { return static_cast<long>(fieldAfter(procFile(pid, "status"), "VmRSS:")); }

long peakResidentKib(pid_t pid) { return static_cast<long>(fieldAfter(procFile(pid, "status"), "VmHWM:")); }

long long voluntarySwitches(pid_t pid) {
  // The line feed keeps the label from matching the end of "nonvoluntary_ctxt_switches:".
  return fieldAfter(procFile(pid, "status"), "\nvoluntary_ctxt_switches:");
}

long long involuntarySwitches(pid_t pid) {
  return fieldAfter(procFile(pid, "status"), "\nnonvoluntary_ctxt_switches:");
}

long long bytesRead(pid_t pid) { return fieldAfter(procFile(pid, "io"), "rchar:"); }

long long writeCalls(pid_t pid) { return fieldAfter(procFile(pid, "io"), "syscw:"); }

long long processorTicks(pid_t pid) {
  const std::vector<std::string> fields = statFields(pid);
  // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the state.
  if (fields.size() < 13) return -1;
  // Index 0 is the state, field 3 of the line, so field 14 is at 14 - 3 = 11.
  return std::stoll(fields[11]) + std::stoll(fields[12]);
}
