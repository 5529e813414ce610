// Building the qualifying screen: the race screen's shared widgets (title bar,
// boxes, tyre box, ticker, flag, event frame, intro, dialog) around two views, the
// setup view (small map, car, sliders, feedback list, Start Run) and the run view
// (large map with sector highlights, lap texts, radio strip, dial, fuel bar).
#include <algorithm>

#include "caranim/car_animator.h"
#include "events/event_services.h"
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

std::shared_ptr<CarAnimator> carAnimation(pf::Group& group, const pf::DisplayObject* track, int raceIndex,
                                          const char* suffix, float scale) {
  const auto& races = theRaces[theSeason.YearID];
  if (!races.has(raceIndex) || !track) return nullptr;
  auto path = pathModule.start(std::to_string(races.items()[size_t(raceIndex - 1)].ID) + suffix);
  if (!path) return nullptr;  // a circuit without a stored path: the view shows no cars
  const pf::Box b = track->contentBounds();
  return CarAnimator::init(group, *path, {b.x, b.y}, scale, theSeason.YearID, [] { return objQual.Time.Value; });
}

void buildSetupView(QualSimulatorRecord& q, pf::Group& view, int raceIndex, float left, float top, float bottom,
                    const SheetInfo&) {
  const float colW = virtualZeroX + virtualWidth - left, cx = left + colW / 2;
  buildSimulatorTrackSprite(view, q, raceIndex, left + 110, top + 40, trackSizeSml);
  q.QualSetupObj.TrackSprite = takeOver(q.TrackSprite);
  q.QualSetupObj.carAnim = carAnimation(view, q.QualSetupObj.TrackSprite.get(), raceIndex, "-small", 0.8f);
  auto car = pf::newGroup(&view);
  buildSimulatorCarSprite(*car, q, cx + 52, top + 40, carSizeXL);
  if (!device.isTall) car->scale(0.7f, 0.7f), car->x = (cx + 52) * 0.3f, car->y = (top + 40) * 0.3f;
  float y = top + 100;
  for (auto [slider, caption, type] : {std::tuple{&q.RWingCtrl, "Rear Wing", sliderTypeAdjustment},
                                       std::tuple{&q.FWingCtrl, "Front Wing", sliderTypeAdjustment},
                                       std::tuple{&q.TyrePresCtrl, "Pressure", sliderTypeLowHigh}}) {
    slider->Group = pf::newGroup(&view);
    buildSimulatorSliderControl(*slider->Group, *slider, cx, y, kSliderW, kSliderH, caption, type);
    y += kSliderH + 18;
  }
  // The feedback box beside the tyre box, Start Run along the bottom.
  QualViewRecord& s = q.QualSetupObj;
  s.FeedbackX = cx + colW / 4;
  s.FeedbackY = std::min(bottom - 110, y + 60);
  s.Feedback = pf::newGroup(&view);
  auto frame = centredRect(s.Feedback.get(), s.FeedbackX, s.FeedbackY, s.FeedbackWidth, s.FeedbackWidth);
  frame->alpha = 0.1f;
  centredText(s.Feedback.get(), getText("TopMenu:18"), s.FeedbackX, s.FeedbackY - s.FeedbackWidth / 2 - 8,
              font.normal, 10, {255, 255, 255, 255});
  s.StartRun = pf::newGroup(&view);
  auto button = centredRect(s.StartRun.get(), cx, bottom - 24, colW - 16, 36);
  button->setFillColor(40, 160, 60);
  button->name = "StartRun";
  centredText(s.StartRun.get(), "Start Run", cx, bottom - 24, font.bold, 16, {255, 255, 255, 255});
  onRelease(button.get(), [] { pressStartRun(); });
}

