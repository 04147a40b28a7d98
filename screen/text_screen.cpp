#include "screen/text_screen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <span>
#include <cerrno>
#include <utility>
#include <variant>
#include <vector>

#include "screen/screen_image.h"

namespace {

TextScreen theScreen;

constexpr int kWindowBottom = 24;  // rows 1 to 24 scroll; row 25 stays
constexpr int kRowBytes = kScreenColumns * 2;
constexpr std::uint8_t kBlank = 0x20;
constexpr auto kBellLength = std::chrono::milliseconds(250);
constexpr std::size_t kLineLimit = 255;

constexpr char kBell = 0x07;
constexpr char kTab = 0x09;
constexpr char kLineFeed = 0x0A;
constexpr char kHome = 0x0B;
constexpr char kFormFeed = 0x0C;
constexpr char kReturn = 0x0D;
constexpr char kCursorRight = 0x1C;
constexpr char kCursorLeft = 0x1D;
constexpr char kCursorUp = 0x1E;
constexpr char kCursorDown = 0x1F;

TextScreen& s = theScreen;

std::size_t cellIndex(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kRowBytes + (column - 1) * 2);
}

void blankRow(int row) {
  for (int column = 1; column <= kScreenColumns; ++column) {
    s.memory[cellIndex(row, column)] = kBlank;
    s.memory[cellIndex(row, column) + 1] = s.attribute;
  }
}

void scrollWindow() {
  std::copy(s.memory.begin() + kRowBytes, s.memory.begin() + kWindowBottom * kRowBytes, s.memory.begin());
  blankRow(kWindowBottom);
  ++s.scrolledSinceUpdate;
}

// A line end, and the move past column 80: from the bottom of the window or from row 25 it scrolls.
void nextLine() {
  if (s.cursorRow >= kWindowBottom) {
    scrollWindow();
    s.cursorRow = kWindowBottom;
  } else {
    ++s.cursorRow;
  }
  s.cursorColumn = 1;
}

// A wrap that would scroll on the call's last byte waits for the next output (or is forgotten by
// moveCursor); meanwhile the cursor stays on the cell just written.
void putGlyph(std::uint8_t byte, bool lastOfCall) {
  const std::size_t at = cellIndex(s.cursorRow, s.cursorColumn);
  s.memory[at] = byte;
  s.memory[at + 1] = s.attribute;
  if (s.cursorColumn < kScreenColumns) {
    ++s.cursorColumn;
  } else if (s.cursorRow >= kWindowBottom && lastOfCall) {
    s.scrollPending = true;
  } else {
    nextLine();
  }
}

void tab(bool lastOfCall) {
  const int blanks = 8 - (s.cursorColumn - 1) % 8;
  for (int i = 1; i <= blanks; ++i) putGlyph(kBlank, lastOfCall && i == blanks);
}

void cursorRight() {
  if (s.cursorColumn < kScreenColumns) {
    ++s.cursorColumn;
  } else if (s.cursorRow < kWindowBottom) {
    ++s.cursorRow;
    s.cursorColumn = 1;
  }
}

void cursorLeft() {
  if (s.cursorColumn > 1) {
    --s.cursorColumn;
  } else if (s.cursorRow > 1) {
    --s.cursorRow;
    s.cursorColumn = kScreenColumns;
  }
}

void cursorUp() {
  if (s.cursorRow > 1) --s.cursorRow;
}

void cursorDown() {
  if (s.cursorRow < kWindowBottom) ++s.cursorRow;
}

void ringBell() {
  if (s.platform == nullptr) return;
  s.platform->bell();
  s.bellEnds = s.platform->now() + kBellLength;
}

void outputByte(char byte, bool lastOfCall) {
  switch (byte) {
    case kBell: ringBell(); break;
    case kTab: tab(lastOfCall); break;
    case kLineFeed:
    case kReturn: nextLine(); break;
    case kHome: s.cursorRow = 1; s.cursorColumn = 1; break;
    case kFormFeed: clearScreen(); break;
    case kCursorRight: cursorRight(); break;
    case kCursorLeft: cursorLeft(); break;
    case kCursorUp: cursorUp(); break;
    case kCursorDown: cursorDown(); break;
    default: putGlyph(static_cast<std::uint8_t>(byte), lastOfCall);
  }
}

