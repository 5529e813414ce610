// Minimal version of the race screen; see screen_services.h.
#include "screen/screen_services.h"

#include <cmath>

#include "events/event_services.h"
#include "menu/main_menu.h"
#include "platform/alert.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/timers.h"
#include "race/consumables.h"
#include "race/flags.h"
#include "race/race_finish.h"
#include "race/race_text.h"
#include "race/results_view.h"
#include "race/season_store.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

namespace {

// Makes one still frame per number, named after it: numberedSequences(24) gives "1" to "24",
// sequence "7" starting at frame 7. A sprite can then be set by turning a number into a name. A
// count of zero or less gives an empty list.
std::vector<pf::SpriteSequence> numberedSequences(int count) {
  std::vector<pf::SpriteSequence> seqs;
  for (int i = 1; i <= count; ++i) seqs.push_back(frameSequence(std::to_string(i), i));
  return seqs;
}

// Frames are handed out from 1 in the order of the list, so the names must stand in the order of
// the pictures on the sheet. For the race flag, "Green" is frame 1, "Yellow" 2, "Chequered" 3 and
// "White" 4; swapping two names swaps the pictures shown.
std::vector<pf::SpriteSequence> namedSequences(std::initializer_list<const char*> names) {
  std::vector<pf::SpriteSequence> seqs;
  int i = 1;
  for (const char* n : names) seqs.push_back(frameSequence(n, i++));
  return seqs;
}

// Keeps a sheet and its sequences together, so that one load can be handed to several builders, as
// the tyre box and the ticker both take a SheetInfo for their tyre icons.
SheetInfo sheet(const std::string& path, int w, int h, int frames, std::vector<pf::SpriteSequence> seqs) {
  return {pf::newImageSheet(path, w, h, frames), std::move(seqs)};
}

pf::Ref<pf::TextObject> label(pf::Group* g, const std::string& text, float x, float y, float size = 10) {
  return pf::newText(g, text, x, y, font.normal, size);
}

// Turns an object into a button that clicks and runs the action when the finger lifts. It replaces
// whatever onTouch the object had, and an empty reference is passed over. It takes a DisplayObject
// reference, which is why callers holding a sprite copy it into one first.
void onRelease(const pf::Ref<pf::DisplayObject>& obj, std::function<void()> action) {
  if (auto* o = obj.get()) {
    // The action is moved into the handler and lives as long as it does; anything it captures by
    // reference, such as a record, has to outlive the button.
    o->onTouch = [action = std::move(action)](const pf::TouchEvent& e) {
      if (e.phase == pf::TouchPhase::Ended) {
        pf::play(sfxHolder.ClickSound, {.channel = sndChannelUI});
        action();
      }
      // Every phase is consumed, not only the release, so a press that starts here does not also
      // reach what lies underneath.
      return true;
    };
  }
}

// Only visibility changes. DialogType and HoldFound keep their values, and the OK and Cancel
// listeners rely on reading them after this call.
void hideDialog(SimulatorMessageDialog& d) { setVisibleOf(d.Group, false); }

}  // namespace

// A count of 1 makes the sequence a still picture: choosing it shows that frame and nothing plays.
pf::SpriteSequence frameSequence(const std::string& name, int frame) {
  pf::SpriteSequence s;
  s.name = name;
  s.start = frame;
  s.count = 1;
  return s;
}

// The background gets a group of its own with no parent, so removing the race group does not take
// it along; hideSimulator removes it separately. The very tall test comes first, so a device with
// both flags set gets the tallest picture.
bool buildSimulatorBg(RaceSimulatorRecord& rec) {
  rec.RaceBgGroup = pf::newGroup();
  pf::newImage(rec.RaceBgGroup.get(), device.isVeryTall ? "images/RaceBgVeryTall.png"
                                      : device.isTall    ? "images/RaceBgTall.png"
                                                         : "images/RaceBg.png",
               virtualZeroX, virtualZeroY, virtualWidth, virtualHeight);
  rec.RaceBgGroup->toBack();
  return true;
}

// Returns the red bar so that the caller can place other things by it. The flag sits 24 in from
// the right end and 15 down, half the bar's height of 30.
pf::Ref<pf::DisplayObject> buildSimulatorHeading(RaceSimulatorRecord& rec, pf::Group& group, float x) {
  auto bar = pf::newRect(&group, x, virtualZeroY, virtualWidth, 30);
  bar->setFillColor(200, 30, 30);
  pf::newRect(&group, x, virtualZeroY + 30, virtualWidth, 2);
  rec.TitleFlagSprite = pf::newSprite(&group, pf::newImageSheet("images/flags.png", 32, 20, 24), numberedSequences(24));
  rec.TitleFlagSprite->x = x + virtualWidth - 24;
  rec.TitleFlagSprite->y = virtualZeroY + 15;
  rec.HeadingCircuitTxt = label(&group, "Circuit", x + 60, virtualZeroY + 8, 14);
  return bar;
}

