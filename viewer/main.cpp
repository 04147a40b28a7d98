// The command line. With no argument the viewer starts at once; the options only change how the
// terminal is used or print something and leave. The manual page (doc/hintview.1) says the same at
// length; the usage here is the short form of it. After a run that a picture's failure ended, standard
// error tells what the screen's report cannot: which file, where, and how to start the viewer. --book
// runs the viewer on a book read at run time (viewer/book_run.h) in place of the built-in one.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "screen/terminal/printable.h"
#include "screen/terminal/terminal_platform.h"
#include "viewer/book_check.h"
#include "viewer/book_run.h"
#include "viewer/page_writer.h"
#include "viewer/picture_failure.h"
#include "viewer/program.h"

namespace {

// The name the program gives itself in every sentence on standard error, the terminal layer's too.
constexpr const char* kProgramName = "hintview";

constexpr int kStatusBadArgument = 2;

std::string usage() {
  const ViewerBook book = shippedViewerBook();
  const std::string title(book.items.front());
  std::string pictures;
  for (const std::string& picture : book.pictures) pictures += (pictures.empty() ? "" : " and ") + picture;
  return "Usage: hintview [-u]\n"
         "       hintview [-u] --book FILE\n"
         "       hintview --check FILE\n"
         "       hintview --write-page FILE -o OUT.html\n"
         "       hintview -h | --help | --version\n"
         "\n"
         "The " + title + " hint book on an emulated 80x25 PC colour text screen,\n"
         "in a terminal of at least 80 columns and 25 rows.\n"
         "\n"
         "  -u            draw the full glyphs in UTF-8 whatever the locale says\n"
         "  --book FILE   show the book FILE, read from its source, in place of this one;\n"
         "                its pictures are read from its folder\n"
         "  --check FILE  check the book FILE and its pictures, list its faults, and leave\n"
         "  --write-page FILE -o OUT.html\n"
         "                write one web page that shows the book FILE, and leave\n"
         "  -h, --help    show this help and leave\n"
         "  --version     show the version and leave\n"
         "\n"
         "Keys: at the menu type a chapter number or X, then Enter. In a chapter H shows\n"
         "the hint, N and P step to the next and previous problem, C returns to the menu\n"
         "and X leaves. Any key ends the title and picture screens; Ctrl+C ends the\n"
         "program at once. At a prompt Backspace and Left erase the last character and\n"
         "Esc clears the line.\n"
         "\n"
         "The pictures " + pictures + " are read from the current directory;\n"
         "the installed hintview command starts the viewer in the folder that holds them.\n";
}

// After a picture's failure report: unless the machine itself failed, how to start the viewer among
// its pictures, since the likely cause is a viewer started elsewhere.
void explainFileFailure(const std::string& fileName, int failure) {
  std::string sentence = pictureFailure(fileName, failure);
  if (filesAreTheLikelyCause(failure)) {
    sentence += "; start the viewer with ./run in its source folder, or with the installed hintview command, "
                "which finds its pictures";
  }
  std::fprintf(stderr, "%s: %s.\n", kProgramName, sentence.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  TerminalOptions options;
  options.programName = kProgramName;
  std::optional<std::string> bookName;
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
    if (argument == "--check") {
      if (i + 2 != argc) {
        std::fprintf(stderr, "%s: --check takes one book file, and nothing after it; try '%s --help'\n",
                     kProgramName, kProgramName);
        return kStatusBadArgument;
      }
      return checkBookFile(argv[i + 1]);
    }
    if (argument == "--write-page") return writePageCommand(std::span(argv + i + 1, argv + argc));
    if (argument == "--book") {
      if (i + 1 == argc || bookName) {
        std::fprintf(stderr, "%s: --book takes one book file; try '%s --help'\n", kProgramName, kProgramName);
        return kStatusBadArgument;
      }
      bookName = argv[++i];
      continue;
    }
    if (argument != "-u") {
      const char* what = argument.starts_with('-') ? "unknown option" : "unexpected argument";
      std::fprintf(stderr, "%s: %s '%s'; try '%s --help'\n", kProgramName, what, printable(argument).c_str(),
                   kProgramName);
      return kStatusBadArgument;
    }
    options.forceUtf8 = true;
  }
  if (bookName) return runBookFile(*bookName, options);
  const ProgramEnd end = runOnTerminal(viewerProgram(), options);
  if (end.fileFailure != 0) explainFileFailure(end.failedFile, end.fileFailure);
  return end.exitCode;
}