// The common path of every output. One call is one unit for the delayed scroll.
void characterOutput(std::string_view bytes) {
  if (bytes.empty()) return;
  if (s.scrollPending) {
    s.scrollPending = false;
    nextLine();
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) outputByte(bytes[i], i + 1 == bytes.size());
}

void waitForBell() {
  if (s.platform != nullptr && s.platform->now() < s.bellEnds) s.platform->sleepUntil(s.bellEnds);
}

void breakTest() {
  if (s.platform == nullptr) return;
  s.platform->takePendingSignals();
  if (!s.platform->breakNoted()) return;
  s.platform->discardKeys();
  endProgram();
}

// Sign (blank or minus), digits, blank: the way the failure report writes its numbers.
std::string reportNumber(long long number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  return (number < 0 ? "-" : " ") + digits + " ";
}

Key awaitKey() {
  updateDisplay();
  for (;;) {
    breakTest();
    if (std::optional<Key> key = s.platform->takeKey()) return *key;
    waitForInput();
  }
}

void eraseLast(std::string& line) {
  line.pop_back();
  characterOutput("\x1D \x1D");
}

// --- Screen-image files ---

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

bool parentDirectoryExists(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  if (slash == std::string::npos) return true;  // the current directory
  const std::string parent = slash == 0 ? "/" : fileName.substr(0, slash);
  struct stat info {};
  return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int failureForError(int error, const std::string& fileName) {
  switch (error) {
    case ENOENT: return parentDirectoryExists(fileName) ? kFailureFileNotFound : kFailurePathNotFound;
    case ENOTDIR: return kFailurePathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return kFailureAccessDenied;
    case EMFILE:
    case ENFILE: return kFailureTooManyFiles;
    case EIO: return kFailureDeviceFailure;
    default: return kFailureOtherFile;
  }
}

// What a screen-image file held, or the failure number met on the way; read whole before anything
// of it is placed, so that it can be read ahead of its use.
struct ImageFile {
  int failure = 0;
  ScreenImageHeader header;
  std::vector<std::uint8_t> data;
};

// Reads until `buffer` holds the header and the data it asks for, or the file ends: a picture file
// comes in one read. The buffer is static, so that reading a file leaves the heap as it was. Gives
// the bytes read, or the errno of a failed read.
constexpr std::size_t kLongestImageFile = kScreenImageHeaderBytes + 0xFFFF;
std::variant<std::span<const std::uint8_t>, int> readImageBytes(int fd) {
  static std::array<std::uint8_t, kLongestImageFile> buffer;
  std::size_t got = 0;
  std::size_t wanted = buffer.size();
  while (got < wanted) {
    const ssize_t n = ::read(fd, buffer.data() + got, wanted - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    if (const auto header = parseScreenImageHeader({buffer.data(), got})) {
      wanted = kScreenImageHeaderBytes + header->length;
    }
  }
  return std::span<const std::uint8_t>(buffer.data(), std::min(got, wanted));
}

ImageFile readImageFile(const std::string& fileName) {
  ImageFile image;
  const FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    image.failure = failureForError(errno, fileName);
    return image;
  }
  const auto read = readImageBytes(file.get());
  if (const int* error = std::get_if<int>(&read)) {
    image.failure = failureForError(*error, fileName);
    return image;
  }
  const auto bytes = std::get<std::span<const std::uint8_t>>(read);
  const std::optional<ScreenImageHeader> header = parseScreenImageHeader(bytes);
  if (!header) {
    image.failure = kFailureNotScreenImage;
    return image;
  }
  image.header = *header;
  image.data.assign(bytes.begin() + kScreenImageHeaderBytes, bytes.end());
  return image;
}

// Files read ahead by preloadScreenImage, each until its load takes it.
std::vector<std::pair<std::string, ImageFile>> preloaded;

ImageFile takeImageFile(const std::string& fileName) {
  for (auto it = preloaded.begin(); it != preloaded.end(); ++it) {
    if (it->first != fileName) continue;
    ImageFile image = std::move(it->second);
    preloaded.erase(it);
    return image;
  }
  return readImageFile(fileName);
}

}  // namespace

TextScreen& textScreen() { return theScreen; }

