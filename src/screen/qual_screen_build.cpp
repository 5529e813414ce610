// Building the qualifying screen: the race screen's shared widgets (title bar,
// boxes, tyre box, ticker, flag, event frame, intro, dialog) around two views, the
// setup view (small map, car, sliders, feedback list, Start Run) and the run view
// (large map with sector highlights, lap texts, radio strip, dial, fuel bar).
#include <algorithm>

#include "caranim/car_animator.h"
#include "events/event_services.h"
#include "platform/alert.h"
#include "platform/log.h"
#include "platform/text_fit.h"
#include "race/qualifying.h"
#include "race/widget_access.h"
#include "screen/qual_screen.h"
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

constexpr float kTickerWidth = 88;
constexpr float kCircularBox = 62;
constexpr float kSliderW = 100, kSliderH = 24;

// Takes what a race builder stored on the record over into a view.
template <class T>
pf::Ref<T> takeOver(pf::Ref<T>& field) {
  pf::Ref<T> out = field;
  field = {};
  return out;
}

// The top-left corner of a view's circuit picture as drawn, where its path's own
// coordinates start.
float pictureLeft(const QualViewRecord& view) {
  return view.TrackSprite ? view.TrackSprite->contentBounds().x : virtualZeroX;
}
float pictureTop(const QualViewRecord& view) {
  return view.TrackSprite ? view.TrackSprite->contentBounds().y : virtualZeroY;
}

const CalendarRace* seasonRace(int raceIndex) {
  auto year = theRaces.find(theSeason.YearID);
  if (year == theRaces.end() || !year->second.has(raceIndex)) return nullptr;
  return &year->second[raceIndex];
}

// Scales a builder's group about a point, which stays where it was.
void scaleAbout(pf::Group& g, float s, float cx, float cy) {
  g.xScale = g.yScale = s;
  g.x = cx * (1 - s);
  g.y = cy * (1 - s);
}

// Where the two views lie: the column right of the ticker, from under the row of
// boxes to the bottom. The tyre box is shared by both views, with the Start Run
// button beside it in the setup view and the dial in the run view, and stands just
// above the run view's fuel bar; what is above it spreads over the room the screen
// gives.
struct QualLayout {
  float left, colW, viewTop, tyreY, bottom;
  float rowsHeight() const { return tyreY - kTyreBoxAbove - viewTop; }
  float spare(float needed, int gaps) const { return std::max(0.0f, (rowsHeight() - needed) / float(gaps)); }
  static constexpr float kTyreBoxAbove = 43, kTyreBoxBelow = 46;  // its icon above, its caption below
};

constexpr float kSmallTrackH = 78, kSliderPitch = 40, kSliderLabel = 14;
constexpr float kSlidersHeight = kSliderLabel + kSliderH + 2 * kSliderPitch - 2;  // the last one's gap is not needed

