// What the kernel tells about a running process through /proc: its state, what it is blocked in, its
// memory and its counts of reads, writes and wake-ups. Tests use these in place of clocks: a count or a
// state does not move when the machine is slow.
#pragma once

#include <sys/types.h>

#include <string>

// The process state letter of /proc/<pid>/stat (R, S, T, ...); '?' once the process is gone.
char processState(pid_t pid);
// True while the process is stopped (Ctrl+Z, SIGSTOP).
bool isStopped(pid_t pid);
// True while the process sleeps in poll or ppoll on at least one descriptor with no time limit: it
// waits for input, has nothing left to do until some comes, and no clock will wake it.
bool waitsForInputWithoutDeadline(pid_t pid);
// Signals sent to the process or its thread group that it has not yet taken.
bool hasPendingSignals(pid_t pid);

// Resident memory in KiB (/proc/<pid>/status); -1 when unknown.
long residentKib(pid_t pid);
// Peak resident memory in KiB (VmHWM); -1 when unknown.
long peakResidentKib(pid_t pid);
// Times the process gave up the processor of its own accord, that is, went to sleep and was woken.
long long voluntarySwitches(pid_t pid);
// Times the kernel took the processor from it.
long long involuntarySwitches(pid_t pid);
// Bytes read so far and write calls made so far, as the kernel counts them (/proc/<pid>/io).
long long bytesRead(pid_t pid);
long long writeCalls(pid_t pid);
// Processor time used so far, user and system, in clock ticks.
long long processorTicks(pid_t pid);
