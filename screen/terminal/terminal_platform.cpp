#include "screen/terminal/terminal_platform.h"

#include <langinfo.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "screen/terminal/escape_wait.h"
#include "screen/terminal/first_contact.h"
#include "screen/terminal/key_decoder.h"
#include "screen/terminal/posix_files.h"
#include "screen/terminal/terminal_description.h"
#include "screen/terminal/terminal_renderer.h"
#include "screen/terminal/terminal_session.h"
#include "screen/run_program.h"
#include "screen/text_screen.h"

namespace {

// A deadline that has passed before it is set: the input is looked at, not waited for.
constexpr Platform::Clock::time_point kLookOnly = Platform::Clock::time_point::min();

// SIGTERM, SIGHUP or SIGQUIT, or the input's end, carried out of the program to where the terminal is
// restored.
struct TerminalSignalled {
  int signal;
};

// Its display's release is one of the session's undos, so that the session's restore is the one way
// out: the last screen stays in view, the cursor where the shell's prompt is to come. The platform does
// not outlive that restore, which it runs itself at the latest when it goes.
class TerminalPlatform final : public Platform {
 public:
  TerminalPlatform(const TerminalDescription& description, TextEncoding encoding, TerminalSession& session)
      : session_(session),
        renderer_(description.capabilities, encoding),
        decoder_(description.keys, session.eraseCharacter(), encoding == TextEncoding::kUtf8),
        fallbackRows_(description.rows),
        fallbackColumns_(description.columns) {
    updateSize();
    armEmergencyReset(kScreenRows + 1);
    session_.addUndo([this] { releaseDisplay(); });
  }
  ~TerminalPlatform() override { session_.restore(); }
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  void present(const ScreenUpdate& update) override {
    last_ = update.cells;
    lastRow_ = update.cursorRow;
    lastColumn_ = update.cursorColumn;
    lastCursorVisible_ = update.cursorVisible;
    presented_ = true;
    if (tooSmall()) {
      if (!noticeShown_) showNotice();
      if (bellPending_) queueOutput(renderer_.renderBell());
      return;
    }
    updateBytes_.clear();  // its storage stays, so that an update allocates nothing
    renderer_.renderInto(updateBytes_, update, std::exchange(bellPending_, false));
    queueOutput(updateBytes_);
    armEmergencyReset(promptRow());
  }

  // The input is looked at only when no key could be handed out without it.
  void pollInput() override {
    if (keys_.empty() || tooSmall()) pump(true, kLookOnly);
  }

