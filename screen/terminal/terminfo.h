// The few calls of the terminfo library that this layer makes, behind names of its own: terminfo's
// header defines a macro for every capability name (bell, columns, lines, ...), which must not leak
// into code that uses such words.
#pragma once

#include <string>

namespace terminfo {

// What load found: the description, or none; and for none, the errno of a failure that may have kept
// it from being read (too many open files, an input/output error), 0 when it is simply not there.
struct Loaded {
  bool found = false;
  int readError = 0;
  explicit operator bool() const { return found; }
};

// Loads the description of terminal type `name` for the terminal on `fd`. Installs no signal handlers
// and changes no terminal modes.
Loaded load(const std::string& name, int fd);

// A capability of the loaded description; empty, -1 or false when it lacks it.
std::string text(const char* name);
int number(const char* name);
bool flag(const char* name);

// `capability` with its parameters put in.
std::string expand(const std::string& capability, int first, int second);

}  // namespace terminfo
