// What frames the race: the rain and night veils over the screen, and the shared
// event frame (entry 1 of the Event table) in which every race event is shown.
#include "screen/screen_services.h"
#include "screen/screen_widgets.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

namespace {

pf::Ref<pf::ImageObject> veil(pf::Group& g, const std::string& base) {
  const VisibleArea v = visibleArea();
  if (device.isVeryTall) return centredImage(&g, base + "High.png", v.centreX(), v.centreY(), v.width, v.height);
  if (device.isTall) return centredImage(&g, base + "High.png", v.centreX(), v.centreY(), 320, 568);
  return centredImage(&g, base + "Wide.png", v.centreX(), v.centreY(), 360, 480);
}

}  // namespace

bool buildSimulatorForeground(pf::Group& group, RaceSimulatorRecord& rec, int raceNum) {
  // The race's frame tick sets the veils' strength from the first frame on.
  rec.WetLookImg = veil(group, "images/WetLook");
  rec.WetLookImg->alpha = 0;
  rec.DarkLookImg.reset();
  if (isNightTrack(theSeason.YearID, raceNum)) {
    rec.DarkLookImg = veil(group, "images/DarkLook");
    rec.DarkLookImg->alpha = 0.4f;
  }
  return true;
}

pf::Ref<pf::DisplayObject> buildSimulatorGenericEvent(RaceSimulatorRecord& rec) {
  const VisibleArea v = visibleArea();
  rec.Event.clear();
  EventRecord& frame = rec.Event[1];
  frame.Group = pf::newGroup();
  pf::Group* g = frame.Group.get();
  auto dim = pf::newRect(g, v.left, v.top, v.width, v.height);
  dim->setFillColor(0, 0, 0);
  dim->alpha = 150.0f / 255.0f;
  swallowTouches(dim.get());
  const float w = v.width * 0.95f, h = 450;
  auto panel = pf::newRoundedRect(g, v.centreX() - w / 2, v.centreY() - h / 2, w, h, 8);
  panel->setFillColor(255, 255, 255);
  swallowTouches(panel.get());
  frame.EventBg = panel;
  const float top = v.centreY() - h / 2;
  frame.HeadingTxt = pf::newText(g, "XXX", v.centreX(), top + 7, font.bold, 16);
  frame.HeadingTxt->x = v.centreX();
  const float headingY = frame.HeadingTxt->y;
  frame.ExplanationTxt =
      boxText(g, "XXX", v.centreX(), headingY + 65, w * 0.9f, 100, font.normal, 12, languageAlign());
  return frame.EventBg;
}

}  // namespace kv