void buildRunView(QualSimulatorRecord& q, pf::Group& view, int raceIndex, float left, float top, float bottom,
                  const SheetInfo& dial) {
  QualViewRecord& r = q.QualRunObj;
  const float colW = virtualZeroX + virtualWidth - left, cx = left + colW / 2;
  const float trackRight = left + 64 * 1.2f + 64 * 1.2f + 4;
  buildSimulatorTrackSprite(view, q, raceIndex, trackRight, top + 55, trackSizeReg);
  r.TrackSprite = takeOver(q.TrackSprite);
  // The sector highlights: tinted copies of the circuit, one shown at a time.
  const int colours[3][3] = {{255, 80, 80}, {80, 200, 80}, {80, 140, 255}};
  pf::Ref<pf::DisplayObject>* highlights[] = {&r.TrackSpriteS1, &r.TrackSpriteS2, &r.TrackSpriteS3};
  for (int s = 0; s < 3; ++s) {
    buildSimulatorTrackSprite(view, q, raceIndex, trackRight, top + 55, trackSizeReg);
    *highlights[s] = takeOver(q.TrackSprite);
    if (auto* h = highlights[s]->get()) {
      h->setFillColor(colours[s][0], colours[s][1], colours[s][2]);
      h->alpha = 0.6f;
      h->isVisible = false;
    }
  }
  r.carAnim = carAnimation(view, r.TrackSprite.get(), raceIndex, "-128", 1.2f);
  const float labelsY = top + 125;
  r.TrackStatusLabel = centredText(&view, "Out Lap", cx, labelsY, font.bold, 12, {255, 255, 255, 255});
  const float step = colW / 4;
  pf::Ref<pf::TextObject>* labels[] = {&r.TrackStatusLabelS1, &r.TrackStatusLabelS2, &r.TrackStatusLabelS3,
                                       &r.TrackStatusLabelLap};
  for (int k = 0; k < 4; ++k)
    *labels[k] = centredText(&view, k < 3 ? "Sector " + std::to_string(k + 1) + "\n-" : "Lap\n-",
                             left + step * (float(k) + 0.5f), labelsY + 24, font.normal, 9, {255, 255, 255, 255});
  buildSimulatorCarSprite(view, q, virtualZeroX + virtualWidth - 50, labelsY + 70, carSizeReg);
  r.CarSprite = takeOver(q.CarSprite);
  r.CarLabelFWing = centredText(&view, "FW:", virtualZeroX + virtualWidth - 90, labelsY + 100, font.normal, 9,
                                {255, 255, 255, 255});
  r.CarLabelRWing = centredText(&view, "RW:", virtualZeroX + virtualWidth - 30, labelsY + 100, font.normal, 9,
                                {255, 255, 255, 255});
  buildSimulatorTurnSprite(view, q, cx, labelsY + 130, simTurnTypeQual);
  buildSimulatorDriverAgroBox(view, q, cx + colW / 4, bottom - 110, dial);
  // The fuel bar along the bottom.
  const float barW = colW - 16, barTop = bottom - 34;
  centredText(&view, getText("Race:04"), left + 8 + 20, barTop - 8, font.normal, 10, {255, 255, 255, 255});
  auto frame = pf::newRect(&view, left + 8, barTop, barW, 24);
  frame->setFillColor(60, 60, 60);
  r.Fuel.IndicatorLeft = left + 10;
  r.Fuel.IndicatorWidth = barW - 4;
  r.Fuel.Indicator = pf::newRect(&view, left + 10, barTop + 2, barW - 4, 20);
  r.Fuel.Indicator->setFillColor(120, 200, 120);
  r.Fuel.DisplayTxt = centredText(&view, "Fuel:XXX%", left + 8 + barW / 2, barTop + 12, font.bold, 11);
}

}  // namespace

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
  q.DriverTxt = pf::newText(&g, "XXX", left + 4, top + 2, font.bold, 14);
  q.TeamTxt = pf::newText(&g, "XXX", left + 4, top + 19, font.normal, 12);
  const float boxY = top + 36 + 20 + kCircularBox / 2;
  buildSimulatorPositionBox(g, q, left + colW / 6, boxY, kCircularBox, kCircularBox);
  buildSimulatorTimeBox(g, q, cx, boxY, 76, 50);
  buildSimulatorSpeedControl(q, g, cx, boxY);
  SheetInfo weather = buildSimulatorWeatherBox(g, q, left + colW * 5 / 6, boxY, kCircularBox, kCircularBox);

  SheetInfo tyres = buildSimulatorTyreSpriteSheet();
  SheetInfo dial = buildSimulatorBlueDialSpriteSheet(q);
  const float viewTop = boxY + kCircularBox / 2 + 6;
  buildSetupView(q, *groupQualSetup, raceIndex, left, viewTop, bottom, tyres);
  buildRunView(q, *groupQualRun, raceIndex, left, viewTop, bottom, dial);
  buildSimulatorTyreBox(g, q, left + colW / 4, std::min(bottom - 110, viewTop + 190), tyres, dial);

  buildSimulatorVertTicker(g, q, barH, tyres);
  buildSimulatorFlag(g, q, left + 40, boxY + kCircularBox / 2 + 10);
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
