/*
 * Moves whole files between disk and memory in binary mode, so that line ends pass unchanged, and
 * reports a failure through the return value alone.
 */
#include "tools/tool_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tool_files {

std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool writeWholeFile(const std::string& path, std::string_view bytes) {
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, because buffered bytes may fail only when they are flushed here, and
    // the rename must not publish a short file.
    out.close();
    if (out) {
      std::error_code renamed;
      std::filesystem::rename(partial, path, renamed);
      if (!renamed) return true;
    }
  }
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
  return false;
}

}  // namespace tool_files
