// The system pack's pictures: the key-icon sheet drawn from data/art/system (key_icons.tsv: a mark
// per frame; key_styles.tsv: the two face styles) and the spinner, loading-indicator, step-dots
// and transfer sheets drawn here.
#pragma once

#include <string>
#include <vector>

#include "tools/system_pack/canvas.h"

namespace vmf_tools::system_art {

constexpr int kKeyCell = 48;    // a key icon, centred on its cell
constexpr int kKeyFrames = 16;  // one column per frame
constexpr int kWheelCell = 48;  // spinner base and wheel side by side
constexpr int kFrameCell = 64;  // the loading indicator's frame
constexpr int kDotCell = 16;    // step dots: 24 frames in a row
constexpr int kDotFrames = 24;
constexpr int kBusyDots = 4;    // the busy panel's dot strip: 4 frames of 48 x 12 in a row
// Drawn at 0.75 below the language indicator, 20 units from the screen's edge: at most 52 wide.
constexpr int kTransferW = 48, kTransferH = 24, kTransferFrames = 16;
constexpr int kBusyPanelW = 310, kBusyPanelH = 170;

struct KeyStyle {
  int set = 0;
  std::string face;  // round or cap
  Colour colour, rim, mark;
};

// The marks by frame and the styles, read from the folder; a fault names the file and line.
std::vector<std::string> ReadKeyMarks(const std::string& folder);
std::vector<KeyStyle> ReadKeyStyles(const std::string& folder);
// The mark recipes' names.
std::vector<std::string> MarkNames();

// Two rows per style: the whole icon, then its mark alone.
Canvas KeySheet(const std::vector<std::string>& marks, const std::vector<KeyStyle>& styles);
Canvas WheelSheet();
Canvas IndicatorFrame();
// The language packs' indicator: a globe on a blue badge, one kLanguageCell square.
constexpr int kLanguageCell = 48;
Canvas LanguageMark();
Canvas StepDots();
Canvas BusyDots();
// The cursor mark beside a chosen row (drawn mirrored at a quarter size) and on the busy panel (half
// size): an arrow pointing left that bobs along its point, kBusyDots frames of kCursorCell squares.
constexpr int kCursorCell = 40;
Canvas CursorMarks();
Canvas TransferSheet();
Canvas BusyPanel();
// The online buttons (drawn at half size): the web menu, the web button with and without a stored
// value and the transfer button, kOnlineButtonW x kOnlineButtonH each in one row; below them the two
// option marks, kOptionMark square, unchosen and chosen.
constexpr int kOnlineButtonW = 96, kOnlineButtonH = 48, kOnlineButtons = 4, kOptionMark = 12;
constexpr int kTransferButtonW = 72;  // the transfer button's face, from the left of its cell
Canvas OnlineButtons();

}  // namespace vmf_tools::system_art
