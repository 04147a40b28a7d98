// The system calls of one program run, as `strace -ttt` records them, counted per step of a session:
// the start-up from the exec to the first write to the terminal, then each key from the moment it was
// sent to the moment the next one was (which takes in the read of the key, everything the program does
// for it and the blocking wait it is left in), and the last key to the program's exit.
//
// Steps are told apart by time, not by the calls' kinds, so that a step that makes surprising calls is
// still counted whole: the session lets the output fall quiet after each key, and strace stamps a call
// when it is entered, so the wait a program sleeps in belongs to the step that ended in it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct SyscallCounts {
  long startup = -1;            // from the exec to the first write to the terminal (fd 1), both counted
  std::vector<long> keys;       // one per key sent, in order
  // Of each key's calls, those that open a file and look at, read or close what they opened: a key
  // that shows a picture reads its file, which the other keys never do.
  std::vector<long> fileCalls;
  std::string startupCalls;     // the names of the start-up's calls with how often each came, for a look
};

// Counts the calls in the trace `file` for keys sent at `sent` (the system clock, as strace's -ttt).
// Throws std::runtime_error when the file cannot be read or holds no exec.
SyscallCounts countSyscalls(const std::string& file, const std::vector<std::chrono::system_clock::time_point>& sent);
