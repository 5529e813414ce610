// The plain widgets of the race screen: background, intro, title bar, pause and
// close buttons, position and lap boxes, circuit and car pictures, and the sheets
// that other widgets share.
#include <algorithm>
#include <iterator>
#include <string>

#include "caranim/car_animator.h"
#include "platform/audio.h"
#include "platform/text_fit.h"
#include "screen/screen_services.h"
#include "screen/screen_widgets.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

// The calendar entry of a race of the season's year; an empty one for a bad index.
const CalendarRace& raceAt(int raceNum) {
  static const CalendarRace none{};
  auto year = theRaces.find(theSeason.YearID);
  if (year == theRaces.end() || !year->second.has(raceNum)) return none;
  return year->second[raceNum];
}

// A full-screen picture in the three screen shapes: the tall picture fills a very
// tall screen and stands at 320 x 568 on a tall one; the wide one is 360 x 480
// stretched to the visible height.
pf::Ref<pf::ImageObject> fullScreenPicture(pf::Group* g, const std::string& base) {
  const VisibleArea v = visibleArea();
  if (device.isVeryTall) return centredImage(g, base + "High.png", v.centreX(), v.centreY(), v.width, v.height);
  if (device.isTall) return centredImage(g, base + "High.png", v.centreX(), v.centreY(), 320, 568);
  return centredImage(g, base + "Wide.png", v.centreX(), v.centreY(), 360, v.height);
}


}  // namespace

pf::SpriteSequence frameSequence(const std::string& name, int frame) {
  pf::SpriteSequence s;
  s.name = name;
  s.start = frame;
  s.count = 1;
  return s;
}

bool buildSimulatorBg(RaceSimulatorRecord& rec) {
  rec.RaceBgGroup.remove();
  rec.RaceBgGroup = pf::newGroup();
  fullScreenPicture(rec.RaceBgGroup.get(), "images/RaceBg");
  // Everything the screen builds later lies above the background.
  rec.RaceBgGroup->toBack();
  return true;
}

bool buildSimulatorIntro(RaceSimulatorRecord& rec, pf::Group& group, int raceNum) {
  const VisibleArea v = visibleArea();
  IntroPanel& intro = rec.Intro;
  intro.Group = pf::newGroup(&group);
  auto cover = pf::newRect(intro.Group.get(), v.left, v.top, v.width, v.height);
  cover->setFillColor(0, 0, 0);
  swallowTouches(cover.get());
  const std::string path = "images/circuits/IntroScreen" + std::to_string(raceAt(raceNum).ImageIndex) + ".jpg";
  const float h = device.isTall ? 605 : v.height * 1.1f;
  intro.IntroImage = centredImage(intro.Group.get(), path, v.centreX(), v.centreY(), 410, h);
  intro.IntroImage->xScale = intro.IntroImage->yScale = 0.94f;
  intro.Timer = 0;
  return true;
}

pf::Ref<pf::DisplayObject> buildSimulatorHeading(RaceSimulatorRecord& rec, pf::Group& group, float) {
  const VisibleArea v = visibleArea();
  const float barH = 25 + virtualTopInset - (device.isVeryTall ? 5 : 0);
  auto bar = pf::newRect(&group, v.left, v.top, v.width, barH);
  bar->setFillColor(kBoxRed.r, kBoxRed.g, kBoxRed.b);
  auto white = pf::newRect(&group, v.left, v.top + barH, v.width, 25);
  white->setFillColor(255, 255, 255);
  SheetInfo flags{pf::newImageSheet("images/TitleFlagSS.png", 60, 32, 24, 3), numberedSequences(24)};
  rec.TitleFlagSprite = sheetSprite(&group, flags, v.right() - 32, v.top + barH + 16);
  rec.HeadingCircuitTxt = centredText(&group, "Circuit", v.centreX(), v.top + barH + 12.5f, font.bold, 14);
  rec.TitleBar = bar;
  return bar;
}

bool buildSimulatorPause(RaceSimulatorRecord& rec, pf::Group& group, float x, float y) {
  // A finger needs more than the drawn 15 x 15, so the touch area is wider.
  auto area = centredRect(&group, x, y, 36, 26);
  area->alpha = 0;
  area->isHitTestable = true;
  area->name = "Pause";
  auto button = centredRect(&group, x, y, 15, 15);
  button->setFillColor(0, 0, 0);
  for (float dx : {-3.0f, 3.0f}) centredRect(&group, x + dx, y, 3, 9)->setFillColor(255, 255, 255);
  onRelease(area.get(), [&rec] { pauseRace(rec); });
  rec.PauseButton = area;
  return true;
}

bool buildSimulatorClose(RaceSimulatorRecord& rec, pf::Group& group, float height) {
  const VisibleArea v = visibleArea();
  auto button = pf::newRect(&group, v.left, v.top, 60, height);
  button->setFillColor(0, 0, 0);
  button->name = "Close";
  // The label stands in the part of the button below the device's top inset, where
  // the status bar and a notch leave it seen, as the pause button does.
  const float inset = std::clamp(height - 16, 0.0f, virtualTopInset);
  centredText(&group, getText("MainMenu:01"), v.left + 30, v.top + inset + (height - inset) / 2, font.bold, 12,
              {255, 255, 255, 255});
  onRelease(button.get(), [&rec] { askQuitRace(rec); });
  rec.CloseButton = button;
  return true;
}

