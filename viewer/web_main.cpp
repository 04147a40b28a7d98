#include "screen/web/web_platform.h"
#include "viewer/program.h"

// The pictures embedded in the page (written by web/embed_files.cmake).
std::span<const WebFile> pageFiles();

// The page's entry: the same program as on the terminal; each run, the page's every start again
// included, makes its own screen, book, catalogue and state.
int main() {
  serveOnWeb(viewerProgram(), pageFiles());
  return 0;
}