// The handler calls pauseRace with no argument, so nothing of the record passed in is captured.
bool buildSimulatorPause(RaceSimulatorRecord&, pf::Group& group, float x, float y) {
  pf::Ref<pf::DisplayObject> button = pf::newRect(&group, x, y, 30, 30);
  button->name = "Pause";
  onRelease(button, [] { pauseRace(); });
  return true;
}

bool buildSimulatorClose(RaceSimulatorRecord&, pf::Group& group, float height) {
  pf::Ref<pf::DisplayObject> button = pf::newRect(&group, virtualZeroX, virtualZeroY, 50, height);
  button->name = "Close";
  label(&group, getText("MainMenu:01"), virtualZeroX + 4, virtualZeroY + 8);
  onRelease(button, [] { askQuitRace(); });
  return true;
}

bool buildSimulatorCarSprite(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, int) {
  const int year = theSeason.YearID;
  // The first year's sheet has no suffix: year 1 loads CarSS3D.png and year 3 loads CarSS3DY3.png.
  // Each sheet must hold 73 frames of 120 by 60, as numberedSequences(73) names every one of them.
  rec.CarSprite = pf::newSprite(&group, pf::newImageSheet("images/cars/CarSS3D" + (year > 1 ? "Y" + std::to_string(year) : std::string()) + ".png", 120, 60, 73),
                                numberedSequences(73));
  rec.CarSprite->x = x;
  rec.CarSprite->y = y;
  if (device.isTall) rec.CarSprite->scale(1.1f, 1.1f);
  return true;
}

bool buildSimulatorTrackSprite(pf::Group& group, RaceSimulatorRecord& rec, int raceNum, float x, float y, int size) {
  // The race is looked up with has() before it is indexed; a race number the season lacks falls
  // back to picture 0.
  const int index = theRaces[theSeason.YearID].has(raceNum) ? theRaces[theSeason.YearID][raceNum].ImageIndex : 0;
  const float s = size == trackSizeSml ? 0.8f : 1.2f;
  pf::Ref<pf::ImageObject> track =
      pf::newImage(&group, "images/circuits/circuit" + std::to_string(index) + ".png", x - 64 * s, y, 128 * s, 98 * s);
  rec.TrackSprite = track;
  return true;
}

bool buildSimulatorPositionBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, float w, float h) {
  pf::newCircle(&group, x + w / 2, y + h / 2, w / 2);
  label(&group, getText("Race:03"), x, y - 12);
  // The number and the text are set to the same value, so the box agrees with the record until the
  // first update.
  rec.Position.Num = 22;
  rec.Position.DisplayTxt = label(&group, "22", x + w / 2 - 8, y + h / 2 - 8, 16);
  return true;
}

bool buildSimulatorLapBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, float w, float h) {
  pf::newCircle(&group, x + w / 2, y + h / 2, w / 2);
  label(&group, getText("Race:01"), x, y - 12);
  // Both counters and the "0/0" text start together; the real lap count has to be filled in after
  // the box is built.
  rec.Laps.Curr = 0;
  rec.Laps.Num = 0;
  rec.Laps.DisplayTxt = label(&group, "0/0", x + 8, y + h / 2 - 8, 14);
  return true;
}

SheetInfo buildSimulatorWeatherBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, float w, float h) {
  pf::newCircle(&group, x + w / 2, y + h / 2, w / 2);
  SheetInfo icons = sheet("images/weather.png", 40, 40, kWeatherTypes, numberedSequences(kWeatherTypes));
  WeatherBox& wb = rec.Weather;
  wb.WetRaceDeclared = false;
  wb.CurrentType = 2;
  // The list of types is emptied before it is filled, so building the screen again does not append
  // a second set.
  wb.Type.clear();
  for (int k = 1; k <= kWeatherTypes; ++k) {
    WeatherTypeEntry t;
    // The key has a fixed zero in front, so type 3 reads "Weather:03"; the scheme holds only while
    // there are fewer than ten types.
    t.DisplayTxt = getText("Weather:0" + std::to_string(k));
    // Types and tyres count from 1 but the table counts from 0, so weather 2 on tyre 3 reads row
    // 1, column 2.
    for (int c = 1; c <= kTyreTypes; ++c) t.Tyre.push_back(kWeatherSuitability[k - 1][c - 1]);
    wb.Type.push_back(std::move(t));
  }
  wb.Sprite = pf::newSprite(&group, icons.sheet, icons.sequences);
  wb.Sprite->x = x + w / 2;
  wb.Sprite->y = y + h / 2;
  wb.DisplayTxt = label(&group, "", x, y + h + 2);
  pf::Ref<pf::DisplayObject> icon = wb.Sprite;
  // The record is captured by reference, so the forecast opens for the screen that built this
  // icon.
  onRelease(icon, [&rec] { showEvent(eventTypeWeatherForecast, rec); });
  return icons;
}