  // While the notice stands in for the screen, keys wait unseen and none is handed out.
  std::optional<Key> takeKey() override {
    if (keys_.empty() || tooSmall()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }

  void sleepUntilKey() override {
    while ((keys_.empty() || tooSmall()) && !break_) pump(true, std::nullopt);
  }

  // Where a signal stops the process, it stops here; where one ends it, it ends from here.
  void takePendingSignals() override {
    NotedSignals noted = session_.noted();
    break_ = break_ || noted.interrupt;
    if (noted.terminate != 0) throw TerminalSignalled{noted.terminate};
    if (noted.stop) {
      suspend();
      noted.resumed = true;
    }
    if (noted.resumed) session_.reenterProgramModes();
    if (noted.resumed || noted.resized) {
      updateSize();
      repaint();
    }
  }

  bool breakNoted() const override { return break_; }

  void discardKeys() override {
    pump(true, kLookOnly);
    keys_.clear();
  }

  void bell() override { bellPending_ = true; }

  Clock::time_point now() override { return Clock::now(); }

  void sleepUntil(Clock::time_point when) override {
    if (bellPending_) queueOutput(renderer_.renderBell());  // the bell sounds at the start of the wait for it
    bellPending_ = false;
    while (Clock::now() < when) pump(tooSmall(), when);  // keys typed at the notice are dropped at once
  }

  // A signal that cuts the reading short is taken as at a wait: one that ends the program ends it.
  FileRead readFile(const std::string& name, std::span<std::uint8_t> buffer) override {
    return readPosixFile(name, buffer, [this] { takePendingSignals(); });
  }

 private:
  // Leaves the last screen (or the notice) in view and the cursor where the shell's prompt is to come;
  // what is held goes out with it.
  void releaseDisplay() {
    if (presented_ && !tooSmall()) {
      queueOutput(renderer_.renderRelease(promptRow()));
    } else if (noticeShown_) {
      queueOutput(renderer_.renderRelease(noticeRows_ + 1));
    }
    session_.writeHeld();
  }

  void pump(bool watchInput, std::optional<Clock::time_point> deadline) {
    const auto escapeDeadline = escapeWait_.deadline();
    if (escapeDeadline && (!deadline || *escapeDeadline < *deadline)) deadline = escapeDeadline;
    session_.writeHeld();
    const bool inputWaiting = session_.wait(watchInput, timeoutUntil(deadline));
    takePendingSignals();
    if (inputWaiting) readInput();
    if (escapeWait_.deadline() && escapeWait_.ranOut(Clock::now())) {
      std::vector<Key> keys;
      decoder_.escapeTimedOut(keys);
      keys_.insert(keys_.end(), keys.begin(), keys.end());
    }
  }

  // The clock is read only for a real deadline: a key's path reads none.
  static std::optional<std::chrono::nanoseconds> timeoutUntil(std::optional<Clock::time_point> deadline) {
    if (!deadline) return std::nullopt;
    if (*deadline == kLookOnly) return std::chrono::nanoseconds(0);
    return *deadline - Clock::now();
  }

  void readInput() {
    const std::optional<std::string> bytes = session_.readAvailable();
    if (!bytes) throw TerminalSignalled{SIGHUP};  // the terminal is gone, as after a hang-up
    readKeys_.clear();
    decoder_.feed({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, readKeys_);
    if (!tooSmall()) keys_.insert(keys_.end(), readKeys_.begin(), readKeys_.end());  // none acts on an unseen screen
    // The clock is read only where an escape waits for the rest of its sequence.
    const bool escapePending = decoder_.escapePending();
    const bool bytesCame = !bytes->empty();
    escapeWait_.afterRead(bytesCame, escapePending, escapePending && bytesCame ? Clock::now() : Clock::time_point{});
  }

  void suspend() {
    if (presented_ && !tooSmall()) queueOutput(renderer_.renderRelease(promptRow()));
    session_.writeHeld();
    session_.suspend();
    NotedSignals resumed = session_.noted();  // takes the SIGCONT that continued the process
    break_ = break_ || resumed.interrupt;
    if (resumed.terminate != 0) throw TerminalSignalled{resumed.terminate};
  }

  void repaint() {
    if (tooSmall()) {
      if (presented_) showNotice();
      return;
    }
    noticeShown_ = false;
    renderer_.invalidate();
    if (!presented_) return;
    queueOutput(renderer_.render({last_, lastRow_, lastColumn_, lastCursorVisible_, 0}));
    armEmergencyReset(promptRow());
  }

  void showNotice() {
    const std::vector<std::string> lines = sizeNoticeLines(rows_, columns_);
    noticeRows_ = static_cast<int>(lines.size());
    queueOutput(renderer_.renderSizeNotice(lines));
    noticeShown_ = true;
    armEmergencyReset(noticeRows_ + 1);
  }

  void updateSize() {
    const auto size = session_.size();
    rows_ = size ? size->first : (fallbackRows_ > 0 ? fallbackRows_ : kScreenRows);
    columns_ = size ? size->second : (fallbackColumns_ > 0 ? fallbackColumns_ : kScreenColumns);
    renderer_.setTerminalSize(rows_, columns_);
    emergencyRow_ = 0;  // the reset's bytes depend on the terminal's rows
  }

  // The reset a crash writes, leaving the cursor on `row`; asked for after every update, it is made
  // again only when the row has moved.
  void armEmergencyReset(int row) {
    if (row == emergencyRow_) return;
    session_.setEmergencyReset(renderer_.renderEmergencyRelease(row));
    emergencyRow_ = row;
  }

  // The row where the shell's prompt comes after the program, below all of the last screen.
  int promptRow() const { return shellPromptRow(last_, lastRow_, lastColumn_); }

  bool tooSmall() const { return rows_ < kScreenRows || columns_ < kScreenColumns; }

  // Output goes out at the next wait, or with the release, in one write however many pieces it was
  // made of: the terminal never sees half an update, and the program's last screen and the terminal
  // given back come together.
  void queueOutput(const std::string& bytes) { session_.hold(bytes); }

  TerminalSession& session_;
  TerminalRenderer renderer_;
  KeyDecoder decoder_;
  int fallbackRows_;
  int fallbackColumns_;
  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
  std::deque<Key> keys_;
  EscapeWait escapeWait_;
  bool break_ = false;
  bool bellPending_ = false;
  bool noticeShown_ = false;
  int noticeRows_ = 0;  // the lines of the notice in view
  int emergencyRow_ = 0;  // the row the emergency reset leaves the cursor on; 0 before it is set
  std::vector<Key> readKeys_;  // the keys of one read, kept so that a key's path allocates nothing
  std::string updateBytes_;    // the bytes of the last update, kept likewise
  bool presented_ = false;
  ScreenMemory last_{};
  int lastRow_ = 1;
  int lastColumn_ = 1;
  bool lastCursorVisible_ = false;
};

// The character set of the user's locale, as nl_langinfo(CODESET) names it. Where the locale's name
// (LC_ALL, then LC_CTYPE, then LANG, as setlocale takes them) says it, it is read from there: loading
// the locale would cost the start-up more system calls than the rest of it together, and a locale not
// installed on this machine still says what the terminal speaks. Only a name that leaves it unsaid
// ("de_DE") has the locale loaded, the character type alone, so that numbers keep the C way.
std::string localeCodeset() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    const std::string name(value);
    if (name == "C" || name == "POSIX") return "ANSI_X3.4-1968";
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) break;
    std::string plain;  // lower case, letters and digits only, as the C library compares them
    for (const char c : name.substr(dot + 1, name.find('@', dot) - dot - 1)) {
      if (std::isalnum(static_cast<unsigned char>(c))) plain.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (plain == "utf8") return "UTF-8";
    if (plain == "iso88591") return "ISO-8859-1";
    if (plain == "iso885915") return "ISO-8859-15";
    return plain;
  }
  std::setlocale(LC_CTYPE, "");
  return nl_langinfo(CODESET);
}

// The end of a run that could not start or stopped on a fault.
ProgramEnd failedRun() {
  ProgramEnd end;
  end.exitCode = 1;
  return end;
}

void complain(const TerminalOptions& options, const std::string& sentence) {
  if (options.programName.empty()) {
    std::fprintf(stderr, "%s\n", sentence.c_str());
  } else {
    std::fprintf(stderr, "%s: %s\n", options.programName.c_str(), sentence.c_str());
  }
}

}  // namespace

ProgramEnd runOnTerminal(const Program& program, TerminalOptions options) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    complain(options, "standard input and output must be a terminal.");
    return failedRun();
  }
  const TextEncoding encoding = options.forceUtf8 ? TextEncoding::kUtf8 : encodingOfCodeset(localeCodeset());

  TerminalSession session(STDIN_FILENO, STDOUT_FILENO);
  session.takeSignals();
  std::string problem;
  const std::optional<TerminalDescription> description = describeTerminal(STDOUT_FILENO, problem);
  if (!description || !session.enterProgramModes()) {
    session.restore();
    complain(options, description ? "the terminal's modes cannot be read." : problem);
    return failedRun();
  }

  TerminalPlatform platform(*description, encoding, session);
  ProgramEnd end;
  int signalled = 0;
  std::optional<std::string> failure;
  try {
    end = runProgram(platform, program);
  } catch (const TerminalSignalled& signal) {
    signalled = signal.signal;
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "an exception of unknown type";
  }
  session.restore();  // the display released first, then the terminal's modes and the signals
  if (signalled != 0) raiseWithDefaultAction(signalled);
  if (failure) {
    complain(options, "the program stopped on an unexpected error (" + *failure + ").");
    end = failedRun();
  }
  return end;
}
