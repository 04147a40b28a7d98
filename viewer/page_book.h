// A book the web page shows in place of its built-in one: the book's source and its pictures, carried
// as one bundle of named files (a written page's book slot, a book opened in the page), read by the
// book's reader (book/book_source.h) into a book the viewer runs on.
//
// The bundle, as bytes: for each file, its name's length, the name (UTF-8), its data's length and the
// data, each length 4 bytes, least significant first. The first file is the book's source; its name
// is the book's file name, which its faults start with. The others are files the book's pictures are
// found among: a picture is the file of its name as the book gives it, or else the one of its last
// part (a file chooser gives names without folders).
//
// Everything here is pure: bytes in, a book or its faults out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_source.h"
#include "viewer/viewer_state.h"

struct PageFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::string encodePageBundle(std::span<const PageFile> files);
// The files, or none when the bytes are not a whole bundle of at least the book.
std::optional<std::vector<PageFile>> decodePageBundle(std::span<const std::uint8_t> bundle);

// A book read whole: its items, and the pictures it shows under the names the viewer asks for. It is
// not moved once made, since the viewer's book points into it.
class PageBook {
 public:
  PageBook(const book_source::Book& book, std::vector<PageFile> pictures);
  PageBook(const PageBook&) = delete;
  PageBook& operator=(const PageBook&) = delete;

  // The run's book; valid for as long as this lives.
  const ViewerBook& viewerBook() const { return viewerBook_; }
  // The pictures, each under the name the book gives it.
  std::span<const PageFile> pictures() const { return pictures_; }

 private:
  book_source::BookItems items_;
  std::vector<PageFile> pictures_;
  ViewerBook viewerBook_;
};

// The title of a page that shows the book whose title item (code page 437) is `title`, in UTF-8: what a
// browser's tab and bookmarks name, the same for a written page and for a book opened in one.
std::string pageTitleOf(std::string_view title);

struct PageBookReading {
  std::unique_ptr<PageBook> book;   // null when there are faults
  std::vector<std::string> faults;  // "NAME:LINE:COLUMN: message", the kept ones, in order of place
  std::size_t faultCount = 0;       // all of them
};

// The bundle's book read and its pictures looked for among the bundle's other files: each must be
// there and be a screen image.
PageBookReading readPageBook(std::span<const PageFile> bundle);