bool buildSimulatorFuelBoxNew(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, float size, int type) {
  pf::newCircle(&group, x + size / 2, y + size / 2, size / 2);
  rec.Fuel.DisplayTxt = label(&group, "", x, y + size + 2, 9);
  // Starting 4 below the circle's top with a height of size / 2 - 4, the needle ends level with
  // the circle's centre: for a size of 60 it runs from y + 4 to y + 30. The anchor is then set to
  // its lower end.
  pf::Ref<pf::RectObject> needle = pf::newRect(&group, x + size / 2 - 1, y + 4, 2, size / 2 - 4);
  needle->anchorY = 1;
  rec.Fuel.Needle = needle;
  // Cleared for every type of box but filled only for the race, so other screens have no boost
  // buttons, and code that dims one must ask has() first.
  rec.Fuel.FuelBoost.clear();
  if (type == fuelBoxTypeRace) {
    // Slots count from 1 and match theSeason.FuelBoost, so button i spends slot i. The handler
    // copies i, since the loop variable is gone by the time of a touch. Buttons are 24 apart,
    // which puts slot 3 at y + 48.
    for (int i = 1; i <= theSeason.FuelBoost.size(); ++i) {
      FuelBoostButton b;
      pf::Ref<pf::DisplayObject> img = pf::newImage(&group, "images/FuelBoost.png", x + size + 4, y + (i - 1) * 24.0f, 20, 20);
      img->name = "FuelBoost" + std::to_string(i);
      onRelease(img, [i] { useFuelBoost(i); });
      b.Image = img;
      rec.Fuel.FuelBoost.push_back(b);
    }
  }
  return true;
}

SheetInfo buildSimulatorBlueDialSpriteSheet(RaceSimulatorRecord&) {
  return sheet("images/BlueDial.png", 100, 85, 9, numberedSequences(9));
}

// Everything is built into the dial's own group, so the whole dial can be moved or hidden at once.
// The "00" text and StyleNum start out equal.
bool buildSimulatorDriverAgroBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, const SheetInfo&) {
  DriverAgroBox& d = rec.DriverAgroDial;
  d.Group = pf::newGroup(&group);
  d.Background = pf::newRect(d.Group.get(), x, y, 100, 85);
  d.Image = pf::newCircle(d.Group.get(), x + 50, y + 45, 20);
  label(d.Group.get(), getText("Race:05"), x, y - 12);
  d.StyleTxt = label(d.Group.get(), getText("Race:06"), x, y + 88);
  d.StyleNumTxt = label(d.Group.get(), "00", x + 70, y + 88);
  d.StyleNum = 0;
  return true;
}

bool buildSimulatorTurnSprite(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, int) {
  TurnPanel& t = rec.Turn;
  t.Group = pf::newGroup(&group);
  t.BgImage = pf::newRect(t.Group.get(), x, y, 220, 30);
  // The strip is built fully transparent; it takes its place in the layout but is not seen until
  // its alpha is raised.
  t.BgImage->alpha = 0;
  t.Helmet = pf::newImage(t.Group.get(), "images/Headphones.png", x, y + 3, 24, 24);
  t.DisplayTxt = label(t.Group.get(), "XXXXXX!", x + 30, y + 8);
  // The text's starting x is kept so that a message that has been moved can be put back where it
  // belongs.
  t.HomeX = t.DisplayTxt->x;
  // The text on show, the current message and the new one all start the same, so a comparison
  // right after building finds no message waiting.
  t.CurrMessage = "XXXXXX!";
  t.NewMessage = "XXXXXX!";
  t.NewMessageRank = 0;
  return true;
}