// Setup view: the small circuit and the car side by side, the sliders under the
// circuit with the feedback list beside them, Start Run beside the tyre box.
void buildSetupView(QualSimulatorRecord& q, pf::Group& view, int raceIndex, const QualLayout& L) {
  const float left = L.left, colW = L.colW;
  const float leftX = left + colW / 4, rightX = left + colW * 3 / 4;
  // On a short screen the sliders' captions move up into the circuit picture's empty
  // bottom band; a taller one spaces circuit, sliders and tyre box evenly.
  const float spare = L.spare(kSmallTrackH + kSlidersHeight, 3);
  const float trackY = L.viewTop + spare + kSmallTrackH / 2;
  const float slidersTop = std::min(trackY + kSmallTrackH / 2 + spare, L.tyreY - QualLayout::kTyreBoxAbove - kSlidersHeight);
  buildSimulatorTrackSprite(view, q, raceIndex, left + 110, trackY, trackSizeSml);
  q.QualSetupObj.TrackSprite = takeOver(q.TrackSprite);
  buildSimulatorCarAnimation(view, q.QualSetupObj, pictureLeft(q.QualSetupObj), pictureTop(q.QualSetupObj),
                             carAnimationSmall);
  auto car = pf::newGroup(&view);
  buildSimulatorCarSprite(*car, q, rightX, trackY, carSizeXL);
  // The picture is 212 wide: beside the circuit it takes half the column.
  scaleAbout(*car, std::min(device.isTall ? 0.7f : 0.55f, colW / 2 / 212), rightX, trackY);
  float y = slidersTop + kSliderLabel + kSliderH / 2;
  for (auto [slider, caption, type] : {std::tuple{&q.RWingCtrl, "Rear Wing", sliderTypeAdjustment},
                                       std::tuple{&q.FWingCtrl, "Front Wing", sliderTypeAdjustment},
                                       std::tuple{&q.TyrePresCtrl, "Pressure", sliderTypeLowHigh}}) {
    slider->Group = pf::newGroup(&view);
    buildSimulatorSliderControl(*slider->Group, *slider, leftX, y, kSliderW, kSliderH, caption, type);
    y += kSliderPitch;
  }
  QualViewRecord& s = q.QualSetupObj;
  s.FeedbackX = rightX;
  s.FeedbackY = slidersTop + kSliderLabel + s.FeedbackWidth / 2;
  s.Feedback = pf::newGroup(&view);
  auto frame = centredRect(s.Feedback.get(), s.FeedbackX, s.FeedbackY, s.FeedbackWidth, s.FeedbackWidth);
  frame->setFillColor(0, 0, 0);
  frame->alpha = 0.1f;
  auto caption = centredText(s.Feedback.get(), "", s.FeedbackX, s.FeedbackY - s.FeedbackWidth / 2 - 7, font.normal,
                             10, kGaugeText);
  pf::fitText(*caption, getText("TopMenu:18"), s.FeedbackWidth, 8);
  s.StartRun = pf::newGroup(&view);
  const float runY = L.tyreY - 10;  // level with the tyre
  // Narrower than its half of the column: the set's tread text beside the tyre ends
  // where the button begins.
  const float runX = rightX + 8;
  auto button = centredRect(s.StartRun.get(), runX, runY, colW / 2 - 24, 36);
  button->setFillColor(30, 120, 45);
  button->name = "StartRun";
  centredText(s.StartRun.get(), "Start Run", runX, runY, font.bold, 15, {255, 255, 255, 255});
  onRelease(button.get(), [] { pressStartRun(); });
}

constexpr float kRegTrackH = 118, kLapTextsH = 44, kStripH = 40;

