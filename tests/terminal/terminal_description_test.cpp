// What the layer makes of the environment it starts in: the 24-bit colour that COLORTERM announces,
// in either of the spellings terminals use, on a terminal type terminfo knows.
#include "screen/terminal/terminal_description.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for the scope and puts back what it was.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }
  ~ScopedVariable() {
    if (before_) {
      setenv(name_, before_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

TEST(TerminalDescription, TrueColourWhereColortermAnnouncesIt) {
  const struct {
    const char* colorterm;  // null: unset
    bool trueColour;
  } cases[] = {
      {"truecolor", true}, {"24bit", true}, {nullptr, false}, {"", false}, {"256color", false}, {"yes", false},
  };
  const ScopedVariable term("TERM", "xterm-256color");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colorterm == nullptr ? "unset" : c.colorterm);
    const ScopedVariable colorterm("COLORTERM", c.colorterm);
    std::string problem;
    const std::optional<TerminalDescription> description = describeTerminal(-1, problem);
    ASSERT_TRUE(description.has_value()) << problem;
    EXPECT_EQ(description->capabilities.trueColour, c.trueColour);
  }
}

}  // namespace