bool buildSimulatorFlag(pf::Group& group, RaceSimulatorRecord& rec, float x, float y) {
  FlagPanel& f = rec.Flag;
  f.Sprite = pf::newSprite(&group, pf::newImageSheet("images/flags-race.png", 60, 40, 4),
                           namedSequences({"Green", "Yellow", "Chequered", "White"}));
  f.Sprite->x = x;
  f.Sprite->y = y;
  // The flag is hidden at first, with its place kept in xHome and yHome so that it can return
  // there after being moved.
  f.Sprite->isVisible = false;
  f.xHome = x;
  f.yHome = y;
  f.Status = flagStatusStart;
  f.StartAnim = 0;
  f.Timer = 0;
  return true;
}

SheetInfo buildSimulatorTyreSpriteSheet() { return sheet("images/tyres.png", 60, 60, kTyreTypes, numberedSequences(kTyreTypes)); }

bool buildSimulatorTyreBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, const SheetInfo& tyres,
                           const SheetInfo&) {
  TyreBox& t = rec.Tyre;
  t.Group = pf::newGroup(&group);
  t.Background = pf::newRect(t.Group.get(), x, y, 70, 90);
  label(t.Group.get(), getText("Race:08"), x, y - 12);
  t.Sprite = pf::newSprite(t.Group.get(), tyres.sheet, tyres.sequences);
  t.Sprite->x = x + 30;
  t.Sprite->y = y + 30;
  // The background and the usage bar start at the same size, one over the other, so the meter
  // reads full and matches the "100%" text.
  t.MeterBg = pf::newRect(t.Group.get(), x + 62, y + 5, 6, 60);
  t.MeterUsage = pf::newRect(t.Group.get(), x + 62, y + 5, 6, 60);
  t.PitButton = pf::newRect(t.Group.get(), x, y + 70, 70, 20);
  t.NameDisplayTxt = label(t.Group.get(), "", x, y + 60, 9);
  t.StatusDisplayTxt = label(t.Group.get(), "100%", x + 40, y + 60, 9);
  // The sprite is copied into a plain display reference so that it can share a list with the pit
  // button; touching either opens the same tyre event.
  pf::Ref<pf::DisplayObject> icon = t.Sprite;
  for (const auto& obj : {icon, t.PitButton}) onRelease(obj, [&rec] { showEvent(eventTypeTyre, rec); });
  return true;
}

bool buildSimulatorVertTicker(pf::Group& group, RaceSimulatorRecord& rec, float titleBarHeight, const SheetInfo& tyres) {
  rec.TickerVHeading = label(&group, getText("Race:09"), virtualZeroX + 2, virtualZeroY + titleBarHeight + 2);
  rec.TickerVBase = virtualZeroY + titleBarHeight + 24;
  rec.TickerVBuffer = device.isVeryTall ? 5 : device.isTall ? 3 : 1;
  rec.TickerMode = tickerModeTime;
  rec.TickerV.clear();
  // The year is checked with count() before it is indexed; an unknown year gives zero drivers and
  // so an empty ticker.
  const int drivers = theYears.count(theSeason.YearID) ? theYears[theSeason.YearID].NumDrivers : 0;
  for (int k = 1; k <= drivers; ++k) {
    TickerRow row;
    row.Group = pf::newGroup(&group);
    row.Group->x = virtualZeroX;
    // Rows are 19 apart from the base line, so row 3 sits 38 below it. Content inside a row is
    // placed relative to the row's group, so moving the group moves the whole row.
    row.Group->y = rec.TickerVBase + float(k - 1) * 19;
    pf::Group* g = row.Group.get();
    row.ExtraPaneGroup = pf::newGroup(g);
    row.ExtraPane = pf::newRect(row.ExtraPaneGroup.get(), 0, -9, 60, 18);
    // The pane's three resting places are all derived from its starting x, so they must be taken
    // before the group is moved. Starting at 0, it is extended at 0, retracted at -64 (its width
    // of 60 and a gap of 4) and peeks at -58. Each row begins retracted.
    row.ExtraPaneExtendedX = row.ExtraPaneGroup->x;
    row.ExtraPaneRetractedX = row.ExtraPaneExtendedX - 60 - 4;
    row.ExtraPanePeekX = row.ExtraPaneRetractedX + 6;
    row.ExtraPaneGroup->x = row.ExtraPaneRetractedX;
    row.BgImage = pf::newSprite(g, pf::newImageSheet("images/TickerRow.png", 110, 18, 4),
                                namedSequences({"normal", "hilight", "dropzone", "dropzonehighlight"}));
    // The sprite is placed by its middle, so 55 is half the row's width of 110, whereas the
    // rectangle below it is given by its left edge and starts at 0.
    row.BgImage->x = 55;
    row.BgPoly = pf::newRect(g, 0, -9, 110, 18);
    row.PosTxt = label(g, std::to_string(k), 2, -6, 9);
    row.PosIndicator = pf::newRect(g, 16, -3, 5, 5);
    row.NameTxt = label(g, "XXX", 31, -6, 9);
    row.TimeTxt = label(g, "", 70, -6, 9);
    row.TyreXHome = 85;
    // Each row gets its full set of tyre icons now, hidden and shrunk from 60 to 16, so later
    // updates need only place and show them.
    for (int n = 1; n <= numRaceTyreSprites; ++n) {
      pf::Ref<pf::SpriteObject> icon = pf::newSprite(g, tyres.sheet, tyres.sequences);
      icon->xScale = icon->yScale = 16.0f / 60.0f;
      icon->isVisible = false;
      row.TyreSpriteArray.push_back(icon);
    }
    pf::Ref<pf::DisplayObject> bg = row.BgImage;
    // Touching any row steps the mode for the whole ticker: time, tyres, stops, then time again,
    // and an unknown value also lands on time. The mode is changed before updateStandings runs, so
    // the update already sees the new one.
    onRelease(bg, [&rec] {
      rec.TickerMode = rec.TickerMode == tickerModeTime    ? tickerModeTyres
                       : rec.TickerMode == tickerModeTyres ? tickerModeStops
                                                           : tickerModeTime;
      updateStandings(standingTypeRace, CompareAndUpdate);
    });
    // The row can be moved after its handler is attached because the handler holds the record and
    // not the row.
    rec.TickerV.push_back(std::move(row));
  }
  return true;
}

