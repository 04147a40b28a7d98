// Text from outside the program (an environment variable, a folder's name) made safe to put in a
// sentence on standard error, which goes to the terminal: a control byte in it must show, not act.
#pragma once

#include <string>
#include <string_view>

// `text` with every control character written as \xHH (C0, DEL, and C1 whether raw or in UTF-8),
// every byte that is not part of well-formed UTF-8 the same way, and a backslash doubled; the rest,
// UTF-8 letters included, as it is.
std::string printable(std::string_view text);
