// What terminfo says about the terminal on standard output: the capability strings the renderer
// uses and the escape sequences of the keys the decoder knows, with the 24-bit colour that COLORTERM
// announces. Read once, at the start.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screen/terminal/key_decoder.h"
#include "screen/terminal/terminal_renderer.h"

struct TerminalDescription {
  TerminalCapabilities capabilities;
  std::vector<KeySequence> keys;  // terminfo's first, then the common forms
  int rows = 0;                   // terminfo's size, for a terminal that does not tell its own
  int columns = 0;
};

// The description of the terminal that $TERM names, for the terminal on `fd`; none, with `problem`
// set to one sentence and what to try, when terminfo does not know it or it cannot place the cursor.
std::optional<TerminalDescription> describeTerminal(int fd, std::string& problem);
