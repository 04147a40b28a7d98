// picture_tool: makes the viewer's pictures from their sources (pictures/README.md) and shows any
// screen-image file for review.
//
//   picture_tool build SOURCE OUT.bsv    a whole-screen image; on any fault, report and leave no OUT.bsv
//   picture_tool show FILE               the screen the file gives, as a picture source (build takes it back)
//   picture_tool show --ansi FILE        the same screen in colour, for a UTF-8 terminal
//
// Faults go to stderr as "SOURCE:LINE: message", SOURCE as given; a file that is no screen image is
// reported as "FILE: no screen image: why". The exit status is then 1.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picture_source.h"
#include "screen/screen_image.h"
#include "screen_image_view.h"

namespace {

constexpr int kFaulty = 1;
constexpr int kUsage = 2;

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Written beside the target and renamed over it, so that no half-written image is ever seen under its
// name; the build leaves either the new image or none.
bool writeFileWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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

int build(const std::string& sourcePath, const std::string& outPath) {
  std::error_code ignored;
  std::filesystem::remove(outPath, ignored);
  const std::optional<std::string> source = readFile(sourcePath);
  if (!source) {
    std::cerr << sourcePath << ": cannot be read\n";
    return kFaulty;
  }
  const picture_source::Picture picture = picture_source::readPicture(*source);
  for (const picture_source::Fault& fault : picture.faults) {
    std::cerr << sourcePath << ':' << fault.line << ": " << fault.message << '\n';
  }
  if (!picture.faults.empty()) return kFaulty;
  if (!writeFileWhole(outPath, makeScreenImage(picture.cells))) {
    std::cerr << outPath << ": cannot be written\n";
    return kFaulty;
  }
  return 0;
}

int show(const std::string& path, bool ansi) {
  const std::optional<std::string> file = readFile(path);
  if (!file) {
    std::cerr << path << ": cannot be read\n";
    return kFaulty;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file->data());
  const picture_view::ScreenImageView view = picture_view::viewScreenImage({bytes, file->size()});
  if (!view.isScreenImage) {
    std::cerr << path << ": " << view.notes.front() << '\n';
    return kFaulty;
  }
  if (!ansi) {
    std::vector<std::string> comments{path};
    comments.insert(comments.end(), view.notes.begin(), view.notes.end());
    std::cout << picture_source::writePicture(view.cells, comments);
    return 0;
  }
  std::cout << picture_view::ansiPreview(view.cells);
  for (const std::string& note : view.notes) std::cerr << path << ": " << note << '\n';
  return 0;
}

int usage() {
  std::cerr << "usage: picture_tool build SOURCE OUT.bsv\n"
               "       picture_tool show [--ansi] FILE\n";
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
  if (args.size() == 2 && args[0] == "show") return show(args[1], false);
  if (args.size() == 3 && args[0] == "show" && args[1] == "--ansi") return show(args[2], true);
  if (args.size() == 3 && args[0] == "show" && args[2] == "--ansi") return show(args[1], true);
  return usage();
}
