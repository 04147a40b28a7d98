/*
 * Decides whether a file can be shown as a hint book and turns the answer into fault lines in
 * order of place or a one-line summary. The source is loaded or refused first, then parsed, and
 * the reading's faults are merged with those found by looking at each picture through the reader
 * passed in. No state is kept between calls. Callers must test `refusal` before they use `source`,
 * since a refused file and an empty one both give an empty source.
 */
#include "viewer/book_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>

#include "book/book_source.h"
#include "screen/screen_image.h"
#include "screen/terminal/posix_files.h"
#include "screen/terminal/printable.h"

namespace {

struct PlacedFault {
  int line;
  int column;
  std::string message;
};

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A picture's fault, or none when it is a screen image.
std::optional<std::string> pictureFault(const std::string& path, const PictureReader& readPicture) {
  std::vector<std::uint8_t> bytes;
  if (const FileFailure failure = readPicture(path, bytes); failure != FileFailure::kNone) {
    return "picture " + printable(path) + " " + fileFailureSentence(failure);
  }
  if (!parseScreenImageHeader(bytes)) {
    return "picture " + printable(path) + " is not a screen image (it does not begin with the 7-byte header "
                                          "of a .bsv file)";
  }
  return std::nullopt;
}

}  // namespace

std::string fileFailureSentence(FileFailure failure) {
  switch (failure) {
    case FileFailure::kNone: return "was read";
    case FileFailure::kNotFound: return "was not found";
    case FileFailure::kFolderNotFound: return "was not found: a folder of its path is missing";
    case FileFailure::kDenied: return "may not be read: access denied";
    case FileFailure::kNotAFile: return "is not a regular file (a folder, a FIFO or a device)";
    case FileFailure::kTooManyOpen: return "could not be opened: too many files are open";
    case FileFailure::kDeviceFailure: return "could not be read: a device input/output error";
    // Leaves the switch for the general sentence below, which also answers a value outside the
    // enum. Without a default label, the compiler can warn when a new FileFailure has no case.
    case FileFailure::kOther: break;
  }
  return "could not be read";
}

// Joins by path rules: book "books/a.txt" with picture "p.bsv" gives "books/p.bsv", a book named
// without a folder gives "p.bsv", and an absolute picture name replaces the folder.
std::string picturePath(const std::string& bookName, const std::string& name) {
  return (std::filesystem::path(bookName).parent_path() / name).string();
}

BookCheck checkBook(const std::string& bookName, std::string_view source, const PictureReader& readPicture) {
  return checkReading(bookName, book_source::readBookSource(source), readPicture);
}

BookCheck checkReading(const std::string& bookName, const book_source::Reading& reading,
                       const PictureReader& readPicture) {
  std::vector<PlacedFault> faults;
  faults.reserve(reading.faults.size());
  for (const book_source::Fault& fault : reading.faults) faults.push_back({fault.line, fault.column, fault.message});
  std::size_t pictureFaults = 0;
  for (const book_source::PictureName& picture : reading.book.pictures) {
    if (auto fault = pictureFault(picturePath(bookName, picture.name), readPicture)) {
      faults.push_back({picture.line, picture.column, std::move(*fault)});
      ++pictureFaults;
    }
  }
  // Stable, so that faults at the same place stay in the order they were added, the reading's
  // before the pictures'.
  std::stable_sort(faults.begin(), faults.end(), [](const PlacedFault& a, const PlacedFault& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });

  BookCheck check;
  // Starts from the reading's own count, not the size of `faults`, because a reading may keep
  // fewer faults than it counted. With 300 counted, 100 kept and 2 bad pictures, the count is 302
  // and the list has 102 lines.
  check.faultCount = reading.faultCount + pictureFaults;
  const std::string name = printable(bookName);
  for (const PlacedFault& fault : faults) {
    check.faults.push_back(name + ":" + std::to_string(fault.line) + ":" + std::to_string(fault.column) + ": " +
                           fault.message);
  }
  if (check.faultCount == 0) {
    const book_source::Book& book = reading.book;
    check.summary = name + ": " + plural(book.chapters.size(), "chapter", "chapters") + ", " +
                    plural(book.problemCount(), "problem", "problems") + ", " +
                    plural(book.pictures.size(), "picture", "pictures");
  }
  return check;
}

// Only the picture's header is read: it tells a screen image, and a picture's data of any length
// shows as far as it goes.
FileFailure readPictureHeader(const std::string& path, std::vector<std::uint8_t>& bytes) {
  bytes.resize(kScreenImageHeaderBytes);
  const FileRead read = readPosixFile(path, bytes, [] {});
  // Cuts the buffer to what was read, so that a file shorter than the header does not pass on the
  // zeros that resize filled in.
  bytes.resize(read.size);
  return read.failure;
}

namespace {

std::string refusal(const std::string& bookName, const std::string& sentence) {
  return printable(bookName) + " " + sentence + ".";
}

}  // namespace

BookFile readBookFile(const std::string& bookName) {
  struct stat status {};
  // A failed stat is passed over here: the size stays 0, the buffer below gets one byte, and the
  // read is left to report the cause.
  if (::stat(bookName.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) return {{}, refusal(bookName, fileFailureSentence(FileFailure::kNotAFile))};
    if (static_cast<std::uintmax_t>(status.st_size) > kMaxBookBytes) {
      return {{}, refusal(bookName, "is too large for a book: " + std::to_string(status.st_size) +
                                        " bytes, at most 16 MiB (" + std::to_string(kMaxBookBytes) + ")")};
    }
  }
  // One byte more than the file had, to see it grow past the limit while it is read.
  // Read into the string itself: a large book is not copied once more.
  BookFile file;
  file.source.resize(std::min<std::size_t>(static_cast<std::size_t>(status.st_size), kMaxBookBytes) + 1);
  const FileRead read = readPosixFile(
      bookName, std::span(reinterpret_cast<std::uint8_t*>(file.source.data()), file.source.size()), [] {});
  if (read.failure != FileFailure::kNone) return {{}, refusal(bookName, fileFailureSentence(read.failure))};
  // The spare byte was filled, so the file grew after stat: a 100-byte file gets room for 101, and
  // reading 101 refuses it.
  if (read.size > static_cast<std::size_t>(status.st_size)) {
    return {{}, refusal(bookName, "changed while it was read; check it again when it is written")};
  }
  // Drops the spare byte, which would otherwise reach the parser as a trailing zero.
  file.source.resize(read.size);
  return file;
}

void printFaults(const std::string& bookName, const BookCheck& check) {
  std::fputs(book_source::listedFaults(check.faults, check.faultCount, printable(bookName)).c_str(), stderr);
}

int checkBookFile(const std::string& bookName) {
  const BookFile file = readBookFile(bookName);
  if (!file.refusal.empty()) {
    std::fprintf(stderr, "%s\n", file.refusal.c_str());
    return 1;
  }
  const BookCheck check = checkBook(bookName, file.source, readPictureHeader);
  if (check.faultCount == 0) {
    std::printf("%s\n", check.summary.c_str());
    return 0;
  }
  printFaults(bookName, check);
  return 1;
}
