#include "screen/terminal/terminfo.h"

#include <term.h>

namespace terminfo {

bool load(const std::string& name, int fd) {
  int status = 0;
  return setupterm(name.c_str(), fd, &status) == 0 && status == 1;
}

std::string text(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

int number(const char* name) { return tigetnum(name); }

bool flag(const char* name) { return tigetflag(name) > 0; }

std::string expand(const std::string& capability, int first, int second) {
  const char* expanded = tiparm(capability.c_str(), first, second);
  return expanded == nullptr ? std::string() : std::string(expanded);
}

}  // namespace terminfo
