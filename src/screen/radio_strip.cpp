// The radio strip: the line of team radio in the middle of the screen, with the
// headphones (race) or helmet (qualifying) at its left end. The race model fills
// the text and flies it in from the right.
#include "screen/screen_services.h"
#include "screen/screen_widgets.h"
#include "shell/constants.h"
#include "shell/sounds_fonts.h"

namespace kv {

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
    t.DisplayTxt = boxText(g, kPlaceholder, x + 32 - 7, y + 13, w, 60, font.bold, 16, pf::TextAlign::Left);
  } else {
    t.Helmet = pf::newImage(g, "images/HeadPhone.png", left + 5, y - 27.5f, 53, 55);
    const float w = kWidth - 53 - 10;
    t.DisplayTxt = boxText(g, kPlaceholder, x + 53 / 2.0f, y + 13, w, 60, font.bold, 16, pf::TextAlign::Center);
  }
  t.HomeX = t.DisplayTxt->x;
  t.NewMessage = kPlaceholder;
  t.NewMessageRank = 0;
  return true;
}

}  // namespace kv