bool buildSimulatorForeground(pf::Group& group, RaceSimulatorRecord& rec, int raceNum) {
  // The wet tint covers the whole screen but starts at alpha 0, so a dry race shows nothing of it.
  rec.WetLookImg = pf::newRect(&group, virtualZeroX, virtualZeroY, virtualWidth, virtualHeight);
  rec.WetLookImg->setFillColor(90, 110, 140);
  rec.WetLookImg->alpha = 0;
  // The dark layer is made only for night tracks, so code that uses DarkLookImg must allow for it
  // being empty.
  if (isNightTrack(theSeason.YearID, raceNum)) {
    rec.DarkLookImg = pf::newRect(&group, virtualZeroX, virtualZeroY, virtualWidth, virtualHeight);
    rec.DarkLookImg->setFillColor(0, 0, 20);
    rec.DarkLookImg->alpha = 0.4f;
  }
  return true;
}

pf::Ref<pf::DisplayObject> buildSimulatorGenericEvent(RaceSimulatorRecord& rec) {
  // Events of an earlier race are dropped first, then entry 1 becomes the frame. The group has no
  // parent, so it does not go away with the race group.
  rec.Event.clear();
  EventRecord& frame = rec.Event[1];
  frame.Group = pf::newGroup();
  pf::Ref<pf::RectObject> backdrop =
      pf::newRect(frame.Group.get(), virtualZeroX, virtualZeroY, virtualWidth, virtualHeight);
  backdrop->setFillColor(0, 0, 0);
  backdrop->alpha = 0.5f;
  // Both touches and taps are swallowed by the backdrop, because blocking only one kind would let
  // the other reach the race controls underneath.
  backdrop->onTouch = [](const pf::TouchEvent&) { return true; };
  backdrop->onTap = [](const pf::TapEvent&) { return true; };
  frame.EventBg = pf::newRoundedRect(frame.Group.get(), virtualZeroX + 20, virtualZeroY + 80, virtualWidth - 40, 300, 8);
  frame.HeadingTxt = label(frame.Group.get(), "", virtualZeroX + 30, virtualZeroY + 90, 14);
  frame.ExplanationTxt = label(frame.Group.get(), "", virtualZeroX + 30, virtualZeroY + 115);
  return frame.EventBg;
}

bool buildSimulatorIntro(RaceSimulatorRecord& rec, pf::Group& group, int raceNum) {
  const int index = theRaces[theSeason.YearID].has(raceNum) ? theRaces[theSeason.YearID][raceNum].ImageIndex : 0;
  // The group's existence carries meaning: on the qualifying screen holdAfterDialog keeps the
  // clock held while Intro.Group is set, so whoever ends the intro must clear the reference and
  // not just hide it.
  rec.Intro.Group = pf::newGroup(&group);
  pf::Ref<pf::RectObject> cover = pf::newRect(rec.Intro.Group.get(), virtualZeroX, virtualZeroY, virtualWidth, virtualHeight);
  cover->setFillColor(0, 0, 0);
  rec.Intro.IntroImage = pf::newImage(rec.Intro.Group.get(), "images/circuits/IntroScreen" + std::to_string(index) + ".jpg",
                                      virtualZeroX, virtualZeroY + 100, virtualWidth, 240);
  rec.Intro.IntroImage->xScale = rec.Intro.IntroImage->yScale = 0.94f;
  rec.Intro.Timer = 0;
  return true;
}

