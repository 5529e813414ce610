// The vertical standings ticker down the left edge: one row per car for the whole
// race, each with its plate, position, driver code, value column, tyre icons and
// the slide-out pane of qualifying. A tap on a row changes what the column shows.
#include <cmath>

#include "platform/text_fit.h"
#include "race/standings.h"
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

constexpr float kPlateWidth = 87, kPaneWidth = 42, kPaneHeight = 16;
constexpr float kValueSize = 9, kValueFloor = 6;

void buildExtraPane(TickerRow& row, pf::Group* g, float h, const SheetInfo& tyres) {
  row.ExtraPaneGroup = pf::newGroup(g);
  pf::Group* pane = row.ExtraPaneGroup.get();
  // Out, the pane stands right of the plate; retracted it hides behind it.
  const float left = kPlateWidth - 6, cy = h / 2;
  row.ExtraPane = pf::newRect(pane, left, cy - kPaneHeight / 2, kPaneWidth, kPaneHeight);
  row.ExtraPane->setFillColor(235, 235, 235);
  row.ExtraPane->alpha = 0.8f;
  auto icon = sheetSprite(pane, tyres, left + kPaneWidth - 7, cy);
  icon->xScale = icon->yScale = 12.0f / 60.0f;
  icon->alpha = 0.8f;
  const float textX = left + (kPaneWidth - 12) / 2;
  row.ExtraPaneL1Txt = centredText(pane, "00.00:00", textX, cy - 4, font.normal, 8);
  row.ExtraPaneL2Txt = centredText(pane, "00.00", textX, cy + 4, font.normal, 8);
  row.ExtraPaneMidTxt = centredText(pane, "00.00", textX, cy, font.normal, 8);
  row.ExtraPaneExtendedX = 0;
  row.ExtraPaneRetractedX = -(kPaneWidth + 4);
  row.ExtraPanePeekX = row.ExtraPaneRetractedX + 6;
  row.ExtraPaneStatus = -1;
  row.ExtraPaneChangeTime = 0;
  row.ExtraPaneLingerTime = 2;
  pane->x = row.ExtraPaneRetractedX;
}

void onRowTap(RaceSimulatorRecord& rec, TickerRow& row) {
  if (myGameStatus == gameStatusQual) {
    row.Selected = !row.Selected;
    return;
  }
  rec.TickerMode = rec.TickerMode == tickerModeTime    ? tickerModeTyres
                   : rec.TickerMode == tickerModeTyres ? tickerModeStops
                                                       : tickerModeTime;
  updateStandings(standingTypeRace, CompareAndUpdate);
}

}  // namespace

void fitTickerValue(TickerRow& row) {
  auto* value = row.TimeTxt.get();
  const auto* code = row.NameTxt.get();
  if (!value || !code || value->text().empty()) return;
  // The value, anchored at its right end, may reach back to just past the driver
  // code: a gap of ten seconds or more, or a lapped car's minutes, is set smaller.
  const float codeEnd = code->x + (1 - code->anchorX) * code->measuredWidth();
  const float room = value->x - codeEnd - 2;
  value->size = kValueSize;
  if (value->measuredWidth() > room) pf::fitText(*value, value->text(), room, kValueFloor);
}

bool buildSimulatorVertTicker(pf::Group& group, RaceSimulatorRecord& rec, float titleBarHeight, const SheetInfo& tyres) {
  const VisibleArea v = visibleArea();
  // Whole numbers: the rows glide by whole steps and so land exactly on their places.
  rec.TickerVBase = std::round(v.top + 2 * titleBarHeight + 10);
  rec.TickerVBuffer = device.isVeryTall ? 5 : device.isTall ? 3 : 1;
  rec.TickerMode = tickerModeTime;
  auto heading = pf::newText(&group, getText("Race:09"), v.left + 2, 0, font.bold, 10);
  heading->y = rec.TickerVBase - 20 + heading->contentHeight() / 2;
  rec.TickerVHeading = heading;

  const float h = device.isVeryTall ? 21 : device.isTall ? 19 : 17;
  const int drivers = theYears.count(theSeason.YearID) ? theYears[theSeason.YearID].NumDrivers : 0;
  SheetInfo plates{pf::newImageSheet("images/TickerVBgSS.png", 80, 19, 4, 1),
                   namedSequences({"normal", "hilight", "dropzone", "dropzonehighlight"})};
  rec.TickerV.clear();
  for (int i = 1; i <= drivers; ++i) {
    TickerRow row;
    row.Group = pf::newGroup(&group);
    pf::Group* g = row.Group.get();
    g->x = v.left;
    g->y = rec.TickerVBase + float(i - 1) * 19;
    buildExtraPane(row, g, h, tyres);
    // A race never slides the pane out: it would only be drawn behind the plate.
    row.ExtraPaneGroup->isVisible = false;
    auto plate = pf::newPolygon(g, 0, 0, {0, 0, kPlateWidth, 0, 77, h, 0, h});
    plate->x = kPlateWidth / 2;
    plate->y = h / 2;
    plate->setStrokeColor(128, 128, 128);
    plate->strokeWidth = 1;
    plate->name = "TickerRow" + std::to_string(i);
    row.BgPoly = plate;
    row.BgImage = sheetSprite(g, plates, 40, h / 2);
    row.BgImage->isVisible = false;
    row.BgImage->isHitTestable = true;
    row.Selected = false;
    row.PosIndicator = centredRect(g, 40 - 32, h / 2, 13, 15);
    row.PosIndicator->setFillColor(0, 0, 0);
    row.PosTxt = centredText(g, "00", 40 - 32, h / 2, font.bold, 9, {255, 255, 255, 255});
    row.NameTxt = centredText(g, "XXX", 32, h / 2, font.bold, 9);
    // Its right end stays clear of the plate's slanted edge at the glyphs' top.
    auto time = centredText(g, "+0:00", 78, h / 2, font.normal, kValueSize);
    time->anchorX = 1;
    row.TimeTxt = time;
    row.TyreXHome = 62;
    for (int n = 1; n <= numRaceTyreSprites; ++n) {
      auto icon = sheetSprite(g, tyres, row.TyreXHome, h / 2);
      icon->xScale = icon->yScale = 16.0f / 60.0f;
      icon->isVisible = false;
      row.TyreSpriteArray.push_back(icon);
    }
    rec.TickerV.push_back(std::move(row));
  }
  // Handlers last: the rows no longer move in memory once the list is complete.
  for (int i = 1; i <= rec.TickerV.size(); ++i) {
    onRelease(rec.TickerV[i].BgImage.get(), [&rec, i] {
      if (rec.TickerV.has(i)) onRowTap(rec, rec.TickerV[i]);
    });
  }
  return true;
}

}  // namespace kv
