#include "screen/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "screen/web/browser_keys.h"

namespace {

// The modifier bits of hintview_key, as web/page/keys.js sets them.
constexpr int kCtrlBit = 1, kAltBit = 2, kShiftBit = 4, kMetaBit = 8;

// The page's side (web/page/program.js puts these functions on Module.hintviewPage).
EM_JS(void, pagePresent, (const std::uint8_t* cells, int size, int row, int column, int visible), {
  Module.hintviewPage.present(HEAPU8.slice(cells, cells + size), row, column, visible != 0);
});
EM_JS(void, pageBell, (), { Module.hintviewPage.bell(); });
EM_JS(void, pageWake, (), { Module.hintviewPage.wake(); });
EM_JS(void, pageEnded, (int status), { Module.hintviewPage.ended(status); });
EM_ASYNC_JS(void, pageWaitForKey, (), { await Module.hintviewPage.waitForKey(); });

// A run ended because another program was served: the platform's own end, which only hintview_run
// catches.
struct RunReplaced {};

class WebPlatform final : public Platform {
 public:
  void present(const ScreenUpdate& update) override {
    pagePresent(update.cells.data(), kScreenBytes, update.cursorRow, update.cursorColumn,
                update.cursorVisible ? 1 : 0);
  }

  std::optional<Key> takeKey() override {
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }

  // Keys come in with the page's keydown events, which run only while the program waits: nothing
  // comes in that pollInput could take.
  void sleepUntilKey() override {
    while (keys_.empty() && !break_ && !replaced_) pageWaitForKey();
    if (replaced_) throw RunReplaced{};
  }

  void takePendingSignals() override {
    if (replaced_) throw RunReplaced{};
  }

  bool breakNoted() const override { return break_; }

  void discardKeys() override { keys_.clear(); }

  void bell() override { pageBell(); }

  Clock::time_point now() override { return Clock::now(); }

  // A timer runs for the length of the sleep only; keys typed meanwhile wait in the queue.
  void sleepUntil(Clock::time_point when) override {
    for (auto left = when - Clock::now(); left > Clock::duration::zero(); left = when - Clock::now()) {
      emscripten_sleep(static_cast<unsigned>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
      if (replaced_) throw RunReplaced{};
    }
  }

  // The page's own files are all it has; a name is looked for among them as it would be in the
  // current folder of a disk ("name", "./name" or "/name").
  FileRead readFile(const std::string& name, std::span<std::uint8_t> buffer) override;

  // True when the keystroke was the program's, so the page keeps it from the browser.
  bool keystroke(const BrowserKeyEvent& event) {
    const BrowserKeyOutcome outcome = browserKey(event);
    switch (outcome.kind) {
      case BrowserKeyKind::kBrowser: return false;
      case BrowserKeyKind::kSwallowed: return true;
      case BrowserKeyKind::kBreak: break_ = true; break;
      case BrowserKeyKind::kKey: keys_.push_back(outcome.key); break;
    }
    pageWake();
    return true;
  }

  // Another program was served: this run ends at its next wait, or now if it waits.
  void replace() {
    replaced_ = true;
    pageWake();
  }

 private:
  std::deque<Key> keys_;
  bool break_ = false;
  bool replaced_ = false;
};

struct Serving {
  Program program;
  std::span<const WebFile> files;
  std::shared_ptr<const void> owner;
};

Serving served;                  // what runs, and what a run in progress runs on
std::optional<Serving> next;     // served while a run lasted, for the next run
WebPlatform* activePlatform = nullptr;  // while a program runs

std::string_view withoutRoot(std::string_view path) {
  while (path.starts_with("/") || path.starts_with("./")) path.remove_prefix(path.front() == '/' ? 1 : 2);
  return path;
}

FileRead WebPlatform::readFile(const std::string& name, std::span<std::uint8_t> buffer) {
  const std::string_view wanted = withoutRoot(name);
  for (const WebFile& file : served.files) {
    if (wanted != file.name) continue;
    const std::size_t size = std::min(buffer.size(), file.size);
    std::copy_n(file.bytes, size, buffer.begin());
    return {FileFailure::kNone, size};
  }
  return {FileFailure::kNotFound, 0};
}

}  // namespace

void serveOnWeb(Program program, std::span<const WebFile> files, std::shared_ptr<const void> owner) {
  next = Serving{std::move(program), files, std::move(owner)};
  if (activePlatform != nullptr) activePlatform->replace();
}

// The page's calls into the program.
extern "C" {

// Room for a keystroke's two names, which the page writes there for hintview_key; null when they are
// longer than any key's names.
EMSCRIPTEN_KEEPALIVE char* hintview_key_names(int length) {
  static char names[256];
  return length >= 0 && length <= static_cast<int>(sizeof names) ? names : nullptr;
}

EMSCRIPTEN_KEEPALIVE int hintview_key(const char* key, const char* code, int modifiers) {
  if (activePlatform == nullptr) return 0;
  const BrowserKeyEvent event{key, code, (modifiers & kCtrlBit) != 0, (modifiers & kAltBit) != 0,
                              (modifiers & kShiftBit) != 0, (modifiers & kMetaBit) != 0};
  return activePlatform->keystroke(event) ? 1 : 0;
}

// Runs the program once, to its end; the page awaits it (the program's waits suspend it). 1 when the
// run ended because another program was served, which the page then starts; 0 after the program's own
// end, which the page has been told of.
EMSCRIPTEN_KEEPALIVE int hintview_run() {
  if (activePlatform != nullptr) return 0;
  if (next) {
    served = std::move(*next);
    next.reset();
  }
  if (!served.program) return 0;
  WebPlatform platform;
  activePlatform = &platform;
  int status = 1;
  bool replaced = false;
  try {
    status = runProgram(platform, served.program).exitCode;
  } catch (const RunReplaced&) {
    replaced = true;
  } catch (const std::exception& error) {
    emscripten_log(EM_LOG_ERROR, "hintview: %s", error.what());
  }
  activePlatform = nullptr;
  if (replaced) return 1;
  pageEnded(status);
  return 0;
}
}
