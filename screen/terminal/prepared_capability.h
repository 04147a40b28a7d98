// A terminfo capability string made ready once, so that the renderer's many expansions of it per update
// cost no more than writing their bytes.
//
// Most strings a renderer expands are of one plain form: literal bytes, the two parameters in decimal
// (%p1%d, %p2%d), terminfo's %i that counts them from 1, %% and padding ($<n>). Those are expanded
// here directly. Any other form (conditions, arithmetic, characters, variables) goes through the
// terminfo library; its result for a pair of parameters is kept, since such a string
// expands alike each time, except where it uses terminfo's variables, which may carry a value from
// one expansion to the next: those are expanded anew every time. Either way the result is the
// library's expansion with the padding taken out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// `capability` with its parameters put in by the terminfo library and its padding taken out.
std::string expandCapability(const std::string& capability, int first = 0, int second = 0);

class PreparedCapability {
 public:
  PreparedCapability() = default;
  explicit PreparedCapability(std::string capability);

  // The terminal lacks the capability: it expands to nothing.
  bool empty() const { return source_.empty(); }

  // Appends the expansion for `first` and `second` to `out`.
  void appendTo(std::string& out, int first = 0, int second = 0) const;
  // The number of bytes appendTo would append.
  std::size_t length(int first = 0, int second = 0) const;
  std::string expand(int first = 0, int second = 0) const;

 private:
  // A run of literal bytes of text_, or a parameter (1 or 2) written in decimal.
  struct Piece {
    std::uint16_t start = 0;
    std::uint16_t size = 0;
    std::uint8_t parameter = 0;  // 0 for literal bytes
  };

  bool parsePlain();
  const std::string& libraryExpansion(int first, int second) const;

  std::string source_;
  bool plain_ = false;
  bool countsFromOne_ = false;  // %i
  bool keepsNothing_ = false;   // uses terminfo's variables: never kept
  std::string text_;            // the literal bytes of a plain form, padding taken out
  std::size_t literalSize_ = 0;
  std::vector<Piece> pieces_;
  mutable std::unordered_map<std::uint64_t, std::string> kept_;
  mutable std::string scratch_;
};
