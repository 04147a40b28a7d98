#include "screen/web/web_platform.h"
#include "viewer/program.h"
#include "viewer/viewer_state.h"

// The pictures embedded in the page (written by web/embed_files.cmake).
std::span<const WebFile> pageFiles();

// The page's entry: the same program as on the terminal, each run from a fresh viewer state.
int main() {
  serveOnWeb([] {
    resetViewerState();
    runViewer();
  }, pageFiles());
  return 0;
}