// Run view: the large circuit with the car and its wings beside it, the lap and
// sector texts, the radio strip, the dial beside the tyre box and the fuel bar.
void buildRunView(QualSimulatorRecord& q, pf::Group& view, int raceIndex, const QualLayout& L, const SheetInfo& dial) {
  QualViewRecord& r = q.QualRunObj;
  const float left = L.left, colW = L.colW, cx = left + colW / 2;
  const float spare = L.spare(kRegTrackH + kLapTextsH + kStripH, 3);
  const float trackRight = left + 2 + 128 * 1.2f;
  const float trackY = L.viewTop + kRegTrackH / 2 + 1 + spare / 2;
  buildSimulatorTrackSprite(view, q, raceIndex, trackRight, trackY, trackSizeReg);
  r.TrackSprite = takeOver(q.TrackSprite);
  // The current sector lit on the circuit, then the cars above it.
  buildSimulatorTrackSectorSprites(view, r, raceIndex, trackRight - 64 * 1.2f, trackY);
  buildSimulatorCarAnimation(view, r, pictureLeft(r), pictureTop(r), carAnimationLarge);
  const float carX = (trackRight + virtualZeroX + virtualWidth) / 2, carY = trackY - 20;
  auto car = pf::newGroup(&view);
  buildSimulatorCarSprite(*car, q, carX, carY, carSizeReg);
  r.CarSprite = takeOver(q.CarSprite);
  scaleAbout(*car, 0.8f, carX, carY);
  buildSimulatorCarLabels(view, r, carX, carY);
  const float labelsY = trackY + kRegTrackH / 2 + 11 + spare;
  buildSimulatorTrackStatusLabel(view, r, cx, labelsY);
  buildSimulatorTurnSprite(view, q, cx, labelsY + kLapTextsH - 8 + spare + kStripH / 2, simTurnTypeQual);
  // The strip's text box ends above the tyre box and the dial: a long message is
  // set smaller within it rather than run over them.
  if (auto* text = q.Turn.DisplayTxt.get()) {
    const float top = text->y - text->boxHeight / 2, limit = L.tyreY - QualLayout::kTyreBoxAbove - 2;
    if (top + text->boxHeight > limit) {
      text->boxHeight = std::max(24.0f, limit - top);
      text->y = top + text->boxHeight / 2;
    }
  }
  const float dialX = left + colW * 3 / 4, dialY = L.tyreY;
  buildSimulatorDriverAgroBox(view, q, dialX, dialY, dial);
  if (auto* g = q.DriverAgroDial.Group.get()) scaleAbout(*g, 0.7f, dialX, dialY);
  // The fuel bar along the bottom, its caption on the frame at its left end.
  const float barW = colW - 16, barTop = L.bottom - 24, frameLeft = left + 8;
  auto frame = pf::newRect(&view, frameLeft, barTop, barW, 24);
  frame->setFillColor(60, 60, 60);
  auto caption = centredText(&view, "", frameLeft, barTop + 12, font.bold, 11, {255, 255, 255, 255});
  pf::fitText(*caption, getText("Race:04"), 66, 8);
  caption->x = frameLeft + 5 + caption->measuredWidth() / 2;
  const float innerLeft = frameLeft + caption->measuredWidth() + 10, innerW = frameLeft + barW - 2 - innerLeft;
  r.Fuel.IndicatorLeft = innerLeft;
  r.Fuel.IndicatorWidth = innerW;
  auto inner = pf::newRect(&view, innerLeft, barTop + 2, innerW, 20);
  inner->setFillColor(230, 230, 230);
  r.Fuel.Indicator = pf::newRect(&view, innerLeft, barTop + 2, innerW, 20);
  r.Fuel.Indicator->setFillColor(120, 200, 120);
  // The litres stand on a plate of their own, whatever length of bar lies under them.
  r.Fuel.TextPlate = pf::newRoundedRect(&view, innerLeft + innerW / 2 - 20, barTop + 4, 40, 16, 4);
  r.Fuel.TextPlate->setFillColor(245, 245, 245, 230);
  r.Fuel.DisplayTxt = centredText(&view, "Fuel:XXX%", innerLeft + innerW / 2, barTop + 12, font.bold, 11, kGaugeText);
}

}  // namespace

bool buildSimulatorTrackSectorSprites(pf::Group& group, QualViewRecord& view, int raceIndex, float x, float y) {
  const CalendarRace* race = seasonRace(raceIndex);
  const std::string base = "images/circuits/circuit" + std::to_string(race ? race->ImageIndex : 0) + "S";
  pf::Ref<pf::DisplayObject>* fields[] = {&view.TrackSpriteS1, &view.TrackSpriteS2, &view.TrackSpriteS3};
  for (int k = 1; k <= 3; ++k) {
    auto picture = centredImage(&group, base + std::to_string(k) + ".png", x, y, 128, 98);
    picture->scale(1.2f, 1.2f);
    picture->isVisible = false;
    *fields[k - 1] = picture;
  }
  return true;
}