pf::Ref<pf::DisplayObject> buildSimulatorMessageDialog(pf::Group& group, RaceSimulatorRecord& rec, int) {
  SimulatorMessageDialog& d = rec.MenuMessageDialog;
  // The dialog is reset before anything is built into it, so old widgets and marks such as
  // ResultsShown and LeaveRequested do not carry over to the next race. Moving this lower would
  // wipe the new widgets.
  d = SimulatorMessageDialog{};
  d.Group = pf::newGroup(&group);
  pf::Group* g = d.Group.get();
  pf::Ref<pf::RectObject> blocker = pf::newRect(g, virtualZeroX, virtualZeroY, virtualWidth, virtualHeight);
  blocker->setFillColor(0, 0, 0);
  blocker->alpha = 0.5f;
  // The full-screen blocker takes all touches beside the buttons, so the race cannot be operated
  // behind an open dialog.
  blocker->onTouch = [](const pf::TouchEvent&) { return true; };
  d.Pane = pf::newRoundedRect(g, virtualZeroX + 20, virtualZeroY + 100, virtualWidth - 40, 260, 8);
  d.HeadingTxt = label(g, "", virtualZeroX + 30, virtualZeroY + 110, 14);
  d.MessageTxt = pf::newText(g, "", virtualZeroX + 30, virtualZeroY + 135, font.normal, 11, virtualWidth - 60);
  d.ButtonOK = pf::newRect(g, virtualZeroX + virtualWidth / 2 + 10, virtualZeroY + 320, 100, 30);
  d.ButtonOK->name = "DialogOK";
  d.ButtonOKLabel = label(g, "OK", virtualZeroX + virtualWidth / 2 + 50, virtualZeroY + 328);
  d.ButtonCancel = pf::newRect(g, virtualZeroX + 30, virtualZeroY + 320, 100, 30);
  d.ButtonCancel->name = "DialogCancel";
  onRelease(d.ButtonOK, [] { SimulatorButtonOKListener(); });
  onRelease(d.ButtonCancel, [] { SimulatorButtonCancelListener(); });

  // The results are a child of the dialog's group, so hiding the dialog hides them too, and they
  // show only when both groups are visible.
  d.RaceResultGroup = pf::newGroup(g);
  pf::Group* r = d.RaceResultGroup.get();
  d.RaceResultsRect = pf::newRect(r, virtualZeroX + 10, virtualZeroY + 90, virtualWidth - 20, 300);
  d.RaceResultsRect->isVisible = false;
  float y = virtualZeroY + 40;
  // The ten texts are laid out in the order of this list, 12 apart: the first at 40 from the top,
  // the tenth at 148. Each label is paired with its value, so a new field belongs at its place in
  // the list.
  for (auto* field : {&d.ResultsLabel, &d.PositionLabel, &d.PayString, &d.PayValue, &d.WinningsString,
                      &d.WinningsValue, &d.PointsString, &d.PointsValue, &d.BuxString, &d.BuxValue}) {
    *field = label(r, "", virtualZeroX + 20, y);
    y += 12;
  }
  d.DoneButton = pf::newRect(r, virtualZeroX + virtualWidth / 2 - 50, virtualZeroY + 420, 100, 30);
  d.DoneButton->name = "ResultsDone";
  onRelease(d.DoneButton, [] { handleResultsOKButtonEvent(); });
  d.RaceResultGroup->isVisible = false;
  d.Group->isVisible = false;
  return d.Pane;
}

bool showSimulatorMessageDialog(RaceSimulatorRecord& rec, int dialogType, const std::string& text) {
  SimulatorMessageDialog& d = rec.MenuMessageDialog;
  auto* g = d.Group.get();
  // The hold is remembered only when the dialog was not already up. Pausing a running race stores
  // false and then sets eventHold to true; if the quit question is put over the pause, storing
  // again would keep true and Cancel would leave the race held for good.
  if (!g || !g->isVisible) d.HoldFound = eventHold;
  d.DialogType = dialogType;
  setTextOf(d.MessageTxt, text);
  const char* heading = dialogType == raceDialogTypeQuit       ? "Race:17"
                        : dialogType == raceDialogTypeQualQuit ? "Race:48"
                        : dialogType == raceDialogTypePause    ? "Race:18"
                                                               : "Race:16";
  setTextOf(d.HeadingTxt, getText(heading));
  // The label is written every time, so a question asked after a pause does not keep the pause's
  // wording.
  setTextOf(d.ButtonOKLabel, dialogType == raceDialogTypePause ? getText("Race:19") : std::string("OK"));
  const bool quitKind = dialogType == raceDialogTypeQuit || dialogType == raceDialogTypeQualQuit;
  setVisibleOf(d.ButtonCancel, quitKind);
  // The results are hidden for every type, the info type included; showRaceResults makes them
  // visible again after calling this.
  setVisibleOf(d.RaceResultGroup, false);
  setVisibleOf(d.Group, true);
  if (g) g->toFront();
  return true;
}

