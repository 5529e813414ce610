// The name editor's driver-swap picker: every other seat of the year in a picker
// wheel over a dim layer, and the exchange of two seats' names, ids and scores.
// A swap that would move the player's own driver is refused.
#include "menu/menu_parts.h"
#include "platform/alert.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

std::string textOf(const pf::Ref<pf::TextObject>& t) { return t ? t->text() : std::string(); }

// The names come from the editor's own texts, so edits not yet stored show up in the rows.
std::string rowText(EditorItemRecord& item, int seat) {
  return textOf(*editorSeat(item, seat).name) + " [" + textOf(item.TeamName) + "]";
}

// A visible swap button on the first driver is the sign that an editor item counts as a team in
// the rows.
bool showsTeam(const EditorItemRecord& item) {
  auto* b = item.Driver1SwapButton.get();
  return b && b->isVisible;
}

struct PickerState {
  int item = 0, seat = 0;
};
PickerState& picker() {
  static PickerState p;
  return p;
}

// Works out the chosen seat from the row number alone, then exchanges the two seats through the
// pointers that editorSeat gives into the editor's records. Nothing is stored here.
void swapSelected() {
  auto& items = objMainMenu.MenuMessageDialog.EditorItem;
  auto* wheel = dynamic_cast<pf::PickerWheel*>(swapDriverPicker.get());
  const PickerState a = picker();
  if (!wheel || !items.has(a.item)) {
    closePicker();
    return;
  }
  const int r = wheel->getValues().front().index;
  // Seats count from 1, two to a team, and the rows skip the picked seat A, so rows from A on
  // stand for the seat one higher. For team 2, seat 1, A is 3: row 2 stays seat 2, while row 3
  // becomes seat 4, which is team 2, seat 2.
  const int A = (a.item - 1) * 2 + a.seat;
  const int B = r >= A ? r + 1 : r;
  const int itemB = (B + 1) / 2, seatB = B % 2 == 0 ? 2 : 1;
  if (!items.has(itemB)) {
    closePicker();
    return;
  }
  EditorSeat sa = editorSeat(items[a.item], a.seat), sb = editorSeat(items[itemB], seatB);
  // Checked for both sides, since the player's driver may be the picked seat or the chosen one.
  // The picker closes after the alert too.
  if (*sa.id == theSeason.DriverID || *sb.id == theSeason.DriverID) {
    pf::showAlert(getText("Util:06"), getText("Util:07"), {"OK"});
  } else {
    const std::string nameA = textOf(*sa.name);
    setText(*sa.name, textOf(*sb.name));
    setText(*sb.name, nameA);
    std::swap(*sa.id, *sb.id);
    std::swap(*sa.score, *sb.score);
    fitEditorTexts();
  }
  closePicker();
}

}  // namespace

// The order must match the seat arithmetic in swapSelected: teams ascending, seat 1 before seat 2.
// A team left out must come after all listed ones, or later rows would point at the wrong seat.
std::vector<std::string> swapPickerRows(int item, int seat) {
  std::vector<std::string> rows;
  auto& items = objMainMenu.MenuMessageDialog.EditorItem;
  for (int i = 1; i <= items.size(); ++i) {
    if (i == item) rows.push_back(rowText(items[i], seat == 1 ? 2 : 1));
    else if (showsTeam(items[i])) {
      rows.push_back(rowText(items[i], 1));
      rows.push_back(rowText(items[i], 2));
    }
  }
  return rows;
}

bool driverSwapButton(int item, int seat) {
  // The picker and the text entry share the editTxt handles, so neither may open over the other.
  if (swapDriverPicker || editTxtObject) return true;
  auto& items = objMainMenu.MenuMessageDialog.EditorItem;
  if (!items.has(item) || (seat != 1 && seat != 2)) return true;
  picker() = {item, seat};
  editTxtBlocker = newDimLayer();
  const float bottom = screenBottom(), w = screenWidth();
  auto swap = pf::newRect(nullptr, screenLeft(), bottom - 40, w * 0.7f, 40);
  swap->name = "SwapPickerSwap";
  setFill(swap, kMenuBlue);
  onRelease(swap.get(), swapSelected);
  editTxtButton = swap;
  auto swapLabel = centredText(nullptr, getText("Util:01") + " " + textOf(*editorSeat(items[item], seat).name) +
                                            getText("Util:05"),
                               screenLeft() + w * 0.35f, bottom - 20, font.bold, 12, w * 0.68f);
  swapLabel->setFillColor(255, 255, 255);
  editTxtButtonLabel = swapLabel;
  auto cancel = pf::newRect(nullptr, screenLeft() + w * 0.7f, bottom - 40, w * 0.3f, 40);
  cancel->name = "SwapPickerCancel";
  setFill(cancel, kButtonGrey);
  onRelease(cancel.get(), [] { closePicker(); });
  editTxtCancelButton = cancel;
  auto cancelLabel = centredText(nullptr, getText("MainMenu:29"), screenLeft() + w * 0.85f, bottom - 20, font.bold, 14);
  cancelLabel->setFillColor(255, 255, 255);
  editTxtCancelButtonLabel = cancelLabel;
  pf::PickerOptions o;
  o.id = "SwapPicker";
  o.width = w;
  o.fontSize = 12;
  o.left = screenLeft();
  pf::PickerColumn column;
  column.labels = swapPickerRows(item, seat);
  column.startIndex = 1;
  o.columns = {column};
  // The wheel rests on the 40-high button bar: five visible rows of 30 would start 190 above the
  // bottom.
  o.top = bottom - 40 - o.rowHeight * o.visibleRows;
  swapDriverPicker = pf::newPickerWheel(nullptr, o);
  return true;
}

// Also reached through closeEditorEntries with no picker open. An editor text entry must end
// first, because its dim layer and OK button sit in these same handles.
bool closePicker() {
  for (auto* r : {&editTxtBlocker, &editTxtButton, &editTxtButtonLabel, &editTxtCancelButton,
                  &editTxtCancelButtonLabel, &swapDriverPicker})
    r->remove();
  picker() = {};
  return true;
}

}  // namespace kv