bool buildSimulatorCarAnimation(pf::Group& group, QualViewRecord& view, float x, float y, int size) {
  view.carAnim.reset();
  std::string suffix = "-";
  float pathWidth = 128;  // the width of the picture the path is drawn for
  if (size == carAnimationSmall) {
    suffix = "-small";
    pathWidth = 128 * 0.7f;
  } else if (size == carAnimationLarge) {
    suffix = "-128";
  } else {
    pf::log("buildSimulatorCarAnimation: Invalid car animation size");
    pf::showAlert("Error", "buildSimulatorCarAnimation: Invalid car animation size", {"OK"});
  }
  const CalendarRace* race = seasonRace(theSeason.RaceIndex);
  auto path = pathModule.start((race ? std::to_string(race->ID) : std::string()) + suffix);
  if (!path || path->points.empty()) {
    pf::log("Error: Could not locate track");
    return false;  // a circuit without a stored path: the view shows no cars
  }
  // The cars' group lies over the circuit picture, scaled from the path's picture to
  // the picture as drawn.
  auto cars = pf::newGroup(&group);
  cars->x = x;
  cars->y = y;
  const float drawn = view.TrackSprite ? view.TrackSprite->contentBounds().w : pathWidth;
  cars->xScale = cars->yScale = drawn / pathWidth;
  const pf::Point first{float(path->points[0].x), float(path->points[0].y)};
  view.carAnim =
      CarAnimator::init(*cars, *path, first, 0.25f, theSeason.YearID, [] { return objQual.Time.Value; });
  return true;
}

bool buildSimulatorTrackStatusLabel(pf::Group& group, QualViewRecord& view, float x, float y) {
  constexpr float kWidth = 230, kSize = 10;
  constexpr pf::Color kBlack{0, 0, 0, 255};
  view.TrackStatusLabel = centredText(&group, "Status: XXXXXX", x, y, font.normal, kSize, kBlack);
  view.TrackStatusLabel->boxWidth = kWidth;
  view.TrackStatusLabel->align = pf::TextAlign::Center;
  pf::Ref<pf::TextObject>* labels[] = {&view.TrackStatusLabelS1, &view.TrackStatusLabelS2, &view.TrackStatusLabelS3,
                                       &view.TrackStatusLabelLap};
  const float step = kWidth / 4, left = x - kWidth / 2;
  for (int k = 0; k < 4; ++k) {
    const std::string text = k < 3 ? "Sector " + std::to_string(k + 1) + "\n0:00:00" : "Lap\n0:00:00";
    *labels[k] = pf::newText(&group, text, left + step * float(k), y + 8, font.normal, kSize, step, 0,
                             pf::TextAlign::Center);
    labels[k]->get()->fill = kBlack;
  }
  return true;
}

void buildSimulatorCarLabels(pf::Group& group, QualViewRecord& view, float x, float y) {
  constexpr pf::Color kBlack{0, 0, 0, 255};
  view.CarLabelFWing = centredText(&group, "FW:XX", x + 16, y + 28, font.normal, 10, kBlack);
  view.CarLabelRWing = centredText(&group, "RW:XX", x - 16, y - 28, font.normal, 10, kBlack);
}