bool showRaceResults(RaceSimulatorRecord& rec, const RaceResultPayload& result) {
  SimulatorMessageDialog& d = rec.MenuMessageDialog;
  // Results are shown once per built dialog. A second call returns false and changes nothing,
  // which also keeps the scroll and podium from being built twice.
  if (d.ResultsShown) return false;
  d.ResultsShown = true;
  // This has to come before the group is shown below, because it hides the results group as part
  // of setting up the dialog.
  showSimulatorMessageDialog(rec, raceDialogTypeInfo, result.myString);
  setTextOf(d.ResultsLabel, result.myString);
  setTextOf(d.PositionLabel, result.positionString);
  setTextOf(d.PayString, result.racePayString);
  setTextOf(d.PayValue, result.racePayValue);
  setTextOf(d.WinningsString, result.winningsString);
  setTextOf(d.WinningsValue, result.winningsValue);
  setTextOf(d.PointsString, result.championshipPointsString);
  setTextOf(d.PointsValue, result.championshipPointsValue);
  setTextOf(d.BuxString, result.buxString);
  setTextOf(d.BuxValue, result.buxValue);
  if (auto* group = d.RaceResultGroup.get()) {
    buildRaceResultsScroll(*group, d);
    if (rec.PodiumFinish) {
      // The channel is silenced before the theme starts and then raised over two seconds, so the
      // music fades in without a loud first moment. A player volume of 80 ends at 0.8; dividing by
      // 100.0 keeps the fraction.
      pf::setVolume(sndChannelSfx2, 0);
      pf::play(sfxHolder.PodiumTheme, {.channel = sndChannelSfx2});
      pf::fadeVolume(sndChannelSfx2, thePlayer.SfxVolume / 100.0, 2000);
      buildRaceResultsPodium(*group, d);
    }
    group->isVisible = true;
  }
  return true;
}

// Closes the dialog first and then acts on the type it had. Each type settles the hold in its own
// way: leaving lets it be, quitting passes it to retirePlayer, and the rest put back the HoldFound
// taken when the dialog opened.
bool SimulatorButtonOKListener() {
  SimulatorMessageDialog& d = objRace.MenuMessageDialog;
  hideDialog(d);
  switch (d.DialogType) {
    case raceDialogTypeInfo:
      // This mark is shared with handleResultsOKButtonEvent, so whichever button is pressed first
      // schedules the menu and later presses do nothing.
      if (d.LeaveRequested) break;
      d.LeaveRequested = true;
      pf::stop(sndChannelSfx);
      if (auto* g = loaderGroup.get()) {
        g->isVisible = true;
        g->toFront();
      }
      // The loader is made visible first and the heavy work waits 100 ms, which gives the screen
      // time to draw it before menuLoader tears the race down.
      pf::performWithDelay(100, [] { menuLoader(); });
      break;
    case raceDialogTypeQuit:
      retirePlayer();
      pf::setIdleTimer(true);
      break;
    case raceDialogTypePause:
      // Undoes what pauseRace did: the label, the hold and the paused audio. If an event already
      // held the race before the pause, HoldFound is true and the race stays held.
      setTextOf(d.ButtonOKLabel, "OK");
      eventHold = d.HoldFound;
      pf::resumeAll();
      break;
    default:
      eventHold = d.HoldFound;
      break;
  }
  return true;
}

bool SimulatorButtonCancelListener() {
  SimulatorMessageDialog& d = objRace.MenuMessageDialog;
  hideDialog(d);
  // Restores the earlier hold instead of clearing it: if an event was holding the race when the
  // question was asked, it still holds after Cancel.
  eventHold = d.HoldFound;
  return true;
}

