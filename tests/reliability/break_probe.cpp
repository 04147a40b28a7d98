// A small program on the real terminal: it prints a line, sends itself the break key while it prints
// (between two outputs, with no wait for a key in between), and prints a second line, whose break test
// must end it. Were the break missed, the second line would show and the program would wait for a key.
#include <signal.h>

#include "screen/terminal/terminal_platform.h"
#include "screen/text_screen.h"

namespace {

void breakWhilePrinting() {
  printText("printing");
  endLine();
  raise(SIGINT);
  printText("missed the break");
  endLine();
  readLine("> ");
}

}  // namespace

int main() { return runOnTerminal(&breakWhilePrinting).exitCode; }