bool buildQualSimulator(int teamID, int raceIndex) {
  QualSimulatorRecord& q = objQual;
  q.RaceNum = raceIndex;
  createTyreSet(q);
  const auto& races = theRaces[theSeason.YearID];
  loadTyreSet(q.TyreSet, theSeason.ID, races.has(raceIndex) ? races.items()[size_t(raceIndex - 1)].ID : 0);
  buildSimulatorBg(q);
  const float x0 = virtualZeroX, y0 = virtualZeroY, w = virtualWidth;
  pf::Ref<pf::Group> screen = pf::newGroup();
  pf::Group& g = *screen.get();
  g.name = "QualScreen";
  groupQualSetup = pf::newGroup(&g);
  groupQualRun = pf::newGroup(&g);
  q.QualSetupObj.DisplayGroup = groupQualSetup;
  q.QualRunObj.DisplayGroup = groupQualRun;

  auto bar = buildSimulatorHeading(q, g, x0);
  const float barH = bar ? bar->contentHeight() : 25.0f;
  buildSimulatorPause(q, g, x0 + w - 20, y0 + virtualTopInset + (barH - virtualTopInset) / 2);
  buildSimulatorClose(q, g, barH);
  const float left = x0 + kTickerWidth, colW = w - kTickerWidth, cx = left + colW / 2;
  const float top = y0 + barH + 25, bottom = y0 + virtualHeight - virtualBottomInset - 4;
  q.DriverTxt = pf::newText(&g, "XXX", left + 4, top + 2, font.extrabold, 14);
  q.TeamTxt = pf::newText(&g, "XXX", left + 4, top + 19, font.normal, 12);
  for (auto* t : {q.DriverTxt.get(), q.TeamTxt.get()}) t->setFillColor(kGaugeText.r, kGaugeText.g, kGaugeText.b);
  const float boxY = top + 36 + 14 + kCircularBox / 2;
  buildSimulatorPositionBox(g, q, left + colW / 6, boxY, kCircularBox, kCircularBox);
  buildSimulatorTimeBox(g, q, cx, boxY, 76, 50);
  buildSimulatorSpeedControl(q, g, cx, boxY);
  SheetInfo weather = buildSimulatorWeatherBox(g, q, left + colW * 5 / 6, boxY, kCircularBox, kCircularBox);

  SheetInfo tyres = buildSimulatorTyreSpriteSheet();
  SheetInfo dial = buildSimulatorBlueDialSpriteSheet(q);
  const float viewTop = boxY + kCircularBox / 2 + 6;
  const QualLayout L{left, colW, viewTop, bottom - 24 - QualLayout::kTyreBoxBelow, bottom};
  buildSetupView(q, *groupQualSetup, raceIndex, L);
  buildRunView(q, *groupQualRun, raceIndex, L, dial);
  buildSimulatorTyreBox(g, q, left + colW / 4, L.tyreY, tyres, dial);
  // A set is shown by its picture, name and laps: the race's wear meter and pit
  // button have nothing to do here.
  setVisibleOf(q.Tyre.MeterBg, false);
  setVisibleOf(q.Tyre.MeterUsage, false);
  setVisibleOf(q.Tyre.PitButton, false);
  if (auto* icon = q.Tyre.Sprite.get()) icon->xScale = icon->yScale = 0.8f;
  // The set's tread and laps ("80%, 2 Laps") on two lines where the meter would be,
  // between the tyre and the Start Run button or the dial.
  if (auto* status = q.Tyre.StatusDisplayTxt.get()) {
    status->x = left + colW / 4 + 40;
    status->boxWidth = 40;
    status->align = pf::TextAlign::Center;
    status->setFillColor(kGaugeText.r, kGaugeText.g, kGaugeText.b);
  }
  if (q.Weather.Type.has(q.Weather.CurrentType)) setTextOf(q.Weather.DisplayTxt, q.Weather.Type[q.Weather.CurrentType].DisplayTxt);

  buildSimulatorVertTicker(g, q, barH, tyres);
  buildSimulatorFlag(g, q, left + 24, viewTop + 24);
  auto panel = buildSimulatorGenericEvent(q);
  const float px = panel ? panel->x : x0 + w / 2, py = panel ? panel->y : y0 + virtualHeight / 2;
  createEvent(teamID, eventTypeTyre, q, tyres, px, py, 0);
  createEvent(teamID, eventTypeStartRun, q, tyres, px, py, 0);
  createEvent(teamID, eventTypeWeatherForecast, q, weather, px, py, 0);
  buildSimulatorIntro(q, g, raceIndex);
  if (auto* frame = q.Event[1].Group.get()) {
    frame->isVisible = false;
    g.insert(q.Event[1].Group);
  }
  buildSimulatorMessageDialog(g, q, raceIndex);
  groupQual = screen;
  return true;
}

}  // namespace kv
