// The command line. With no argument the viewer starts at once; the options only change how the
// terminal is used or print something and leave. The manual page (doc/hintview.1) says the same at
// length; the usage here is the short form of it.
#include <cstdio>
#include <string>
#include <string_view>

#include "book/shipped_book.h"
#include "screen/terminal/terminal_platform.h"
#include "viewer/program.h"

namespace {

constexpr int kStatusBadArgument = 2;

std::string usage() {
  const std::string title(shippedBook().front());
  const std::string secondPicture = std::string(kInitialGameKey) + std::string(kPictureFileEnding);
  return "Usage: hintview [-u]\n"
         "       hintview -h | --help | --version\n"
         "\n"
         "The " + title + " hint book on an emulated 80x25 PC colour text screen,\n"
         "in a terminal of at least 80 columns and 25 rows.\n"
         "\n"
         "  -u          draw the full glyphs in UTF-8 whatever the locale says\n"
         "  -h, --help  show this help and leave\n"
         "  --version   show the version and leave\n"
         "\n"
         "Keys: at the menu type a chapter number or X, then Enter. In a chapter H shows\n"
         "the hint, N and P step to the next and previous problem, C returns to the menu\n"
         "and X leaves. Any key ends the title and picture screens; Ctrl+C ends the\n"
         "program at once. At a prompt Backspace and Left erase the last character and\n"
         "Esc clears the line.\n"
         "\n"
         "The pictures " + std::string(kFirstPictureFile) + " and " + secondPicture +
         " are read from the current directory;\n"
         "the installed hintview command starts the viewer in the folder that holds them.\n";
}

}  // namespace

int main(int argc, char** argv) {
  TerminalOptions options;
  options.programName = "hintview";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      std::fputs(usage().c_str(), stdout);
      return 0;
    }
    if (argument == "--version") {
      std::puts("hintview " HINTVIEW_VERSION);
      return 0;
    }
    if (argument != "-u") {
      std::fprintf(stderr, "hintview: unknown argument \"%s\".\n\n%s", argv[i], usage().c_str());
      return kStatusBadArgument;
    }
    options.forceUtf8 = true;
  }
  return runOnTerminal(runViewer, options);
}
