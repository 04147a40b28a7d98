// A small program on the real terminal for the end-to-end tests: it drives the text screen's own
// operations in a few ways, picked by its first argument, so that each way into and out of the
// terminal can be watched from a pseudo-terminal.
//
//   lines          prompts "> " and shows each line typed as hex bytes; a line "q" ends it
//   keys           shows each key as "key CC SS" (character code, scan code); "q" ends it
//   picture FILE   shows the screen-image FILE until a key is pressed, then ends
//   bell           rings the bell, then runs as "lines"
//   scroll N       prints N numbered lines, then runs as "lines"
//   fail           writes a line, then makes the failure report for failure 53
//   throw          writes a line, shows it, then lets an unexpected exception out
//   crash          writes a line, shows it, then aborts
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen/screen_helpers.h"
#include "screen/screen_image_file.h"
#include "screen/terminal/terminal_platform.h"
#include "screen/text_screen.h"

namespace {

std::vector<std::string> arguments;

std::string hex(std::string_view bytes) {
  std::string out;
  char buffer[4];
  for (const char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned char>(c));
    if (!out.empty()) out += ' ';
    out += buffer;
  }
  return out;
}

[[noreturn]] void echoLines() {
  for (;;) {
    const std::string line = readLine("> ");
    setColour(7);
    printText('[' + hex(line) + ']');
    endLine();
    if (line == "q") endProgram();
  }
}

[[noreturn]] void echoKeys() {
  printText("keys:");
  endLine();
  for (;;) {
    std::string key = pollKey();
    if (key.empty()) {
      updateDisplay();
      sleepUntilKey();
      continue;
    }
    std::string shown = key;
    if (shown.size() == 1) shown += '\0';
    printText("key " + hex(shown));
    endLine();
    if (key == "q") endProgram();
  }
}

void run() {
  const std::string mode = arguments.empty() ? "lines" : arguments[0];
  const std::string parameter = arguments.size() > 1 ? arguments[1] : "";
  clearScreen();
  if (mode == "keys") echoKeys();
  if (mode == "picture") {
    loadScreenImage(parameter);
    waitKey();
    endProgram();
  }
  if (mode == "bell") printText("\a");
  if (mode == "scroll") {
    for (int line = 1; line <= std::stoi(parameter); ++line) {
      printText("line " + std::to_string(line));
      endLine();
    }
  }
  if (mode == "fail") {
    printText("about to fail");
    reportFailure(kFailureFileNotFound);
  }
  if (mode == "throw") {
    printText("about to throw");
    updateDisplay();
    throw std::runtime_error("the probe threw");
  }
  if (mode == "crash") {
    printText("about to crash");
    updateDisplay();
    std::abort();
  }
  echoLines();
}

}  // namespace

int main(int argc, char** argv) {
  arguments.assign(argv + 1, argv + argc);
  TerminalOptions options;
  options.programName = "terminal_probe";
  return runOnTerminal(&run, options).exitCode;
}
