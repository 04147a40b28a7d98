/*
 * Turns a bundle of named files into bytes and back, and builds a book the viewer can run on from
 * such files. Decoding walks the bytes field by field and gives up at the first one cut short.
 * Reading parses the first file as the book's source, matches each picture the source names to one
 * of the other files, and merges both kinds of fault into one list sorted by place. A book is made
 * only when nothing at all was faulty.
 */
#include "viewer/page_book.h"

#include <algorithm>
#include <utility>

#include "screen/cp437.h"
#include "screen/screen_image.h"

namespace {

// Least significant byte first: a length of 258 gives the bytes 2, 1, 0, 0.
void appendLength(std::string& out, std::size_t length) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((length >> shift) & 0xFF);
}

// Reads the bundle's fields in order; a field that runs past the end fails the whole.
class BundleReader {
 public:
  explicit BundleReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool atEnd() const { return at_ == bytes_.size(); }

  std::optional<std::span<const std::uint8_t>> field() {
    // Compares with what is left, which cannot wrap because at_ never passes the size; adding an
    // untrusted length to at_ could.
    if (bytes_.size() - at_ < 4) return std::nullopt;
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i) length |= std::size_t{bytes_[at_ + i]} << (8 * i);
    at_ += 4;
    if (bytes_.size() - at_ < length) return std::nullopt;
    const auto data = bytes_.subspan(at_, length);
    at_ += length;
    return data;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

std::string_view lastPart(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// The full name is tried against every file before the last part is: "maps/a.bsv" prefers a file
// of that name even if "a.bsv" comes earlier. The result points into `files`.
const PageFile* findPicture(std::span<const PageFile> files, std::string_view name) {
  for (const std::string_view wanted : {name, lastPart(name)}) {
    const auto found = std::find_if(files.begin(), files.end(), [&](const PageFile& file) { return file.name == wanted; });
    if (found != files.end()) return &*found;
  }
  return nullptr;
}

struct PlacedFault {
  int line;
  int column;
  std::string message;
};

}  // namespace

std::string encodePageBundle(std::span<const PageFile> files) {
  std::string out;
  for (const PageFile& file : files) {
    appendLength(out, file.name.size());
    out += file.name;
    appendLength(out, file.bytes.size());
    out.append(file.bytes.begin(), file.bytes.end());
  }
  return out;
}

std::optional<std::vector<PageFile>> decodePageBundle(std::span<const std::uint8_t> bundle) {
  BundleReader reader(bundle);
  std::vector<PageFile> files;
  while (!reader.atEnd()) {
    const auto name = reader.field();
    // A missing name leaves the data missing too, so one test covers both, and a name with no data
    // after it fails the bundle.
    const auto data = name ? reader.field() : std::nullopt;
    if (!data) return std::nullopt;
    files.push_back({std::string(name->begin(), name->end()), std::vector<std::uint8_t>(data->begin(), data->end())});
  }
  if (files.empty()) return std::nullopt;
  return files;
}

PageBook::PageBook(const book_source::Book& book, std::vector<PageFile> pictures)
    : items_(book), pictures_(std::move(pictures)), viewerBook_{items_.view(), {}} {
  // Taken from the member, since the parameter has been moved from by now.
  for (const PageFile& picture : pictures_) viewerBook_.pictures.push_back(picture.name);
}

PageBookReading readPageBook(std::span<const PageFile> bundle) {
  PageBookReading result;
  if (bundle.empty()) return result;
  const PageFile& source = bundle.front();
  const std::span<const PageFile> others = bundle.subspan(1);
  const book_source::Reading reading = book_source::readBookSource(
      std::string_view(reinterpret_cast<const char*>(source.bytes.data()), source.bytes.size()));

  std::vector<PlacedFault> faults;
  for (const book_source::Fault& fault : reading.faults) faults.push_back({fault.line, fault.column, fault.message});
  std::size_t pictureFaults = 0;
  std::vector<PageFile> pictures;
  for (const book_source::PictureName& picture : reading.book.pictures) {
    const PageFile* file = findPicture(others, picture.name);
    // The null test must come first, as the header check reads through `file`.
    const char* fault = file == nullptr                         ? " is not among the files given with the book"
                        : !parseScreenImageHeader(file->bytes) ? " is not a screen image (it does not begin with "
                                                                  "the 7-byte header of a .bsv file)"
                                                                : nullptr;
    if (fault != nullptr) {
      faults.push_back({picture.line, picture.column, "picture " + picture.name + fault});
      ++pictureFaults;
    } else {
      // Kept under the book's name for it, which differs from the file's when only the last part
      // matched.
      pictures.push_back({picture.name, file->bytes});
    }
  }
  // Stable, so at the same place the reader's faults stay ahead of the picture faults.
  std::stable_sort(faults.begin(), faults.end(), [](const PlacedFault& a, const PlacedFault& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  for (const PlacedFault& fault : faults) {
    result.faults.push_back(source.name + ":" + std::to_string(fault.line) + ":" + std::to_string(fault.column) +
                            ": " + fault.message);
  }
  // Starts from the reader's own count, not the list's size, because the list holds only the
  // faults it kept.
  result.faultCount = reading.faultCount + pictureFaults;
  if (result.faultCount == 0) result.book = std::make_unique<PageBook>(reading.book, std::move(pictures));
  return result;
}

std::string pageTitleOf(std::string_view title) {
  std::string text;
  // Through an unsigned byte, or codes from 128 up could become negative where char is signed.
  for (const char byte : title) text += cp437Utf8(static_cast<std::uint8_t>(byte));
  return text + ": hints (hintview)";
}
