#include "screen/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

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
    while (keys_.empty() && !break_) pageWaitForKey();
  }

  bool breakNoted() const override { return break_; }

  void discardKeys() override { keys_.clear(); }

  void bell() override { pageBell(); }

  Clock::time_point now() override { return Clock::now(); }

  // A timer runs for the length of the sleep only; keys typed meanwhile wait in the queue.
  void sleepUntil(Clock::time_point when) override {
    for (auto left = when - Clock::now(); left > Clock::duration::zero(); left = when - Clock::now()) {
      emscripten_sleep(static_cast<unsigned>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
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

 private:
  std::deque<Key> keys_;
  bool break_ = false;
};

Program servedProgram = nullptr;
WebPlatform* activePlatform = nullptr;  // while a program runs
std::span<const WebFile> pageFiles;

std::string_view withoutRoot(std::string_view path) {
  while (path.starts_with("/") || path.starts_with("./")) path.remove_prefix(path.front() == '/' ? 1 : 2);
  return path;
}

FileRead WebPlatform::readFile(const std::string& name, std::span<std::uint8_t> buffer) {
  const std::string_view wanted = withoutRoot(name);
  for (const WebFile& file : pageFiles) {
    if (wanted != file.name) continue;
    const std::size_t size = std::min(buffer.size(), file.size);
    std::copy_n(file.bytes, size, buffer.begin());
    return {FileFailure::kNone, size};
  }
  return {FileFailure::kNotFound, 0};
}

}  // namespace

void serveOnWeb(Program program, std::span<const WebFile> files) {
  servedProgram = program;
  pageFiles = files;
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

// Runs the program once, to its end; the page awaits it (the program's waits suspend it).
EMSCRIPTEN_KEEPALIVE void hintview_run() {
  if (activePlatform != nullptr || servedProgram == nullptr) return;
  WebPlatform platform;
  activePlatform = &platform;
  int status = 1;
  try {
    status = runProgram(platform, servedProgram).exitCode;
  } catch (const std::exception& error) {
    emscripten_log(EM_LOG_ERROR, "hintview: %s", error.what());
  }
  pageEnded(status);
  activePlatform = nullptr;
}
}
