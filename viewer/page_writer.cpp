#include "viewer/page_writer.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "book/book_source.h"
#include "screen/memory_platform.h"
#include "screen/terminal/posix_files.h"
#include "screen/terminal/printable.h"
#include "tools/first_screen.h"
#include "tools/tool_files.h"
#include "viewer/book_check.h"
#include "viewer/page_book.h"

namespace {

// A sentence of the program's on standard error.
std::string sentence(const std::string& text) { return "hintview: " + text + "."; }

// The template's two slots: the text between each opening and the end of its element is replaced.
constexpr std::string_view kBookSlot = R"(<script id="book" type="application/octet-stream">)";
constexpr std::string_view kFirstScreenSlot = R"(<script id="first-screen" type="application/json">)";
constexpr std::string_view kSlotEnd = "</script>";
// The page's title, which names the book in a browser's tab and bookmarks.
constexpr std::string_view kTitleOpening = "<title>";
constexpr std::string_view kTitleEnd = "</title>";
// A page far larger than the built one is none: a guard before it is read whole.
constexpr std::uintmax_t kMaxTemplateBytes = 64 * 1024 * 1024;

// `page` with the content of the element that `opening` begins replaced by `content`; none when the
// page has no such element.
std::optional<std::string> replaceSlot(std::string page, std::string_view opening, std::string_view content,
                                       std::string_view closing = kSlotEnd) {
  const std::size_t start = page.find(opening);
  if (start == std::string::npos) return std::nullopt;
  const std::size_t from = start + opening.size();
  const std::size_t end = page.find(closing, from);
  if (end == std::string::npos) return std::nullopt;
  page.replace(from, end - from, content);
  return page;
}

// A picture read whole, kept for the page as the check reads it.
class PictureFiles {
 public:
  FileFailure read(const std::string& path, std::vector<std::uint8_t>& bytes) {
    struct stat status {};
    const std::size_t size = ::stat(path.c_str(), &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
    bytes.resize(std::min<std::size_t>(size, kMaxBookBytes));
    const FileRead read = readPosixFile(path, bytes, [] {});
    bytes.resize(read.size);
    if (read.failure == FileFailure::kNone) files_[path] = bytes;
    return read.failure;
  }

  const std::vector<std::uint8_t>& bytes(const std::string& path) const { return files_.at(path); }

 private:
  std::map<std::string, std::vector<std::uint8_t>> files_;
};

// The book's title (code page 437) as the text of the page's title element.
std::string titleText(std::string_view title) {
  std::string text;
  for (const char character : pageTitleOf(title)) {
    switch (character) {
      case '&': text += "&amp;"; break;
      case '<': text += "&lt;"; break;
      case '>': text += "&gt;"; break;
      default: text += character;
    }
  }
  return text;
}

// A checked book's part of the page: its bundle in base64, its first screen and its title; or the line
// for standard error that says why there is none (empty once the book's faults are printed there).
struct PageContent {
  std::string bundle;
  std::string firstScreen;
  std::string fault;
  std::string title;
  std::vector<std::string> sources;  // the files read: the book and its pictures
};

PageContent noContent(std::string fault) {
  PageContent content;
  content.fault = std::move(fault);
  return content;
}

PageContent pageContent(const std::string& bookName) {
  const BookFile file = readBookFile(bookName);
  if (!file.refusal.empty()) return noContent(file.refusal);
  const book_source::Reading reading = book_source::readBookSource(file.source);
  PictureFiles pictures;
  const BookCheck check = checkReading(bookName, reading, [&](const std::string& path, std::vector<std::uint8_t>& bytes) {
    return pictures.read(path, bytes);
  });
  if (check.faultCount != 0) {
    printFaults(bookName, check);
    return {};
  }

  // The bundle the page will hold: the source as read, then each picture under the name the book
  // gives it; the checked book, with those pictures, gives the page its first screen.
  std::vector<PageFile> bundle{{std::filesystem::path(bookName).filename().string(),
                                std::vector<std::uint8_t>(file.source.begin(), file.source.end())}};
  for (const book_source::PictureName& picture : reading.book.pictures) {
    bundle.push_back({picture.name, pictures.bytes(picturePath(bookName, picture.name))});
  }
  const PageBook book(reading.book, std::vector<PageFile>(bundle.begin() + 1, bundle.end()));
  MemoryPlatform platform;
  for (const PageFile& picture : book.pictures()) platform.holdFile(picture.name, picture.bytes);
  FirstScreen first = firstScreen(platform, book.viewerBook());
  if (first.json.empty()) {
    return noContent(sentence("the book " + printable(bookName) + " has no first screen: " + first.fault));
  }
  while (first.json.ends_with('\n')) first.json.pop_back();
  const std::string encoded = encodePageBundle(bundle);
  PageContent content;
  content.bundle = base64Text(std::span(reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size()));
  content.firstScreen = std::move(first.json);
  content.title = titleText(reading.book.title);
  content.sources.push_back(bookName);
  for (const book_source::PictureName& picture : reading.book.pictures) {
    content.sources.push_back(picturePath(bookName, picture.name));
  }
  return content;
}

// The installed template, found from the program's own place, as the install laid them out.
std::string installedTemplate() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  return (program.parent_path() / HINTVIEW_PAGE_TEMPLATE_FROM_PROGRAM).lexically_normal().string();
}

// The template's text, or the line for standard error that says why there is none.
struct Template {
  std::optional<std::string> page;
  std::string fault;
};

Template readTemplate(const std::string& given) {
  const std::string path = given.empty() ? installedTemplate() : given;
  struct stat status {};
  if (path.empty() || ::stat(path.c_str(), &status) != 0) {
    if (!given.empty()) return {{}, sentence("the page template " + printable(path) + " was not found")};
    return {{}, sentence("this hintview has no page template to write a page from: it was built and installed "
                         "without its web page (tools/build-web before the install)")};
  }
  if (!S_ISREG(status.st_mode) || static_cast<std::uintmax_t>(status.st_size) > kMaxTemplateBytes) {
    return {{}, sentence("the page template " + printable(path) + " is not a page of this hintview")};
  }
  std::optional<std::string> page = tool_files::readWholeFile(path);
  if (!page) return {{}, sentence("the page template " + printable(path) + " could not be read")};
  return {std::move(page), {}};
}

// The file of `sources` that `output` names too, if any: a page written there would take its place.
std::optional<std::string> sourceAt(const std::string& output, const std::vector<std::string>& sources) {
  for (const std::string& source : sources) {
    std::error_code failed;
    if (std::filesystem::equivalent(output, source, failed) && !failed) return source;
  }
  return std::nullopt;
}

int failWith(const std::string& line) {
  if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
  return 1;
}

}  // namespace

