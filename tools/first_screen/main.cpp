// Writes the shipped page's first screen (tools/first_screen/first_screen.h), as JSON: the viewer run on
// the shipped book with the page's pictures.
//
//   first_screen PICTURES_DIR OUTPUT.json
#include <filesystem>
#include <iostream>

#include "tools/first_screen.h"
#include "tools/tool_files.h"
#include "viewer/program.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Usage: first_screen PICTURES_DIR OUTPUT.json\n";
    return 2;
  }
  MemoryPlatform platform;
  try {
    platform.holdFolder(argv[1]);
  } catch (const std::filesystem::filesystem_error& error) {
    std::cerr << "first_screen: the pictures' folder could not be read: " << error.what() << "\n";
    return 1;
  }
  const FirstScreen first = firstScreen(platform, shippedViewerBook());
  if (first.json.empty()) {
    std::cerr << "first_screen: " << first.fault << ".\n";
    return 1;
  }
  if (!tool_files::writeWholeFile(argv[2], first.json)) {
    std::cerr << "first_screen: " << argv[2] << " could not be written.\n";
    return 1;
  }
  return 0;
}
