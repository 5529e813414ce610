// The radio strip: the line of team radio in the middle of the screen, with the
// headphones (race) or helmet (qualifying) at its left end. The race model fills
// the text and flies it in from the right.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/text_fit.h"
#include "screen/screen_services.h"
#include "screen/screen_widgets.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {
constexpr float kTextSize = 16;
// Small enough for the longest message the race composes (two long names in Polish).
constexpr float kTextFloor = 10;

// Fitting lays the text out in lines, which allocates; a race says the same texts
// again and again (the fillers, the same names), so the size found for a text in a
// box of a given room is kept.
struct FittedSizes {
  float width = -1, room = -1;
  std::unordered_map<std::string, float> byText;
};
FittedSizes& fittedSizes() {
  static FittedSizes memo;
  return memo;
}
}  // namespace

void showRadioText(TurnPanel& turn, const std::string& text) {
  auto* shown = turn.DisplayTxt.get();
  if (!shown) return;
  // The strip stands at the foot of the race screen, and its text box reaches below
  // it: a message of three lines or more (long names, long languages) is set smaller
  // rather than run off the screen or out of its box.
  const float top = shown->localToContent().apply({0, 0}).y - shown->boxHeight / 2;
  const float bottom = virtualZeroY + virtualHeight - virtualBottomInset;
  const float room = std::min(shown->boxHeight, bottom - top);
  FittedSizes& memo = fittedSizes();
  if (memo.width != shown->boxWidth || memo.room != room || memo.byText.size() > 1000) {
    memo.byText.clear();
    memo.width = shown->boxWidth;
    memo.room = room;
  }
  if (auto known = memo.byText.find(text); known != memo.byText.end()) {
    if (shown->text() != text) shown->setText(text);
    shown->size = known->second;
    return;
  }
  shown->size = kTextSize;
  pf::fitTextHeight(*shown, text, room, kTextFloor);
  memo.byText.emplace(text, shown->size);
}

bool buildSimulatorTurnSprite(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, int stripType) {
  TurnPanel& t = rec.Turn;
  t.Group = pf::newGroup(&group);
  pf::Group* g = t.Group.get();
  constexpr float kWidth = 236, kHeight = 56;
  const std::string kPlaceholder = "XXXXXX!";
  auto bg = centredRect(g, x, y, kWidth, kHeight);
  bg->alpha = 0;
  t.BgImage = bg;
  const float left = x - kWidth / 2;
  if (stripType == simTurnTypeQual) {
    auto helmet = pf::newImage(g, "images/HelmetRadio.png", left + 10, y - 16, 32, 32);
    helmet->alpha = 0.5f;
    t.Helmet = helmet;
    const float w = kWidth - 36 - 32 - 10;
    t.DisplayTxt = boxText(g, kPlaceholder, x + 32 - 7, y + 13, w, 60, font.bold, kTextSize, pf::TextAlign::Left);
  } else {
    t.Helmet = pf::newImage(g, "images/HeadPhone.png", left + 5, y - 27.5f, 53, 55);
    const float w = kWidth - 53 - 10;
    t.DisplayTxt = boxText(g, kPlaceholder, x + 53 / 2.0f, y + 13, w, 60, font.bold, kTextSize, pf::TextAlign::Center);
  }
  t.DisplayTxt->name = "RadioText";
  t.HomeX = t.DisplayTxt->x;
  t.NewMessage = kPlaceholder;
  t.NewMessageRank = 0;
  return true;
}

}  // namespace kv
