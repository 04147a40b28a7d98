// The build tools' files (the book compiler, the picture tool, the first screen tool): a whole file
// read, a file written whole or not at all, and the faults of a source printed in one form.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace tool_files {

// The file's bytes, or none when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);

// Written beside `path` and renamed over it, so that no half-written file is ever seen under its name:
// `path` then holds either the new bytes or what it held before. False when either step failed.
bool writeWholeFile(const std::string& path, std::string_view bytes);

// "SOURCE:LINE: message", or "SOURCE:LINE:COLUMN: message" for a fault that knows its column.
template <typename Fault>
void printFaults(std::ostream& out, std::string_view source, std::span<const Fault> faults) {
  for (const Fault& fault : faults) {
    out << source << ':' << fault.line;
    if constexpr (requires { fault.column; }) out << ':' << fault.column;
    out << ": " << fault.message << '\n';
  }
}

}  // namespace tool_files
