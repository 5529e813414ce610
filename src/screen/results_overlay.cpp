// The results overlay inside the screen dialog: country, summary, place, pay, prize,
// points and Bux, the classification, Done back to the season menu, the podium view
// after a top-three finish, and sharing a picture of it all.
#include <algorithm>
#include <cctype>

#include "platform/alert.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/renderer.h"
#include "platform/services.h"
#include "platform/text_fit.h"
#include "platform/timers.h"
#include "platform/widgets.h"
#include "race/results_view.h"
#include "race/standings.h"
#include "race/widget_access.h"
#include "screen/screen_internal.h"
#include "screen/screen_services.h"
#include "screen/screen_widgets.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

constexpr double kPodiumFadeMs = 1000;
const char* const kScreenshot = "screenshot.png";

const CalendarRace* raceOf(int raceIndex) {
  auto year = theRaces.find(theSeason.YearID);
  if (year == theRaces.end() || !year->second.has(raceIndex)) return nullptr;
  return &year->second[raceIndex];
}


// The ten result texts in the order of their payload values.
std::vector<pf::Ref<pf::TextObject>*> resultTexts(SimulatorMessageDialog& d) {
  return {&d.ResultsLabel, &d.PositionLabel, &d.PayString,     &d.PayValue,  &d.WinningsString,
          &d.WinningsValue, &d.PointsString,  &d.PointsValue, &d.BuxString, &d.BuxValue};
}

pf::Ref<pf::DisplayObject> shareIcon(SimulatorMessageDialog& d, pf::Group* g, const std::string& service, float cx,
                                     float cy, float size) {
  pf::Ref<pf::DisplayObject> icon = centredImage(g, "images/social_" + service + ".png", cx, cy, size, size);
  icon->name = "Share_" + service;
  onRelease(icon.get(), [&d, service] { shareRaceResult(d, service); });
  return icon;
}

// The classification and its page arrows, which the podium covers at first.
std::vector<pf::DisplayObject*> classification(SimulatorMessageDialog& d) {
  return {d.RaceResultsScrollView.get(), d.ArrowLeft.get(), d.ArrowRight.get()};
}

void fadeTo(pf::DisplayObject* o, float alpha, std::function<void()> done = {}) {
  if (!o) return;
  pf::TransitionSpec t;
  t.timeMs = kPodiumFadeMs;
  t.alpha = alpha;
  t.onComplete = std::move(done);
  pf::transitionTo(o->shared_from_this(), std::move(t));
}

void showPodium(RaceSimulatorRecord& rec, pf::Group& overlay) {
  SimulatorMessageDialog& d = rec.MenuMessageDialog;
  const VisibleArea v = visibleArea();
  pf::setVolume(sndChannelSfx2, 0);
  pf::play(sfxHolder.PodiumTheme, {.channel = sndChannelSfx2});
  pf::fadeVolume(sndChannelSfx2, thePlayer.SfxVolume / 100.0, 2000);
  buildRaceResultsPodium(overlay, d);
  for (auto* o : classification(d)) o->alpha = 0;
  // Hidden as well as transparent, so Done cannot be pressed before it is seen.
  if (auto* ok = d.RaceResultsOKButton.get()) {
    ok->alpha = 0;
    ok->isVisible = false;
  }
  pf::Group* podium = d.RaceResultsPodiumGroup.get();
  if (!podium) return;
  auto area = pf::newTouchArea(podium, v.left, v.top, v.width, v.height - virtualBottomInset - 60);
  swallowTouches(area.get());
  area->onTouch = [&d](const pf::TouchEvent& e) {
    if (e.phase == pf::TouchPhase::Ended) dismissPodium(d);
    return true;
  };
  area->name = "PodiumTouch";
  d.PodiumTouchArea = area;
  d.PodiumDismissed = false;
  const float safeBottom = v.bottom() - virtualBottomInset;
  d.RaceResultsFacebook = shareIcon(d, podium, "facebook", v.left + v.width / 3, safeBottom - 30, 40);
  d.RaceResultsTwitter = shareIcon(d, podium, "twitter", v.left + v.width * 2 / 3, safeBottom - 30, 40);
}

}  // namespace

