// What the kernel counts for a running process, read from /proc: processor time, context switches
// (each one a wake-up or a preemption), write calls and the peak of resident memory.
//
// The processor time is given twice: in clock ticks from /proc/<pid>/stat, the figure the benchmark
// judges by, whose total the kernel keeps in step with the scheduler's own run time but hands out in
// whole ticks; and in nanoseconds from /proc/<pid>/schedstat, that run time itself, to show what the
// ticks round away.
//
// A reading is a snapshot; the benchmark takes one before and one after what it measures and looks at
// the difference. Every figure is -1 when the process is gone or the file cannot be read.
#pragma once

#include <sys/types.h>

struct ProcessStats {
  long cpuTicks = -1;         // user and system time, in clock ticks
  long long runNs = -1;       // time on a processor, in nanoseconds (-1 where schedstat is missing)
  long contextSwitches = -1;  // voluntary and involuntary
  long writeCalls = -1;       // write, writev and the like, whatever the file
  long peakResidentKb = -1;   // VmHWM
};

ProcessStats readProcessStats(pid_t pid);

// The write calls of this process and of every child it has reaped: the kernel adds a child's count to
// its parent's when the parent waits for it, so a child's last writes can be counted after it is gone.
long writeCallsWithReapedChildren();

// The clock ticks in a second, for turning cpuTicks into time.
long ticksPerSecond();
