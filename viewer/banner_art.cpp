/*
 * Supplies the banner screens with constant text that is printed string by string from column 1,
 * so the blanks inside each string place the art. The intro logo goes out first in one colour,
 * then the overlays are drawn over it in array order, each at its own row and column, both counted
 * from 1. Neighbours of one colour share a single colour change, and the last entry decides the
 * colour and cursor place left behind. An overlay must repeat the logo's characters: "Present" at
 * row 6, column 6 covers columns 6 to 12, where the logo already reads the same.
 */
#include "viewer/banner_art.h"

// Raw strings keep the art legible as drawn. The column ruler below is the screen's.
//            1111111111222222222233333333334444
//   1234567890123456789012345678901234567890123
const std::array<std::string_view, 6> kIntroLogo = {
    R"(   __     __  __  _ |    ____          ____)",
    R"(  |  |  /  / / /  / +-- /    |       /    /)",
    R"( |  | /  /  / /  /  |  /  /| |    /  /|  /)",
    R"(|  |/  /   / /__/ /   /  / | |  /  / |  /)",
    R"(|_____/   |______/   /__/  |___/    /__/)",
    R"(=::= Present ============::========::==Vum=)",
};

// The glint on the tag's letters, then the rule that frames "Present" and the tag on row 6.
const std::array<BannerOverlay, 13> kIntroOverlays = {{
    {7, 1, 21, "|", false}, {7, 2, 22, "-", false}, {7, 3, 21, "|", false}, {15, 2, 21, "+", false},
    {8, 2, 23, "-", false},
    {13, 6, 1, "=", false}, {13, 6, 4, "=", false}, {13, 6, 14, "============", false},
    {13, 6, 28, "========", false}, {13, 6, 38, "==", false}, {13, 6, 43, "=", false},
    {12, 6, 6, "Present", true}, {10, 6, 40, "Vum", true},
}};

// Printed on a cleared screen, these eight lines take rows 1 to 8 and the contact list rows 9 to
// 21; a blank row 22 and the motto on row 23 follow. Lines added to either array push the motto
// towards the bottom of the 25-row screen.
const std::array<std::string_view, 8> kExitLogo = {
    R"(           *  *   so long, and may your lantern never run dry   *  *)",
    R"(     +---------------------------------------------------------------+)",
    R"(     |  __      __   __    __    ___     ___                         |)",
    R"(     |  \ \    / /  |  |  |  |  |   \   /   |    the Vaults          |)",
    R"(     |   \ \  / /   |  |  |  |  | |\ \ / /| |    Under the           |)",
    R"(     |    \ \/ /    |  '--'  |  | | \ V / | |    Moonlight           |)",
    R"(     |     \__/      \______/   |_|  \_/  |_|    - hints & maps -    |)",
    R"(     +---------------------------------------------------------------+)",
};

// The group and its boards are invented; the numbers lie in a range kept for fiction.
const std::array<std::string_view, 13> kContactList = {
    "Board name             Sysop         Dial-up number      Net address   Hours",
    "----------------------------------------------------------------------------",
    "The Rusty Lantern      Korvasin      +1 555 0142         7:777/101     00-24",
    "Candlewick Keep        Quillbright   +1 555 0187         7:777/102     00-24",
    "Mossgate Archive       Brackenfoot   +1 555 0163         7:777/115     22-06",
    "The Copper Kettle      Ashveil       +1 555 0119         7:777/120     00-24",
    "Dim Hollow Exchange    Emberwick     +1 555 0175         7:777/133     20-08",
    "----------------------------------------------------------------------------",
    "Send maps, fixes and bug reports to the Lantern, area VUM.HINTS, or post to:",
    "Vum crew, c/o Box 0000, Moonvault Lane 77. No tapes, no cheques, no dragons.",
    "Joining? Leave a note for Korvasin with your handle and your favourite maze.",
    "----------------------------------------------------------------------------",
    "Greetings to every lost adventurer who ever mapped a maze on squared paper. ",
};

// Printed as it stands, not through centerText, so the ten blanks are its whole indent: the words
// run from column 11 to column 64.
const std::string_view kMotto = "          One good hint in time saves a hundred lost save games!";
