#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen/web/web_platform.h"
#include "viewer/page_book.h"
#include "viewer/program.h"

// The pictures embedded in the page (written by web/embed_files.cmake).
std::span<const WebFile> pageFiles();

namespace {

// A book opened in the page, with its pictures as the page's files: served for as long as it runs.
struct OpenedBook {
  std::unique_ptr<PageBook> book;
  std::vector<WebFile> files;
};

std::vector<std::uint8_t> bundleBuffer;
std::string openFaults;
std::string openedTitle;

}  // namespace

// The page's entry: the same program as on the terminal; each run, the page's every start again
// included, makes its own screen, book, catalogue and state.
int main() {
  serveOnWeb(viewerProgram(), pageFiles());
  return 0;
}

extern "C" {

// Room for a book's bundle (viewer/page_book.h) of `size` bytes, which the page writes there for
// hintview_open_book.
EMSCRIPTEN_KEEPALIVE std::uint8_t* hintview_book_buffer(int size) {
  bundleBuffer.assign(static_cast<std::size_t>(size < 0 ? 0 : size), 0);
  return bundleBuffer.data();
}

// Reads the bundle in the book buffer by the book's reader. A good book is served at once, a run in
// progress ending for it (web_platform.h), and the text returned is empty; a broken one changes
// nothing, and the text is its faults, one a line, as --check gives them.
EMSCRIPTEN_KEEPALIVE const char* hintview_open_book() {
  const auto bundle = decodePageBundle(bundleBuffer);
  bundleBuffer = {};
  if (!bundle) {
    openFaults = "The book could not be read from the page's data: it is not a whole bundle of files.\n";
    return openFaults.c_str();
  }
  PageBookReading reading = readPageBook(*bundle);
  openFaults = book_source::listedFaults(reading.faults, reading.faultCount, bundle->front().name);
  if (reading.book == nullptr) return openFaults.c_str();

  auto opened = std::make_shared<OpenedBook>();
  opened->book = std::move(reading.book);
  for (const PageFile& picture : opened->book->pictures()) {
    opened->files.push_back({picture.name.c_str(), picture.bytes.data(), picture.bytes.size()});
  }
  openedTitle = pageTitleOf(opened->book->viewerBook().items.front());
  serveOnWeb(viewerProgram(opened->book->viewerBook()), opened->files, opened);
  return openFaults.c_str();
}

// The page's title for the book hintview_open_book served last, in UTF-8, as a written page has it.
EMSCRIPTEN_KEEPALIVE const char* hintview_book_title() { return openedTitle.c_str(); }
}
