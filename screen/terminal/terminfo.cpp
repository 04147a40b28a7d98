#include "screen/terminal/terminfo.h"

#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace terminfo {

namespace {

// A compiled description as the terminfo library writes it (term(5)): a header of six 16-bit
// numbers, the names, one byte per flag, the numbers (16 or 32 bits), the offsets of the strings and
// the string table, everything in the order of the library's own name tables. Only the standard
// capabilities are read; extended ones (after the string table) are not needed here.
struct CompiledEntry {
  std::vector<char> bytes;
  std::vector<bool> flags;
  std::vector<int> numbers;                  // -1 where absent or cancelled
  std::vector<std::optional<std::size_t>> strings;  // offsets into bytes
};

constexpr int kLegacyMagic = 0432;   // 16-bit numbers
constexpr int kWideMagic = 01036;    // 32-bit numbers
constexpr std::size_t kLongestEntry = 32768;

std::optional<CompiledEntry> gEntry;  // the description read here; none: the library's is used

int little16(const std::vector<char>& bytes, std::size_t at) {
  const auto low = static_cast<std::uint8_t>(bytes[at]);
  const auto high = static_cast<std::uint8_t>(bytes[at + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

int little32(const std::vector<char>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(value);
}

std::optional<CompiledEntry> parse(std::vector<char> bytes) {
  if (bytes.size() < 12) return std::nullopt;
  const int magic = little16(bytes, 0);
  if (magic != kLegacyMagic && magic != kWideMagic) return std::nullopt;
  const int names = little16(bytes, 2), flags = little16(bytes, 4), numbers = little16(bytes, 6);
  const int strings = little16(bytes, 8), table = little16(bytes, 10);
  if (names < 0 || flags < 0 || numbers < 0 || strings < 0 || table < 0) return std::nullopt;
  const std::size_t numberSize = magic == kWideMagic ? 4 : 2;
  std::size_t at = 12 + static_cast<std::size_t>(names);
  const std::size_t flagsAt = at;
  at += static_cast<std::size_t>(flags);
  at += at % 2;  // the numbers start on an even byte
  const std::size_t numbersAt = at;
  const std::size_t stringsAt = numbersAt + numberSize * static_cast<std::size_t>(numbers);
  const std::size_t tableAt = stringsAt + 2 * static_cast<std::size_t>(strings);
  if (tableAt + static_cast<std::size_t>(table) > bytes.size()) return std::nullopt;
  CompiledEntry entry;
  for (int i = 0; i < flags; ++i) entry.flags.push_back(bytes[flagsAt + static_cast<std::size_t>(i)] == 1);
  for (int i = 0; i < numbers; ++i) {
    const std::size_t place = numbersAt + numberSize * static_cast<std::size_t>(i);
    const int value = numberSize == 4 ? little32(bytes, place) : little16(bytes, place);
    entry.numbers.push_back(value < 0 ? -1 : value);
  }
  for (int i = 0; i < strings; ++i) {
    const int offset = little16(bytes, stringsAt + 2 * static_cast<std::size_t>(i));
    const bool present = offset >= 0 && offset < table;
    entry.strings.push_back(present ? std::optional(tableAt + static_cast<std::size_t>(offset)) : std::nullopt);
  }
  bytes.push_back('\0');  // a table cut short still ends its last string
  entry.bytes = std::move(bytes);
  return entry;
}

// The first failure met on the way that says nothing of the description's absence: a name that is
// nowhere fails to open with ENOENT or ENOTDIR (EACCES too, for a folder that may not be searched),
// while too many open files or a device error would keep even a description that is there unread.
int gReadError = 0;

void noteReadError(int error) {
  if (gReadError != 0) return;
  if (error != ENOENT && error != ENOTDIR && error != EACCES && error != ELOOP && error != ENAMETOOLONG) gReadError = error;
}

// A compiled description is a small regular file: one read takes it whole.
std::optional<std::vector<char>> readFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    noteReadError(errno);
    return std::nullopt;
  }
  static char buffer[kLongestEntry + 1];
  ssize_t got = 0;
  do {
    got = ::read(fd, buffer, sizeof buffer);
  } while (got < 0 && errno == EINTR);
  if (got < 0) noteReadError(errno);
  ::close(fd);
  if (got <= 0 || static_cast<std::size_t>(got) > kLongestEntry) return std::nullopt;
  return std::vector<char>(buffer, buffer + got);
}

// The folders the terminfo library looks in, in its order: $TERMINFO, ~/.terminfo, $TERMINFO_DIRS
// (where an empty entry stands for the system's folders), then the system's folders.
std::vector<std::string> searchFolders() {
  static const char* const kSystem[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  std::vector<std::string> folders;
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
  };
  if (const std::string own = variable("TERMINFO"); !own.empty()) folders.push_back(own);
  if (const std::string home = variable("HOME"); !home.empty()) folders.push_back(home + "/.terminfo");
  const std::string list = variable("TERMINFO_DIRS");
  std::size_t start = 0;
  while (!list.empty() && start <= list.size()) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    if (end == start) {
      folders.insert(folders.end(), std::begin(kSystem), std::end(kSystem));
    } else {
      folders.push_back(list.substr(start, end - start));
    }
    start = end + 1;
  }
  folders.insert(folders.end(), std::begin(kSystem), std::end(kSystem));
  return folders;
}

// The compiled description of `name` from the first folder that holds it in the usual layout (a
// folder per first letter); none when it is elsewhere or unreadable, for the library to find.
std::optional<CompiledEntry> readEntry(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') return std::nullopt;
  for (const std::string& folder : searchFolders()) {
    if (auto bytes = readFile(folder + "/" + name[0] + "/" + name)) return parse(std::move(*bytes));
  }
  return std::nullopt;
}

// The place of `name` in one of the library's tables of capability names, or -1.
int indexIn(NCURSES_CONST char* const* names, int count, const char* name) {
  for (int i = 0; i < count && names[i] != nullptr; ++i) {
    if (names[i][0] == name[0] && std::strcmp(names[i], name) == 0) return i;  // the first letter spares most
  }
  return -1;
}

template <typename T>
const T* at(const std::vector<T>& values, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < values.size() ? &values[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace

Loaded load(const std::string& name, int fd) {
  // Read here, the description costs a handful of system calls; the library's own search and its look
  // at the terminal's modes cost some thirty. The library stays the way for whatever is found elsewhere.
  gReadError = 0;
  gEntry = readEntry(name);
  if (gEntry) return {true, 0};
  int status = 0;
  if (setupterm(name.c_str(), fd, &status) == 0 && status == 1) return {true, 0};
  return {false, gReadError};
}

std::string text(const char* name) {
  if (gEntry) {
    const auto* offset = at(gEntry->strings, indexIn(strnames, STRCOUNT, name));
    return offset != nullptr && *offset ? std::string(&gEntry->bytes[**offset]) : std::string();
  }
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

int number(const char* name) {
  if (gEntry) {
    const int* value = at(gEntry->numbers, indexIn(numnames, NUMCOUNT, name));
    return value != nullptr ? *value : -1;
  }
  return tigetnum(name);
}

bool flag(const char* name) {
  if (gEntry) {
    const auto index = indexIn(boolnames, BOOLCOUNT, name);
    return index >= 0 && static_cast<std::size_t>(index) < gEntry->flags.size() && gEntry->flags[static_cast<std::size_t>(index)];
  }
  return tigetflag(name) > 0;
}

std::string expand(const std::string& capability, int first, int second) {
  const char* expanded = tiparm(capability.c_str(), first, second);
  return expanded == nullptr ? std::string() : std::string(expanded);
}

}  // namespace terminfo
