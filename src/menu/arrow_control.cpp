// The arrow control of the season menu's next-race label, the scroll listener all
// scroll views share (with the snap of the sideways views to whole items) and the
// duration text of the engineer's countdown.
#include <cmath>

#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "menu/menu_text.h"
#include "platform/log.h"
#include "platform/text_fit.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

// Steps through the season's races with two arrows, snaps sideways scroll views to whole items and
// turns seconds into a short text. An arrow press changes the race index in the global menu
// record, refits the country name and its plate, and abandons any open text entry. When a scroll
// ends, the listener picks the view by its id and hands its position to snapTarget, which does
// pure arithmetic and can be checked without a view.
constexpr float kTextWidth = 150, kTextSize = 16;

// An open text field loses the keyboard and goes, without storing its text.
void dropOpenTextField() {
  if (auto* f = editTxtObject.get()) {
    if (auto* field = dynamic_cast<pf::TextField*>(f)) {
      // Holds a share of the field for the rest of this block, so it can't be destroyed while blur
      // is still running on it.
      auto keep = field->shared_from_this();
      field->listener = nullptr;  // the entry is abandoned, not ended
      field->blur();
    }
    editTxtObject.remove();
  }
}

// The index wraps at both ends: with 20 races, 20 + 1 gives 1 and 1 - 1 gives 20. Without the
// check for an empty calendar, the wrap would set it to 0.
void stepRace(ArrowControlRecord& rec, int step) {
  const int n = raceCountOf(theSeason.YearID);
  if (n < 1) return;
  rec.Index += step;
  if (rec.Index < 1) rec.Index = n;
  if (rec.Index > n) rec.Index = 1;
  if (const CalendarRace* race = calendarRace(theSeason.YearID, rec.Index)) showArrowControlText(rec, race->Country);
  dropOpenTextField();
}

}  // namespace

void showArrowControlText(ArrowControlRecord& rec, const std::string& text) {
  auto* t = rec.ArrowControlDisplayTxt.get();
  if (!t) return;
  // Back to full size before fitting, or a short name would inherit the small type of a long one
  // before it.
  t->size = kTextSize;
  pf::fitText(*t, text, kTextWidth, 11);
  if (auto* plate = rec.TextPlate.get()) {
    // x is the plate's centre, so a new width alone would move both edges. From x 100 and width
    // 158 the left edge is 21; a text 90 wide gives width 98 and x 70, and the edge is still 21.
    const float left = plate->x - plate->width / 2;
    plate->width = t->measuredWidth() + 8;
    plate->x = left + plate->width / 2;
  }
}

void createArrowControl(pf::Group* group, MainMenuRecord& owner, int kind, float x, float y) {
  if (kind != controlTypeRace) return;
  ArrowControlRecord& rec = owner.Race;
  rec = ArrowControlRecord{};
  rec.PrevArrow = pf::newImage(group, "images/arrowleft.png", x - 15, y - 15, 30, 30);
  rec.PrevArrow->name = "RacePrevArrow";
  rec.TextPlate = pf::newRoundedRect(group, x + 16, y - 12, kTextWidth + 8, 24, 5);
  rec.TextPlate->setFillColor(255, 255, 255, 215);
  auto txt = menuText(group, "XXX", x + 20, y - 10, font.extrabold, kTextSize, kTextWidth);
  txt->setFillColor(kMenuGreen.r, kMenuGreen.g, kMenuGreen.b);
  rec.ArrowControlDisplayTxt = txt;
  rec.NextArrow = pf::newImage(group, "images/arrowright.png", x + 184 - 15, y - 15, 30, 30);
  rec.NextArrow->name = "RaceNextArrow";
  // The handlers step objMainMenu's record, not the owner passed in, so owner has to be
  // objMainMenu.
  onRelease(rec.PrevArrow.get(), [] { stepRace(objMainMenu.Race, -1); });
  onRelease(rec.NextArrow.get(), [] { stepRace(objMainMenu.Race, +1); });
}

// Content positions run from 0 for the first item down to lastItem. With stride 325 and three
// items, -100 goes on to -325, -50 falls back to 0, a release at -325 itself moves on to -650, and
// one at -650 returns to 0.
double snapTarget(double r, double stride, int count) {
  // Guards the divisions by stride below.
  if (stride <= 0) return 0;
  const double lastItem = -stride * (count - 1);
  double target;
  const double k = std::round(r / stride);
  // Positions are whole units, so a release within one unit of an item sits on it.
  if (std::fabs(r - k * stride) < 1.0) {
    target = k * stride - stride;
  } else if (r < lastItem || r > 0) {
    target = 0;
  } else {
    const double m = r - std::floor(r / stride) * stride;  // r modulo stride, in 0..stride
    // Floor is the next item and ceil the previous one, so leaving an item forwards takes over a
    // quarter of a stride, and going back takes three quarters.
    target = m < 0.75 * stride ? std::floor(r / stride) * stride : std::ceil(r / stride) * stride;
  }
  // The half unit absorbs rounding, so the last item itself is still accepted.
  if (target < lastItem - 0.5) target = 0;  // past the last item: back to the first
  return target;
}

bool scrollToNextPosition(double stride, pf::ScrollView* view, int count) {
  if (!view) return true;
  const double xHome = 0;  // content position 0 shows the first item
  const double r = std::floor(view->getContentPosition().x) - xHome;
  view->scrollToPosition(static_cast<float>(snapTarget(r, stride, count) + xHome), std::nullopt, 400);
  return true;
}

bool scrollListener(const pf::ScrollEvent& event) {
  switch (event.phase) {
    case pf::TouchPhase::Began: pf::log("Began"); break;
    case pf::TouchPhase::Moved: pf::log("Moved"); break;
    default: pf::log("Ended"); break;
  }
  if (event.limitReached) {
    if (event.limit == "top") pf::log("Reached Top Limit");
    else if (event.limit == "bottom") pf::log("Reached Bottom Limit");
    else if (event.limit == "left") pf::log("Reached Left Limit");
    else if (event.limit == "right") pf::log("Reached Right Limit");
  }
  // The snap runs once, at the end of the gesture; a cancelled one counts too, or the view would
  // stay between two items.
  if (event.phase != pf::TouchPhase::Ended && event.phase != pf::TouchPhase::Cancelled) return true;
  if (event.id == "SeasonHistoryScroller") {
    scrollToNextPosition(virtualWidth + 5, objMainMenu.HistoryScrollView.get(), theSeasonsComp.size());
  } else if (event.id == "NewsScroller" && event.target) {
    scrollToNextPosition(event.target->viewWidth() + 5, event.target, newsNumber);
  }
  return true;
}

// A unit also appears as zero when the one just above it is not zero: 3600 gives "1h 0m" and 86400
// gives "1d 0h", while 93784 gives "1d 2h 3m 4s". Zero or a negative number gives an empty text.
std::string numberToTime(long long seconds) {
  if (seconds < 0) seconds = 0;
  const long long d = seconds / 86400, h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
  std::string out;
  auto part = [&out](long long v, const char* unit) {
    if (!out.empty()) out += " ";
    out += std::to_string(v) + unit;
  };
  if (d > 0) part(d, "d");
  if (h > 0 || d > 0) part(h, "h");
  if (m > 0 || h > 0) part(m, "m");
  if (s > 0 || m > 0) part(s, "s");
  return out;
}

}  // namespace kv
