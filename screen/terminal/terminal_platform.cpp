#include "screen/terminal/terminal_platform.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "screen/terminal/escape_wait.h"
#include "screen/terminal/key_decoder.h"
#include "screen/terminal/terminal_description.h"
#include "screen/terminal/terminal_renderer.h"
#include "screen/terminal/terminal_session.h"
#include "screen/text_screen.h"

namespace {

// The row of the notice's last line, below which the cursor goes when the program ends during it.
constexpr int kNoticeRows = 2;

// SIGTERM, SIGHUP or SIGQUIT, or the input's end, carried out of the program to where the terminal is
// restored.
struct TerminalSignalled {
  int signal;
};

class TerminalPlatform final : public Platform {
 public:
  TerminalPlatform(const TerminalDescription& description, bool utf8, TerminalSession& session)
      : session_(session),
        renderer_(description.capabilities, utf8),
        decoder_(description.keys, session.eraseCharacter(), utf8),
        fallbackRows_(description.rows),
        fallbackColumns_(description.columns) {
    updateSize();
    session_.setEmergencyReset(renderer_.renderEmergencyRelease(kScreenRows + 1));
  }

  void present(const ScreenUpdate& update) override {
    last_ = update.cells;
    lastRow_ = update.cursorRow;
    lastColumn_ = update.cursorColumn;
    lastCursorVisible_ = update.cursorVisible;
    presented_ = true;
    if (tooSmall()) {
      if (!noticeShown_) showNotice();
      if (bellPending_) show(expandBell());
      return;
    }
    show(renderer_.render(update, std::exchange(bellPending_, false)));
    session_.setEmergencyReset(renderer_.renderEmergencyRelease(promptRow()));
  }

  std::optional<Key> takeKey() override {
    if (keys_.empty()) pump(true, Clock::now());
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }

  void waitForKey() override {
    while (keys_.empty() && !break_) pump(true, std::nullopt);
  }

  bool breakNoted() override {
    handleSignals();
    return break_;
  }

  void discardKeys() override {
    pump(true, Clock::now());
    keys_.clear();
  }

  void bell() override { bellPending_ = true; }

  Clock::time_point now() override { return Clock::now(); }

  void sleepUntil(Clock::time_point when) override {
    if (bellPending_) show(expandBell());  // the bell sounds at the start of the wait for it
    bellPending_ = false;
    while (Clock::now() < when) pump(false, when);
  }

  // Leaves the last screen in view, the cursor where the shell's prompt is to come, and the terminal
  // as it was found.
  void release() {
    if (presented_ && !tooSmall()) {
      show(renderer_.renderRelease(promptRow()));
    } else if (noticeShown_) {
      show(renderer_.renderRelease(kNoticeRows + 1));
    }
    session_.writeHeld();
    session_.restore();
  }

 private:
  void pump(bool watchInput, std::optional<Clock::time_point> deadline) {
    const auto escapeDeadline = escapeWait_.deadline();
    if (escapeDeadline && (!deadline || *escapeDeadline < *deadline)) deadline = escapeDeadline;
    session_.writeHeld();
    const bool inputWaiting = session_.wait(watchInput, deadline);
    handleSignals();
    if (inputWaiting) readInput();
    if (escapeWait_.ranOut(Clock::now())) {
      std::vector<Key> keys;
      decoder_.escapeTimedOut(keys);
      keys_.insert(keys_.end(), keys.begin(), keys.end());
    }
  }

  void readInput() {
    const std::optional<std::string> bytes = session_.readAvailable();
    if (!bytes) throw TerminalSignalled{SIGHUP};  // the terminal is gone, as after a hang-up
    std::vector<Key> keys;
    decoder_.feed({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, keys);
    keys_.insert(keys_.end(), keys.begin(), keys.end());
    escapeWait_.afterRead(!bytes->empty(), decoder_.escapePending(), Clock::now());
  }

  void handleSignals() {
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

  void suspend() {
    if (presented_ && !tooSmall()) show(renderer_.renderRelease(promptRow()));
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
    if (presented_) show(renderer_.render({last_, lastRow_, lastColumn_, lastCursorVisible_, 0}));
  }

  void showNotice() {
    show(renderer_.renderSizeNotice());
    noticeShown_ = true;
  }

  void updateSize() {
    const auto size = session_.size();
    rows_ = size ? size->first : (fallbackRows_ > 0 ? fallbackRows_ : kScreenRows);
    columns_ = size ? size->second : (fallbackColumns_ > 0 ? fallbackColumns_ : kScreenColumns);
    renderer_.setTerminalSize(rows_, columns_);
  }

  // The row where the shell's prompt comes after the program: the cursor's own when it stands in
  // column 1, else the next.
  int promptRow() const { return lastColumn_ == 1 ? lastRow_ : lastRow_ + 1; }

  bool tooSmall() const { return rows_ < kScreenRows || columns_ < kScreenColumns; }

  std::string expandBell() const { return renderer_.renderBell(); }

  // What is shown goes out at the next wait, or with the release, in one write however many pieces
  // it was made of: the terminal never sees half an update, and the program's last screen and the
  // terminal given back come together.
  void show(const std::string& bytes) const { session_.hold(bytes); }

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
  bool presented_ = false;
  ScreenMemory last_{};
  int lastRow_ = 1;
  int lastColumn_ = 1;
  bool lastCursorVisible_ = false;
};

constexpr const char* kProgramName = "hintview";

void complain(const std::string& sentence) {
  std::fprintf(stderr, "%s: %s\n", kProgramName, sentence.c_str());
}

}  // namespace

int runOnTerminal(void (*program)()) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    complain("standard input and output must be a terminal.");
    return 1;
  }
  // Only the character type: numbers must keep being read and written the C way.
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  TerminalSession session(STDIN_FILENO, STDOUT_FILENO);
  session.takeSignals();
  std::string problem;
  const std::optional<TerminalDescription> description = describeTerminal(STDOUT_FILENO, problem);
  if (!description || !session.enterProgramModes()) {
    session.restore();
    complain(description ? "the terminal's modes cannot be read." : problem);
    return 1;
  }

  TerminalPlatform platform(*description, utf8, session);
  resetTextScreen(platform);
  int status = 0;
  int signalled = 0;
  std::optional<std::string> failure;
  try {
    program();
    updateDisplay();
  } catch (const ProgramEnd& end) {
    status = end.exitCode;
  } catch (const TerminalSignalled& signal) {
    signalled = signal.signal;
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "an exception of unknown type";
  }
  platform.release();
  if (signalled != 0) raiseWithDefaultAction(signalled);
  if (failure) {
    complain("the program stopped on an unexpected error (" + *failure + ").");
    status = 1;
  }
  return status;
}
