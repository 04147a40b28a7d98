// What the key decoder's tests share: keys printed as the program's pollKey would give them, so that
// failures read well, and text handed to the decoder as bytes.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/terminal/key_decoder.h"

inline std::string show(const std::vector<Key>& keys) {
  std::string out;
  char buffer[16];
  for (const Key& key : keys) {
    std::snprintf(buffer, sizeof buffer, "%s%02X:%02X", out.empty() ? "" : " ", key.code, key.scan);
    out += buffer;
  }
  return out;
}

inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
