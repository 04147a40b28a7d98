#include "viewer/book_run.h"

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "book/book_source.h"
#include "screen/terminal/printable.h"
#include "viewer/book_check.h"
#include "viewer/picture_failure.h"
#include "viewer/program.h"

namespace {

// A checked book as the viewer reads it: the items it owns, and its pictures' files.
struct ReadBook {
  book_source::BookItems items;
  std::vector<std::string> pictures;
};

// The book, or nothing once its refusal or faults are on standard error. The source and its reading
// go before the run, so that a large book is held once while it is shown.
std::optional<ReadBook> readCheckedBook(const std::string& bookName) {
  const BookFile file = readBookFile(bookName);
  if (!file.refusal.empty()) {
    std::fprintf(stderr, "%s\n", file.refusal.c_str());
    return std::nullopt;
  }
  const book_source::Reading reading = book_source::readBookSource(file.source);
  const BookCheck check = checkReading(bookName, reading, readPictureHeader);
  if (check.faultCount != 0) {
    printFaults(bookName, check);
    return std::nullopt;
  }
  std::vector<std::string> pictures;
  for (const book_source::PictureName& picture : reading.book.pictures) {
    pictures.push_back(picturePath(bookName, picture.name));
  }
  return ReadBook{book_source::BookItems(reading.book), std::move(pictures)};
}

// A picture that passed the check and failed when shown was changed or taken away while the viewer
// ran, or the machine failed: the check tells which of the book's pictures are wrong now.
void explainPictureFailure(const std::string& programName, const std::string& bookName, const ProgramEnd& end) {
  std::string sentence = pictureFailure(end.failedFile, end.fileFailure);
  if (filesAreTheLikelyCause(end.fileFailure)) {
    sentence += "; the book " + printable(bookName) + " names it: check the book and its pictures with '" +
                programName + " --check " + printable(bookName) + "'";
  }
  std::fprintf(stderr, "%s: %s.\n", programName.c_str(), sentence.c_str());
}

}  // namespace

int runBookFile(const std::string& bookName, const TerminalOptions& options) {
  std::optional<ReadBook> book = readCheckedBook(bookName);
  if (!book) return 1;
  const ProgramEnd end = runOnTerminal(viewerProgram({book->items.view(), std::move(book->pictures)}), options);
  if (end.fileFailure != 0) explainPictureFailure(options.programName, bookName, end);
  return end.exitCode;
}