// Leaves the results for the menu like the OK listener, but lets the sound fade instead of cutting
// it. The three-second fades outlast the 100 ms delay, so they run on while the menu loads.
bool handleResultsOKButtonEvent() {
  SimulatorMessageDialog& d = objRace.MenuMessageDialog;
  if (d.LeaveRequested) return true;
  d.LeaveRequested = true;
  pf::fadeVolume(sndChannelSfx, 0, 3000);
  pf::fadeVolume(sndChannelSfx2, 0, 3000);
  if (auto* g = loaderGroup.get()) {
    g->isVisible = true;
    g->toFront();
  }
  pf::performWithDelay(100, [] { menuLoader(); });
  return true;
}

bool pauseRace() {
  // Stopped before everything is paused, so the effect is gone for good and does not pick up again
  // when resumeAll runs.
  pf::stop(sndChannelSfx);
  pf::pauseAll();
  showSimulatorMessageDialog(objRace, raceDialogTypePause, getText("Race:21"));
  // Set only after the dialog is shown, since showing it copies eventHold into HoldFound. The
  // other way round would store true, and OK would not let the race go on.
  eventHold = true;
  return true;
}

bool askQuitRace() {
  pf::stop(sndChannelSfx);
  showSimulatorMessageDialog(objRace, raceDialogTypeQuit, getText("Race:22"));
  // Set after the dialog has saved the earlier hold, as in pauseRace, so that Cancel can return to
  // it.
  eventHold = true;
  return true;
}

// Ends the race for the player in a fixed order: mark the car retired, move the laps and flag to
// the end, update the standings, then finish. A race that is already over is left untouched and
// only gets its earlier hold back.
bool retirePlayer() {
  if (objRace.Flag.Status == flagStatusChequered || objRace.FinishTime != 0 || objRace.Rewarded) {
    eventHold = objRace.MenuMessageDialog.HoldFound;
    return false;  // the race is over and rewarded already
  }
  // An event left open would go on running (the start lights turn the flag green).
  if (currEventType != 0) hideEvent(objRace);
  // Without a player entry the car steps are skipped, but the race is still brought to its end.
  // retireCar needs the lap the player was on, so it must run before Laps.Curr is overwritten.
  if (RaceStandingEntry* me = playerRaceEntry()) {
    retireCar(*me, objRace.Laps.Curr);
    me->CurrLapScore -= 900;
  }
  objRace.DNF = true;
  // One past the last lap marks the race as run: with 50 laps the current lap becomes 51.
  objRace.Laps.Curr = objRace.Laps.Num + 1;
  setRaceFlagStatus(flagStatusChequered, objRace);
  // The score, lap and flag are all changed by now, so the standings are worked out from the final
  // state before finishRace runs.
  updateStandings(standingTypeRace, CompareAndUpdate);
  finishRace();
  eventHold = false;
  return true;
}

bool useFuelBoost(int slot) {
  RaceStandingEntry* me = playerRaceEntry();
  if (!me || !theSeason.FuelBoost.has(slot)) return false;
  // The boost must leave the amount strictly below 100: at 89 it goes to 99 and is accepted, at 90
  // it would reach 100 and is refused. The slot must also still have status 1.
  if (theSeason.FuelBoost[slot].Status == 1 && me->FuelAmount + 10 < 100) {
    me->FuelAmount += 10;
    pf::play(sfxHolder.FuelBoost, {.channel = sndChannelUI});
    updateFuel(objRace);
    // Clearing the status makes each slot good for one use; a second touch on the dimmed button
    // ends in the alert.
    theSeason.FuelBoost[slot].Status = 0;
    if (objRace.Fuel.FuelBoost.has(slot)) setAlphaOf(objRace.Fuel.FuelBoost[slot].Image, 0.3f);
    if (objRace.Laps.Actions.has(objRace.Laps.Curr)) objRace.Laps.Actions[objRace.Laps.Curr].B = 1;
    return true;
  }
  // Reached when the slot is spent or the tank too full, and both give the same message. A missing
  // player entry or slot has returned earlier without one.
  pf::showAlert(getText("MainMenu:05"), getText("Race:20"), {"OK"});
  return false;
}

// The event is hidden while the race's widgets still exist, and the season is saved before the
// screen goes. The background and the race group have separate roots, so each is removed on its
// own.
bool hideSimulator() {
  hideEvent(objRace);
  myGameStatus = gameStatusMainMenu;
  saveSeason();
  objRace.RaceBgGroup.remove();
  groupRace.remove();
  return true;
}

// Runs behind the loading overlay: the race is removed and the menu built first, and the overlay
// is hidden last, so the player never sees the gap between the two screens.
bool menuLoader() {
  hideSimulator();
  showMainMenu();
  setVisibleOf(loaderGroup, false);
  return true;
}

bool updateTyreBox(RaceSimulatorRecord&) { return true; }

}  // namespace kv