void buildResultsOverlay(SimulatorMessageDialog& d, pf::Group& dialogGroup, int raceIndex) {
  const VisibleArea v = visibleArea();
  // Measured from the device's safe area: a notch or status bar above, a home bar below.
  const float safeTop = v.top + virtualTopInset, safeBottom = v.bottom() - virtualBottomInset;
  d.RaceResultGroup = pf::newGroup(&dialogGroup);
  pf::Group* r = d.RaceResultGroup.get();
  pf::newRect(r, v.left, v.top, v.width, v.height / 2 + 2)->setFillColor(255, 255, 255);
  centredImage(r, "images/ResultsScreen1640x2048.png", v.centreX(), v.centreY(), v.height * 0.80078125f, v.height);
  const CalendarRace* race = raceOf(raceIndex);
  SheetInfo flags{pf::newImageSheet("images/TitleFlagSS.png", 60, 32, 24, 3), numberedSequences(24)};
  auto flag = sheetSprite(r, flags, v.centreX(), safeTop + 58);
  if (race && race->CountryImageIndex >= 1 && race->CountryImageIndex <= 24)
    flag->setSequence(std::to_string(race->CountryImageIndex));
  centredText(r, upperCaseText(race ? race->Country : std::string(), thePlayer.Language == "tr"), v.centreX(),
              safeTop + 26, font.bold, 18, {255, 255, 255, 255});
  d.RaceResultsRect = centredRect(r, v.centreX(), v.centreY() + 60, 316, 228);
  d.RaceResultsRect->isVisible = false;
  r->isVisible = false;

  // The texts lie in the dialog group above the overlay: the summary over the results
  // frame, the place just under it, then two columns of caption and amount.
  const float rectTop = v.centreY() + 60 - 114;
  const float lift = device.isTall ? 20 : 0;
  const float summaryTop = rectTop - 100 - lift, baseLine = summaryTop + 15, cx = v.centreX();
  // The summary and the place span the frame; each column keeps to its half of it, so
  // that a left-aligned column (Japanese) starts on screen and a long amount is not cut.
  const float wideW = v.width * 0.85f, columnW = wideW / 2;
  auto text = [&](float x, float centreY, bool amount, float boxW) {
    const float lineHalf = amount ? 9.5f : 7.5f;  // the box's first line sits on centreY
    return boxText(&dialogGroup, "", x, centreY - lineHalf + 40, boxW, 80, amount ? font.bold : font.italic,
                   amount ? 16 : 12, languageAlign(), {255, 255, 255, 255});
  };
  d.ResultsLabel = text(cx, summaryTop + 7.5f, false, wideW);
  d.PositionLabel = text(cx, baseLine + 8, false, wideW);
  const float leftX = cx * 2 / 3, rightX = cx * 4 / 3;
  const float below[4] = {20, 35, 50, 65};
  pf::Ref<pf::TextObject>* left[4] = {&d.PayString, &d.PayValue, &d.WinningsString, &d.WinningsValue};
  pf::Ref<pf::TextObject>* right[4] = {&d.PointsString, &d.PointsValue, &d.BuxString, &d.BuxValue};
  for (int k = 0; k < 4; ++k) {
    const bool amount = k % 2 == 1;
    *left[k] = text(leftX, baseLine + below[k], amount, columnW);
    *right[k] = text(rightX, baseLine + below[k], amount, columnW);
  }
  for (auto* t : resultTexts(d)) setVisibleOf(*t, false);

  d.RaceResultsOKButton = pf::newGroup(r);
  pf::Group* okGroup = d.RaceResultsOKButton.get();
  pf::ButtonOptions done;
  done.id = "ResultsOKButt";
  done.left = v.left;
  done.top = safeBottom - 50;
  done.width = v.width;
  done.height = 50;
  done.label = "Done";
  done.font = font.extrabold;
  done.fontSize = 16;
  done.labelColor = done.labelOverColor = {255, 255, 255, 255};
  done.fillDefault = {200, 30, 36, 255};
  done.fillOver = {140, 18, 24, 255};
  done.onRelease = [&d](const pf::ButtonEvent&) { handleResultsOKButtonEvent(d); };
  d.DoneButton = pf::newButton(okGroup, done);
  // Under the button the home bar's strip is red as well.
  if (safeBottom < v.bottom())
    pf::newRect(okGroup, v.left, safeBottom, v.width, v.bottom() - safeBottom)->setFillColor(200, 30, 36);
  d.ResultsFacebook = shareIcon(d, okGroup, "facebook", v.left + v.width / 3, safeBottom - 80, 42);
  d.ResultsTwitter = shareIcon(d, okGroup, "twitter", v.left + v.width * 2 / 3, safeBottom - 80, 42);
}

