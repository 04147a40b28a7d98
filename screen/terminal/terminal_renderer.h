// The display half of the terminal: the bytes that bring a terminal from what it shows to what the
// emulated screen holds.
//
// The renderer keeps a shadow of the terminal's top-left 80x25 cells, its cursor, its attributes and
// whether its cursor shows, and produces for each update only the bytes of what changed. It is pure:
// the capability strings come in as a table (terminfo's, or a fixed one in tests) and the bytes go out
// as a string; writing them is the caller's business, and the caller must write every string it is
// given, in order, or call invalidate().
//
// What the shadow does not know (at the start, after a repaint of the whole terminal, after lines were
// scrolled in) is drawn in full. Cells are drawn as their code page 437 glyphs, so a cell byte never
// reaches the terminal raw: a cell holding 1Bh draws a glyph and cannot start an escape sequence.
// Without UTF-8, a glyph goes out as a Latin-1 letter (in a Latin-1 locale), else through the
// terminal's alternate character set where its description has a line-drawing character for it, else
// as an ASCII stand-in. Colours are the PC palette's exact ones (pc_palette.h) in a terminal that
// announced 24-bit colour, else the terminal's own sixteen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/platform.h"
#include "screen/terminal/prepared_capability.h"

// Terminfo's strings for what the renderer does, in terminfo's own notation (parameters as %p1%d,
// padding as $<n>); an empty string is a capability the terminal lacks.
struct TerminalCapabilities {
  // The cursor: cup, cuf, cr, cud1.
  std::string cursorAddress, cursorRightMany, carriageReturn, cursorDown;
  // Scrolling and erasing: csr, ind, indn; clear, el, ech.
  std::string changeScrollRegion, scrollForward, scrollForwardMany;
  std::string clearScreen, clearToLineEnd, eraseCharacters;
  // Colours: setaf, setab in the ANSI colour order; setf, setb in the PC's, used when setaf is missing.
  std::string setForeground, setBackground, setForegroundPc, setBackgroundPc;
  // Attributes: bold, blink, sgr0; the cursor's look: civis, cnorm; the bell: bel.
  std::string bold, blink, resetAttributes, cursorInvisible, cursorNormal, bell;
  // The line-drawing set. acsc: pairs of a VT100 line-drawing letter and the terminal's character for
  // it; smacs, rmacs enter and leave the set; enacs is sent once before the set is used.
  std::string alternateCharacters, enterAlternate, exitAlternate, enableAlternate;
  int colours = 0;               // colors
  bool autoMargins = false;      // am
  bool newlineGlitch = false;    // xenl: a write into the last column leaves the cursor there
  bool backColourErase = false;  // bce: erasing fills with the current background colour
  bool trueColour = false;       // 24-bit SGR colours, as COLORTERM announces them
};

// How glyphs are written: the locale's character set.
enum class TextEncoding { kUtf8, kLatin1, kLatin9, kAscii };

// The encoding of a locale whose nl_langinfo(CODESET) is `codeset`; kAscii for any set not named.
TextEncoding encodingOfCodeset(std::string_view codeset);

class TerminalRenderer {
 public:
  TerminalRenderer(TerminalCapabilities capabilities, TextEncoding encoding);
  // `utf8`: glyphs as UTF-8; otherwise as in an ASCII locale.
  TerminalRenderer(TerminalCapabilities capabilities, bool utf8)
      : TerminalRenderer(std::move(capabilities), utf8 ? TextEncoding::kUtf8 : TextEncoding::kAscii) {}

  // The size of the terminal, which may exceed 80x25; the screen stands at its top-left.
  void setTerminalSize(int rows, int columns);

  // The bytes that bring the terminal to `update`; `bell` rings the terminal's bell after them.
  std::string render(const ScreenUpdate& update, bool bell = false);
  // The same bytes appended to `out`, whose storage the caller may keep from one update to the next.
  void renderInto(std::string& out, const ScreenUpdate& update, bool bell = false);

  // Forget what the terminal shows; the next render clears the whole terminal and draws every cell.
  void invalidate();

  // The bytes of a terminal too small for the screen: it is cleared, its cursor hidden, and `lines`
  // written one a row from the top, as many as it has rows (first_contact.h words them).
  std::string renderSizeNotice(const std::vector<std::string>& lines);

