// hintview --check FILE: a book read by the book's reader (book/book_source.h) and its pictures looked
// at (present, regular files, screen images), without taking the terminal.
//
// checkBook is pure: it takes the book's bytes and a way to read a picture, and gives the faults in
// order of place, each as "FILE:LINE:COLUMN: message", or the one line of a good book's figures.
// checkBookFile is the edge: it refuses what cannot be a book before reading it (a folder, a FIFO, a
// device, a file over kMaxBookBytes), reads it, and prints the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_source.h"
#include "screen/platform.h"

inline constexpr std::size_t kMaxBookBytes = 16 * 1024 * 1024;

// A picture's bytes, or why they could not be read; `path` is the name joined to the book's folder.
using PictureReader = std::function<FileFailure(const std::string& path, std::vector<std::uint8_t>& bytes)>;

struct BookCheck {
  std::vector<std::string> faults;  // the kept ones, in order of place
  std::size_t faultCount = 0;       // all of them
  std::string summary;              // for a good book: "FILE: N chapters, M problems, K pictures"
};

// `bookName` is the book as the command line named it: the faults start with it, and the pictures
// are looked for in its folder.
BookCheck checkBook(const std::string& bookName, std::string_view source, const PictureReader& readPicture);
// The same for a source already read, whose book the caller goes on to use.
BookCheck checkReading(const std::string& bookName, const book_source::Reading& reading,
                       const PictureReader& readPicture);

// A picture's file as the program opens it: `name`, as the book gives it, in the book file's folder.
std::string picturePath(const std::string& bookName, const std::string& name);

// Reads only a picture's header, which tells a screen image (PictureReader).
FileFailure readPictureHeader(const std::string& path, std::vector<std::uint8_t>& bytes);

// A book file's bytes, or the one sentence that refuses it, its name first and ending in a full stop
// (empty when it was read).
struct BookFile {
  std::string source;
  std::string refusal;
};
// Refuses what cannot be a book before reading it (a folder, a FIFO, a device, a file over
// kMaxBookBytes), so that a FIFO is never waited on and a huge file never read.
BookFile readBookFile(const std::string& bookName);

// A book's faults on standard error: the first kListedFaults, then how many more.
void printFaults(const std::string& bookName, const BookCheck& check);

// The sentence that follows a file's name when it could not be read.
std::string fileFailureSentence(FileFailure failure);

// The whole of --check: faults (the first kListedFaults, then how many more) on standard error and
// status 1, or the summary on standard output and status 0.
int checkBookFile(const std::string& bookName);
