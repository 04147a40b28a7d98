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
#include <span>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picture_source.h"
#include "screen/screen_image.h"
#include "screen_image_view.h"
#include "tools/tool_files.h"

namespace {

constexpr int kFaulty = 1;
constexpr int kUsage = 2;

int build(const std::string& sourcePath, const std::string& outPath) {
  std::error_code ignored;
  std::filesystem::remove(outPath, ignored);
  const std::optional<std::string> source = tool_files::readWholeFile(sourcePath);
  if (!source) {
    std::cerr << sourcePath << ": cannot be read\n";
    return kFaulty;
  }
  const picture_source::Picture picture = picture_source::readPicture(*source);
  tool_files::printFaults(std::cerr, sourcePath, std::span<const picture_source::Fault>(picture.faults));
  if (!picture.faults.empty()) return kFaulty;
  const std::vector<std::uint8_t> image = makeScreenImage(picture.cells);
  if (!tool_files::writeWholeFile(outPath, {reinterpret_cast<const char*>(image.data()), image.size()})) {
    std::cerr << outPath << ": cannot be written\n";
    return kFaulty;
  }
  return 0;
}

int show(const std::string& path, bool ansi) {
  const std::optional<std::string> file = tool_files::readWholeFile(path);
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

// The tool is installed for authors as hintview-picture: the usage names it as it was started.
int usage(const std::string& name) {
  std::cerr << "usage: " << name << " build SOURCE OUT.bsv\n"
            << "       " << name << " show [--ansi] FILE\n";
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
  if (args.size() == 2 && args[0] == "show") return show(args[1], false);
  if (args.size() == 3 && args[0] == "show" && args[1] == "--ansi") return show(args[2], true);
  if (args.size() == 3 && args[0] == "show" && args[2] == "--ansi") return show(args[1], true);
  return usage(argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "picture_tool");
}
