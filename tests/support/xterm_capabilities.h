// An xterm's terminfo strings written out, so that tests and benchmarks of the renderer do not depend
// on the machine's terminfo database.
#pragma once

#include "screen/terminal/terminal_renderer.h"

#include <string_view>

// xterm's alternate character set: the VT100 line-drawing letters, each standing for itself.
inline constexpr std::string_view kXtermAlternateCharacters = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

inline TerminalCapabilities xtermCapabilities() {
  TerminalCapabilities caps;
  caps.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  caps.changeScrollRegion = "\x1b[%i%p1%d;%p2%dr";
  caps.scrollForward = std::string(1, '\n');
  caps.scrollForwardMany = "\x1b[%p1%dS";
  caps.clearScreen = "\x1b[H\x1b[2J";
  caps.setForeground = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  caps.setBackground = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  caps.bold = "\x1b[1m";
  caps.blink = "\x1b[5m";
  caps.resetAttributes = "\x1b(B\x1b[m";
  caps.cursorInvisible = "\x1b[?25l";
  caps.cursorNormal = "\x1b[?12l\x1b[?25h";
  caps.bell = std::string(1, '\x07');
  caps.alternateCharacters = kXtermAlternateCharacters;
  caps.enterAlternate = "\x1b(0";
  caps.exitAlternate = "\x1b(B";
  caps.colours = 256;
  caps.autoMargins = true;
  caps.newlineGlitch = true;
  return caps;
}
