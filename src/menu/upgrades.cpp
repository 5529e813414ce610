// Car upgrades and the engineer level: the four kinds with their prices and the
// level each needs, the wear after a race, the upgrade bars and level markers of
// the season menu, and the timed engineer upgrade an older profile may carry.
#include <algorithm>
#include <cctype>

#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "menu/menu_text.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/text_fit.h"
#include "race/season_store.h"
#include "shell/career_records.h"
#include "shell/dictionary.h"
#include "shell/season_record.h"
#include "shell/utilities.h"

namespace kv {

namespace {

constexpr float kBylineSize = 8, kBylineWidth = 98;  // the upgrade bars' lines under their labels
constexpr float kEngineerLabelSize = 12;

struct UpgradeKind {
  const char* nameKey;
  long long basePrice;
  int levelNeeded;
};
constexpr UpgradeKind kUpgradeKinds[5] = {
    {"", 0, 0}, {"MainMenu:08", 50000, 1}, {"MainMenu:09", 200000, 2}, {"MainMenu:10", 275000, 4},
    {"MainMenu:11", 175000, 6}};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

long long upgradePrice(int kind, int engineerLevel) {
  if (kind < 1 || kind > 4) return 0;
  // base x (1 + 0.7 x (level - 1)) in whole Cash, exact for every base.
  return kUpgradeKinds[kind].basePrice * (10 + 7LL * (engineerLevel - 1)) / 10;
}

int upgradeLevelNeeded(int kind) { return kind >= 1 && kind <= 4 ? kUpgradeKinds[kind].levelNeeded : 0; }
std::string upgradeNameKey(int kind) { return kind >= 1 && kind <= 4 ? kUpgradeKinds[kind].nameKey : ""; }
long long upgradeBasePrice(int kind) { return kind >= 1 && kind <= 4 ? kUpgradeKinds[kind].basePrice : 0; }

int engineerPrice(int engineerLevel) { return 4 * engineerLevel; }

bool processUpgrades() {
  const int year = theSeason.YearID;
  auto y = theYears.find(year);
  const int teams = y == theYears.end() ? 0 : y->second.NumDrivers / 2;
  for (int n = 1; n <= teams; ++n) {
    TeamRecord* team = teamOf(year, teamIDByNumber(year, n));
    if (!team) continue;
    const double races = team->ID == theSeason.TeamID ? 2.0 * std::max(1, thePlayer.EngineerLevel) : 4.0;
    for (auto& slot : team->Upgrades) {
      if (slot.UpgradeValue <= 0) continue;
      slot.UpgradeValue -= 10.0 / races;
      if (slot.UpgradeValue < 0.001) slot.UpgradeValue = 0;
    }
  }
  return true;
}

bool updateUpgrades() {
  MainMenuRecord& m = objMainMenu;
  const TeamRecord* team = teamOf(theSeason.YearID, theSeason.TeamID);
  for (int i = 1; i <= m.Upgrades.size(); ++i) {
    UpgradeBarRecord& bar = m.Upgrades[i];
    const double value = team && team->Upgrades.has(i) ? team->Upgrades[i].UpgradeValue : 0;
    auto* bg = bar.BgRect.get();
    if (auto* fill = bar.ScaleRect.get(); fill && bg) {
      fill->isVisible = value != 0;
      fill->width = static_cast<float>(std::clamp(value, 0.0, 10.0) / 10.0 * bg->width);
      fill->x = bg->x - bg->width / 2 + fill->width / 2;  // left edge on the bar's left edge
    }
    setVisible(bar.ButtonImg, value == 0);
    if (bar.InnovationLevelReq > thePlayer.EngineerLevel) {
      const std::string need = std::to_string(bar.InnovationLevelReq);
      // Two lines at most under the label, smaller where a translation needs it.
      setShrunkText(bar.LabelByline,
                    thePlayer.Language == "jp"
                        ? getText("MainMenu:35") + need
                        : getText("MainMenu:35") + " " + need + " " + lower(getText("MenuDialog:18")),
                    kBylineWidth, 2, kBylineSize, 6.5f);
      setVisible(bar.ButtonImgGrey, true);
    } else {
      setText(bar.LabelByline, "");
      setVisible(bar.ButtonImgGrey, false);
    }
  }
  return true;
}

void refreshEngineerMarkers() {
  auto& markers = objMainMenu.Engineer.Markers;
  for (int k = 1; k <= markers.size(); ++k)
    setFill(markers[k], k <= thePlayer.EngineerLevel ? kMenuGreen : kLightGrey);
}

namespace {
// A timed level upgrade's countdown stands at the engineer button's right end, on the
// label's line: the label keeps to the room left of it, and takes its whole line again
// once the countdown is over.
void showEngineerCountdown(EngineerRecord& eng, const std::string& countdown) {
  auto* time = eng.TimeTxt.get();
  auto* label = eng.LabelTxt.get();
  if (!time || !label || time->text() == countdown) return;
  time->setText(countdown);
  const float room = countdown.empty() ? time->boxWidth : time->boxWidth - time->measuredWidth() - 4;
  label->size = kEngineerLabelSize;
  pf::fitText(*label, getText("MainMenu:12"), room, 8);
}
}  // namespace

bool processEngineerUpgrade() {
  EngineerRecord& eng = objMainMenu.Engineer;
  if (thePlayer.EngineerUpgradeStart <= 0) {
    setAlpha(eng.Image, 1.0f);
    return true;
  }
  const long long due = saturatingAdd<long long>(thePlayer.EngineerUpgradeStart, 60LL * thePlayer.EngineerLevel);
  const long long now = pf::clock().unixSeconds();
  if (due <= now) {
    pf::log("UPGRADE complete");
    thePlayer.EngineerUpgradeStart = 0;
    thePlayer.EngineerLevel += 1;
    refreshEngineerMarkers();
    setAlpha(eng.Image, 1.0f);
    showEngineerCountdown(eng, "");
    saveSeason();
  } else {
    showEngineerCountdown(eng, numberToTime(due - now));
  }
  return true;
}

}  // namespace kv