bool buildSimulatorPositionBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, float w, float h) {
  rec.Position.Num = 22;
  rec.Position.DisplayTxt = buildCircularBox(group, x, y, w, h, getText("Race:03"), "22", kBoxRed, &rec.PositionArea);
  return true;
}

bool buildSimulatorLapBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, float w, float h) {
  rec.Laps.Curr = 0;
  rec.Laps.Num = 0;
  rec.Laps.DisplayTxt = buildCircularBox(group, x, y, w, h, getText("Race:01"), "0/0", kBoxRed, &rec.LapArea);
  return true;
}

bool buildSimulatorTimeBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, float w, float h) {
  // A faint panel under dark figures; the caption keeps to the left, clear of the
  // speed control above.
  auto panel = pf::newRect(&group, x - w / 2, y - h / 2, w, h);
  panel->setFillColor(0, 0, 0);
  panel->alpha = 0.1f;
  auto caption = pf::newText(&group, getText("Event:09"), x - w / 2, y - h / 2 - 15, font.normal, 10);
  caption->setFillColor(kGaugeText.r, kGaugeText.g, kGaugeText.b);
  pf::fitText(*caption, getText("Event:09"), w / 2 + 6, 8);
  centredImage(&group, "images/QSectionLabel.png", x, y - 8, 44, 22);
  rec.Time.QSectionDisplayTxt = centredText(&group, "Q1", x, y - 8, font.bold, 12, {255, 255, 255, 255});
  rec.Time.DisplayTxt = centredText(&group, "10:00", x, y + 13, font.bold, 14, kGaugeText);
  return true;
}

namespace {
// The speed control's cycle: what it shows, and the clock step that goes with it.
struct ClockSpeed {
  const char* shows;
  int increment;
};
constexpr ClockSpeed kClockSpeeds[] = {{"1x", 1}, {"2x", 10}, {"3x", 30}};
}  // namespace

bool stepSpeedControl(RaceSimulatorRecord& rec) {
  auto* control = rec.SpeedControl.get();
  if (!control) return false;
  size_t now = 0;
  for (size_t k = 0; k < std::size(kClockSpeeds); ++k)
    if (control->sequence() == kClockSpeeds[k].shows) now = k;
  const ClockSpeed& next = kClockSpeeds[(now + 1) % std::size(kClockSpeeds)];
  control->setSequence(next.shows);
  rec.Time.Increment = next.increment;
  return true;
}

bool buildSimulatorSpeedControl(RaceSimulatorRecord& rec, pf::Group& group, float x, float y) {
  SheetInfo sheet{pf::newImageSheet("images/SpeedControlSS.png", 30, 15, 4, 1),
                  namedSequences({"pause", "1x", "2x", "3x"})};
  rec.SpeedControl = sheetSprite(&group, sheet, x + 25, y - 35);
  rec.SpeedControl->setSequence("1x");
  rec.SpeedControl->name = "SpeedControl";
  onRelease(rec.SpeedControl.get(), [&rec] { stepSpeedControl(rec); });
  return true;
}

bool buildSimulatorTrackSprite(pf::Group& group, RaceSimulatorRecord& rec, int raceNum, float x, float y, int size) {
  const float s = size == trackSizeSml ? 0.8f : 1.2f;
  auto track = centredImage(&group, "images/circuits/circuit" + std::to_string(raceAt(raceNum).ImageIndex) + ".png",
                            x - 64 * s, y, 128, 98);
  track->scale(s, s);
  rec.TrackSprite = track;
  return true;
}

bool buildSimulatorCarSprite(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, int carSize) {
  const int year = theSeason.YearID;
  if (carSize == carSizeXL) {
    const TeamRecord* team = nullptr;
    if (auto t = theTeams.find(year); t != theTeams.end())
      if (auto m = t->second.find(thePlayer.Team); m != t->second.end()) team = &m->second;
    centredImage(&group, "images/cars/Car" + std::to_string(team ? team->ImageIndex : 0) + "-3DXL.png", x,
                            y, 212, 117);
    rec.CarSprite.reset();
    return true;
  }
  const CarSheetOfYear cars = carSheetOfYear(year);
  SheetInfo sheet{pf::newImageSheet("images/cars/CarSS3D" + cars.suffix + ".png", 91, 50, cars.count, 3), {}};
  for (int k = 1; k <= cars.count; ++k) sheet.sequences.push_back(frameSequence(std::to_string(cars.first + k - 1), k));
  rec.CarSprite = sheetSprite(&group, sheet, x, y);
  if (device.isTall) rec.CarSprite->scale(1.1f, 1.1f);
  else rec.CarSprite->x = x - 10;
  return true;
}

SheetInfo buildSimulatorTyreSpriteSheet() {
  const int types = theTyreTypes.empty() ? 11 : int(theTyreTypes.size());
  return {pf::newImageSheet("images/tyress.png", 60, 60, types, 3), numberedSequences(types)};
}

SheetInfo buildSimulatorBlueDialSpriteSheet(RaceSimulatorRecord&) {
  return {pf::newImageSheet("images/blueDialSS.png", 100, 85, 9, 3), numberedSequences(9)};
}

}  // namespace kv