  // The bytes that leave the terminal as the shell expects it: attributes reset, whole-terminal
  // scroll region, cursor shown on column 1 of `row` (counted from 1; a row below the terminal's
  // last line scrolls it up). The shadow is forgotten.
  std::string renderRelease(int row);

  // The terminal's bell alone.
  std::string renderBell() const { return prepared_.bell.expand(); }

  // The same for a fatal signal, prepared in advance, when nothing can be built any more: it leaves the
  // scroll region alone, which is only ever set within one write, and forgets nothing.
  std::string renderEmergencyRelease(int row) const;

 private:
  void scroll(int lines, std::string& out);
  void drawRow(const ScreenUpdate& update, int row, std::string& out);
  int blankRun(const ScreenUpdate& update, int row, int column) const;
  bool eraseBlanks(const ScreenUpdate& update, int row, int column, int length, std::string& out);
  bool erasesAlike(std::uint8_t attribute) const;
  void drawCell(int row, int column, std::uint8_t character, std::uint8_t attribute, std::string& out);
  void moveTo(int row, int column, std::string& out, bool forGlyph = false);
  enum class MoveKind { kAddress, kRight, kNextRow };
  struct Move {
    MoveKind kind;
    std::size_t length;
  };
  Move cheapestMove(int row, int column) const;
  void appendMove(const Move& move, int row, int column, std::string& out) const;
  void setAttribute(std::uint8_t attribute, std::string& out);
  void placeCursor(const ScreenUpdate& update, std::string& out);
  void forgetCursor();
  void resetScrollRegion(std::string& out) const;
  std::string cursorToRow(int row) const;
  bool isBottomRightCorner(int row, int column) const;
  bool brightAsBold() const;
  void selectCharacterSet(bool alternate, std::string& out);
  std::string leaveAlternate() const;

  static constexpr int kUnknown = -1;

  // A glyph's bytes (at most three: every glyph lies in the Basic Multilingual Plane), and whether
  // they are meant for the alternate character set; held in place, so that the table of all 256 takes
  // two kilobytes, not ten with a string each.
  struct Glyph {
    Glyph() = default;
    Glyph(std::string_view text, bool alternateSet);
    std::string_view bytes() const { return {data.data(), size}; }
    std::array<char, 3> data{};
    std::uint8_t size = 0;
    bool alternate = false;
  };

  static Glyph glyphFor(std::uint8_t character, TextEncoding encoding, const std::array<char, 128>& alternates);

  // The strings of caps_, each made ready once for the expansions of every update.
  struct PreparedCapabilities {
    explicit PreparedCapabilities(const TerminalCapabilities& caps);
    PreparedCapability cursorAddress, cursorRightMany, carriageReturn, cursorDown, changeScrollRegion,
        scrollForward, scrollForwardMany, clearScreen, clearToLineEnd, eraseCharacters, setForeground,
        setBackground, setForegroundPc, setBackgroundPc, bold, blink, resetAttributes, cursorInvisible,
        cursorNormal, bell, enterAlternate, exitAlternate, enableAlternate;
  };

  TerminalCapabilities caps_;
  PreparedCapabilities prepared_;
  std::array<Glyph, 256> glyphs_;
  bool usesAlternate_ = false;  // some glyph goes through the alternate character set
  int terminalRows_ = kScreenRows;
  int terminalColumns_ = kScreenColumns;
  bool cleared_ = false;              // the whole terminal was cleared since it was forgotten
  // The cells as the terminal shows them, laid out as the screen's, where their row is known: rows are
  // only ever forgotten whole, and an unknown row is drawn whole.
  ScreenMemory shadow_{};
  std::array<bool, kScreenRows> rowKnown_{};
  int cursorRow_ = kUnknown;          // 0-based position of the terminal's cursor
  int cursorColumn_ = kUnknown;
  bool wrapPending_ = false;             // the cursor is where the next glyph goes, not where it shows
  int attribute_ = kUnknown;    // the PC attribute the terminal writes with
  int cursorShown_ = kUnknown;  // 1 shown, 0 hidden
  int alternate_ = kUnknown;    // 1 the alternate character set is selected, 0 the normal one
};