void resetTextScreen(Platform& platform) {
  theScreen = TextScreen{};
  preloaded.clear();
  for (std::size_t i = 0; i < theScreen.memory.size(); i += 2) {
    theScreen.memory[i] = kBlank;
    theScreen.memory[i + 1] = theScreen.attribute;
  }
  theScreen.platform = &platform;
}

void clearScreen() {
  for (int row = 1; row <= kScreenRows; ++row) blankRow(row);
  s.cursorRow = 1;
  s.cursorColumn = 1;
  s.scrollPending = false;
}

void setColour(int foreground) {
  if (foreground < 0 || foreground > 31) reportFailure(kFailureBadArgument);
  const int blink = foreground >= 16 ? 0x80 : 0;
  s.attribute = static_cast<std::uint8_t>((s.attribute & 0x70) | blink | (foreground & 0x0F));
}

void setColour(int foreground, int background) {
  if (background < 0 || background > 15) reportFailure(kFailureBadArgument);
  setColour(foreground);
  s.attribute = static_cast<std::uint8_t>((s.attribute & 0x8F) | ((background % 8) << 4));
}

void moveCursor(int row, int column) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) {
    reportFailure(kFailureBadArgument);
  }
  s.cursorRow = row;
  s.cursorColumn = column;
  s.scrollPending = false;
}

void printText(std::string_view text) {
  breakTest();
  const bool fits = s.scrollPending || text.size() > kScreenColumns ||
                    s.cursorColumn + static_cast<int>(text.size()) - 1 <= kScreenColumns;
  if (!fits) characterOutput("\r");
  characterOutput(text);
}

void endLine() { characterOutput("\r"); }

void printNumberField(int number) {
  std::string field = std::to_string(number);
  if (field.size() < 4) field.insert(0, 4 - field.size(), ' ');
  printText(field + " ");
}

std::string readLine(std::string_view prompt) {
  characterOutput(prompt);
  s.cursorVisible = true;
  std::string line;
  for (;;) {
    const Key key = awaitKey();
    if (key.code == code::kEnter) break;
    if (key.code == code::kBackspace || key == extendedKey(scan::kLeft)) {
      if (!line.empty()) eraseLast(line);
    } else if (key.code == code::kEsc) {
      while (!line.empty()) eraseLast(line);
    } else if (line.size() < kLineLimit) {
      line.push_back(static_cast<char>(key.code));
      characterOutput(std::string_view(&line.back(), 1));
    }
  }
  s.cursorVisible = false;
  endLine();
  return line;
}

std::string pollKey() {
  breakTest();
  const std::optional<Key> key = s.platform->takeKey();
  if (!key) return {};
  if (key->code != 0) return std::string(1, static_cast<char>(key->code));
  return std::string{'\0', static_cast<char>(key->scan)};
}

std::string toUpper(std::string_view text) {
  static constexpr std::pair<std::uint8_t, std::uint8_t> kAccented[] = {
      {0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A}, {0x82, 0x90}, {0xA4, 0xA5}, {0x86, 0x8F}, {0x87, 0x80}};
  std::string upper(text);
  for (char& c : upper) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 'a' && byte <= 'z') c = static_cast<char>(byte - 0x20);
    for (const auto& [small, capital] : kAccented) {
      if (byte == small) c = static_cast<char>(capital);
    }
  }
  return upper;
}

void preloadScreenImage(const std::string& fileName) { preloaded.emplace_back(fileName, readImageFile(fileName)); }

void loadScreenImage(const std::string& fileName) {
  const ImageFile image = takeImageFile(fileName);
  if (image.failure != 0) reportFailure(image.failure);
  placeScreenImageData(image.header, image.data, s.memory);
}

void waitForInput() { s.platform->waitForKey(); }

void updateDisplay() {
  if (s.platform == nullptr) return;
  s.platform->present({s.memory, s.cursorRow, s.cursorColumn, s.cursorVisible, s.scrolledSinceUpdate});
  s.scrolledSinceUpdate = 0;
}

void endProgram() {
  waitForBell();
  s.cursorVisible = true;
  updateDisplay();
  throw ProgramEnd{0};
}

void reportFailure(int code, FailurePlace where) {
  waitForBell();
  s.attribute = 0x07;
  endLine();
  characterOutput("Erreur" + reportNumber(code) + " au cpt-pgm :" + reportNumber(where.line()));
  endProgram();
}
