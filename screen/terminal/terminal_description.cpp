/*
 * Turns TERM and its terminfo entry into a TerminalDescription, or into a sentence saying why that
 * cannot be done. describeTerminal drives the rest: it checks the name, loads the entry, and then
 * has the helpers collect output capabilities and key sequences. The helpers name only the
 * capability they want, so they depend on the entry loaded just before. Colour depth beyond
 * terminfo comes from the environment instead.
 */
#include "screen/terminal/terminal_description.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "screen/terminal/printable.h"
#include "screen/terminal/terminfo.h"

namespace {

std::string stringCapability(const char* name) { return terminfo::text(name); }

// Terminals with 24-bit colour say so in the environment, since terminfo's common descriptions do not.
bool announcesTrueColour() {
  const char* announced = std::getenv("COLORTERM");
  if (announced == nullptr) return false;
  // As a std::string, the value is compared by content rather than by pointer. The match is exact,
  // so "TrueColor" does not count.
  const std::string value = announced;
  return value == "truecolor" || value == "24bit";
}

// What to try when the terminal type is of no use; a type that terminfo does not know may only lack
// its description on this machine.
constexpr const char* kTryAnotherType = " Try TERM=xterm-256color.";
constexpr const char* kTryMoreDescriptions =
    " Try TERM=xterm-256color, or install more terminal descriptions (on Debian, the package ncurses-term).";

// The type as the sentence quotes it. A long one is quoted by its beginning, cut between characters,
// and said to be cut: the sentence stays a line or two, however long the variable.
constexpr std::size_t kLongestTypeQuoted = 64;

std::string quotedType(const std::string& name) {
  if (name.size() <= kLongestTypeQuoted) return "the terminal type \"" + printable(name) + '"';
  // Backs up while the first byte to be dropped is a UTF-8 continuation byte. If a two-byte
  // character occupies bytes 63 and 64, cut goes from 64 to 63 and the whole character is left
  // out.
  std::size_t cut = kLongestTypeQuoted;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 character
  return "the terminal type \"" + printable(name.substr(0, cut)) + "...\" (cut short: TERM is " +
         std::to_string(name.size()) + " bytes long)";
}

TerminalCapabilities readCapabilities() {
  TerminalCapabilities caps;
  caps.cursorAddress = stringCapability("cup");
  caps.cursorRightMany = stringCapability("cuf");
  caps.carriageReturn = stringCapability("cr");
  caps.cursorDown = stringCapability("cud1");
  caps.changeScrollRegion = stringCapability("csr");
  caps.scrollForward = stringCapability("ind");
  caps.scrollForwardMany = stringCapability("indn");
  caps.clearScreen = stringCapability("clear");
  caps.clearToLineEnd = stringCapability("el");
  caps.eraseCharacters = stringCapability("ech");
  caps.setForeground = stringCapability("setaf");
  caps.setBackground = stringCapability("setab");
  caps.setForegroundPc = stringCapability("setf");
  caps.setBackgroundPc = stringCapability("setb");
  caps.bold = stringCapability("bold");
  caps.blink = stringCapability("blink");
  caps.resetAttributes = stringCapability("sgr0");
  caps.cursorInvisible = stringCapability("civis");
  caps.cursorNormal = stringCapability("cnorm");
  caps.bell = stringCapability("bel");
  caps.alternateCharacters = stringCapability("acsc");
  caps.enterAlternate = stringCapability("smacs");
  caps.exitAlternate = stringCapability("rmacs");
  caps.enableAlternate = stringCapability("enacs");
  // A negative number from terminfo becomes 0, so colours is never below zero.
  caps.colours = std::max(0, terminfo::number("colors"));
  caps.autoMargins = terminfo::flag("am");
  caps.newlineGlitch = terminfo::flag("xenl");
  caps.backColourErase = terminfo::flag("bce");
  caps.trueColour = announcesTrueColour();
  return caps;
}

// The terminal's own strings go in before the common ones because KeyDecoder takes the first entry
// that matches. Where both hold the same bytes, the terminal's description therefore decides the
// key, and the later duplicate does no harm.
std::vector<KeySequence> readKeySequences() {
  struct Named {
    const char* name;
    Key key;
  };
  const Named named[] = {
      {"kcuu1", {0, scan::kUp}},     {"kcud1", {0, scan::kDown}},   {"kcub1", {0, scan::kLeft}},
      {"kcuf1", {0, scan::kRight}},  {"khome", {0, scan::kHome}},   {"kend", {0, scan::kEnd}},
      {"kpp", {0, scan::kPageUp}},   {"knp", {0, scan::kPageDown}}, {"kich1", {0, scan::kInsert}},
      {"kdch1", {0, scan::kDelete}},
  };
  std::vector<KeySequence> keys;
  for (const auto& [name, key] : named) {
    // A key without a string is left out.
    if (auto bytes = stringCapability(name); !bytes.empty()) keys.push_back({std::move(bytes), key});
  }
  for (int f = 1; f <= 12; ++f) {
    const std::string name = "kf" + std::to_string(f);
    if (auto bytes = stringCapability(name.c_str()); !bytes.empty()) {
      keys.push_back({std::move(bytes), functionKey(f)});
    }
  }
  for (auto& common : commonKeySequences()) keys.push_back(std::move(common));
  return keys;
}

}  // namespace

// On failure the result is empty and `problem` holds the full sentence; on success `problem` is
// left untouched.
std::optional<TerminalDescription> describeTerminal(int fd, std::string& problem) {
  const char* term = std::getenv("TERM");
  // An unset TERM is treated like an empty one, and a std::string must not be built from a null
  // pointer.
  const std::string name = term == nullptr ? "" : term;
  if (name.empty()) {
    problem = std::string("the terminal type is not set (TERM is empty).") + kTryAnotherType;
    return std::nullopt;
  }
  const std::string shown = quotedType(name);
  if (const terminfo::Loaded loaded = terminfo::load(name, fd); !loaded) {
    // A non-zero readError is an errno value, so the system's reason is quoted. Only an unknown
    // type brings the advice to install more descriptions.
    if (loaded.readError != 0) {
      problem = "the description of " + shown + " could not be read (" + std::strerror(loaded.readError) + ").";
    } else {
      problem = shown + " is not known to terminfo." + kTryMoreDescriptions;
    }
    return std::nullopt;
  }
  TerminalDescription description{readCapabilities(), readKeySequences(), terminfo::number("lines"),
                                  terminfo::number("cols")};
  // Cursor addressing is the one capability required here; any other may be empty in the
  // description returned.
  if (description.capabilities.cursorAddress.empty()) {
    problem = shown + " cannot place the cursor." + kTryAnotherType;
    return std::nullopt;
  }
  return description;
}
