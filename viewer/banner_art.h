// The fixed texts and art of the banner screens: the intro logo and the overlays that recolour parts of
// it, the exit logo, the contact list and the motto.
//
// Shapes the screens rely on: the intro logo is six lines of 43, 43, 42, 41, 40 and 43 characters with
// 3, 2, 1, 0, 0, 0 leading blanks, and holds at every overlay's place the very characters the overlay
// prints, so that the overlays only recolour it. The exit logo is eight lines, one of 68 characters then
// seven of 70 (11 leading blanks on the first, 5 on the others); the contact list thirteen lines of 76
// characters, the last ending in a blank; the motto 64 characters with 10 leading blanks. Every line is
// shorter than 80 characters, so nothing wraps.
#pragma once

#include <array>
#include <string_view>

struct BannerOverlay {
  int colour;
  int row;
  int column;
  std::string_view text;
  bool endsLine;  // followed by a line end
};

extern const std::array<std::string_view, 6> kIntroLogo;
extern const std::array<BannerOverlay, 13> kIntroOverlays;

extern const std::array<std::string_view, 8> kExitLogo;
extern const std::array<std::string_view, 13> kContactList;
extern const std::string_view kMotto;

inline constexpr std::string_view kServiceTitle = "Quorvel Service for ";
inline constexpr std::string_view kCreditLine = "Coded by Korvasin/BQD";