int writePageFile(const std::string& bookName, const std::string& output, const std::string& templatePath) {
  const PageContent content = pageContent(bookName);
  if (content.bundle.empty()) return failWith(content.fault);
  const Template read = readTemplate(templatePath);
  if (!read.page) return failWith(read.fault);
  std::vector<std::string> sources = content.sources;
  sources.push_back(templatePath.empty() ? installedTemplate() : templatePath);
  if (const auto source = sourceAt(output, sources)) {
    return failWith(sentence("the page " + printable(output) + " would be written over " + printable(*source) +
                             ", which it is made from; name another file after -o"));
  }
  std::optional<std::string> page = replaceSlot(*read.page, kFirstScreenSlot, content.firstScreen);
  if (page) page = replaceSlot(std::move(*page), kBookSlot, content.bundle);
  if (!page) return failWith(sentence("the page template has no place for a book: it is not a page of this hintview"));
  if (auto titled = replaceSlot(*page, kTitleOpening, content.title, kTitleEnd)) page = std::move(titled);
  if (!tool_files::writeWholeFile(output, *page)) {
    return failWith(sentence("the page " + printable(output) + " could not be written (its folder is missing, may "
                             "not be written to, or the disk is full)"));
  }
  return 0;
}

int writePageCommand(std::span<char* const> arguments) {
  std::string book, output, templatePath;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const bool valued = i + 1 < arguments.size();
    if (argument == "-o" && valued && output.empty()) {
      output = arguments[++i];
    } else if (argument == "--template" && valued && templatePath.empty()) {
      templatePath = arguments[++i];
    } else if (!argument.starts_with('-') && book.empty()) {
      book = argument;
    } else {
      book.clear();
      break;
    }
  }
  if (book.empty() || output.empty()) {
    std::fprintf(stderr, "hintview: --write-page takes one book file and -o with the page to write "
                         "(--write-page FILE -o OUT.html); try 'hintview --help'\n");
    return 2;
  }
  return writePageFile(book, output, templatePath);
}