void hideResultsOverlay(SimulatorMessageDialog& d) {
  setVisibleOf(d.RaceResultGroup, false);
  for (auto* t : resultTexts(d)) setVisibleOf(*t, false);
}

void showResultsOverlay(RaceSimulatorRecord& rec, const RaceResultPayload& result) {
  SimulatorMessageDialog& d = rec.MenuMessageDialog;
  const std::string* values[10] = {&result.myString,
                                   &result.positionString,
                                   &result.racePayString,
                                   &result.racePayValue,
                                   &result.winningsString,
                                   &result.winningsValue,
                                   &result.championshipPointsString,
                                   &result.championshipPointsValue,
                                   &result.buxString,
                                   &result.buxValue};
  auto texts = resultTexts(d);
  for (size_t k = 0; k < texts.size(); ++k) {
    setTextOf(*texts[k], *values[k]);
    setVisibleOf(*texts[k], true);
  }
  // The summary has one line between it and the place: a long one gets a smaller
  // font rather than a line that runs into the place.
  if (auto* summary = d.ResultsLabel.get()) pf::fitTextUnwrapped(*summary, result.myString, 9);
  pf::Group* overlay = d.RaceResultGroup.get();
  if (!overlay) return;
  // Built once: a second show keeps the list it has.
  if (!d.RaceResultsScrollView) buildRaceResultsScroll(*overlay, d);
  if (rec.PodiumFinish && !d.RaceResultsPodiumGroup) showPodium(rec, *overlay);
  overlay->isVisible = true;
}

bool showRaceResults(RaceSimulatorRecord& rec, const RaceResultPayload& result) {
  SimulatorMessageDialog& d = rec.MenuMessageDialog;
  if (d.ResultsShown) return false;
  d.ResultsShown = true;
  showSimulatorMessageDialog(rec, raceDialogTypeInfo, result.myString);
  showResultsOverlay(rec, result);
  return true;
}

bool dismissPodium() { return dismissPodium(screenRecord().MenuMessageDialog); }

bool dismissPodium(SimulatorMessageDialog& d) {
  if (d.PodiumDismissed || !d.RaceResultsPodiumGroup) return false;
  d.PodiumDismissed = true;
  // From the first tap on, the podium takes no touches: what lies under it is next.
  if (auto* area = d.PodiumTouchArea.get()) {
    area->isHitTestable = false;
    area->onTouch = nullptr;
    area->onTap = nullptr;
  }
  pf::Group* podium = d.RaceResultsPodiumGroup.get();
  fadeTo(podium, 0, [&d] { setVisibleOf(d.RaceResultsPodiumGroup, false); });
  for (auto* o : classification(d)) fadeTo(o, 1);
  if (auto* ok = d.RaceResultsOKButton.get()) {
    ok->isVisible = true;
    fadeTo(ok, 1);
  }
  return true;
}

std::string shareMessage(const SimulatorMessageDialog& d) {
  const CalendarRace* race = raceOf(d.RaceIndex);
  return "I just came " + std::to_string(playerStanding(standingTypeRace)) + " position at " +
         (race ? race->Name : std::string()) + " in Kelvanor!";
}

bool shareRaceResult(SimulatorMessageDialog& d, const std::string& service) {
  const std::string file = pf::documentsPath(kScreenshot);
  if (auto* g = d.Group.get()) pf::saveGroupAsPng(*g, file);
  if (!pf::socialShare().canShare(service)) {
    pf::showAlert("Cannot send " + service + " message.",
                  "Please setup your " + service + " account or check your network connection.", {"OK"});
    return false;
  }
  pf::socialShare().share(service, shareMessage(d), file, {});
  return true;
}

bool handleResultsOKButtonEvent() { return handleResultsOKButtonEvent(screenRecord().MenuMessageDialog); }

bool handleResultsOKButtonEvent(SimulatorMessageDialog& d) {
  playClick();
  if (d.LeaveRequested) return true;
  pf::fadeVolume(sndChannelSfx, 0, 3000);
  pf::fadeVolume(sndChannelSfx2, 0, 3000);
  leaveRaceScreenSoon(d);
  return true;
}

}  // namespace kv
