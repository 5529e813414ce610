// The player-name control of the top menu and its native text field, the end of
// an entry, the cut of stored names, the short display name of a driver and the
// localised tyre names.
#include "database/db_access.h"
#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "menu/menu_text.h"
#include "online/cloud_client.h"
#include "platform/input.h"
#include "platform/text_fit.h"
#include "shell/career_records.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

// The field is 255 wide; a name as long as the game takes (30 characters) fits it
// at a smaller size rather than spilling out of it.
constexpr float kNameSize = 22, kSmallNameSize = 16, kNameWidth = 250;

constexpr const char* kDefaultPlayerName = "Ostrevan Player";
int editTxtType = 0;  // 1: the player's name, 2: a text of the name editor
pf::Ref<pf::TextObject> editTxtField;  // the editor text a type-2 entry edits

void editTxtListener(const pf::TextFieldEvent& e) {
  if (e.phase == pf::TextFieldPhase::Ended || e.phase == pf::TextFieldPhase::Submitted) exitTextEntry();
}

// Opens the one native text field of an entry: centred, autocorrection off, the
// keyboard on it and its whole text selected.
void openEntryField(int type, const char* id, float cx, float top, float w, float h, const std::string& text,
                    const std::string& fontName) {
  pf::TextFieldOptions o;
  o.id = id;
  o.width = w;
  o.height = h;
  o.left = cx - w / 2;
  o.top = top;
  o.text = text;
  o.font = fontName;
  o.fontSize = 18;
  o.align = pf::TextAlign::Center;
  o.listener = editTxtListener;
  auto field = pf::newTextField(nullptr, o);
  editTxtType = type;
  editTxtObject = field;
  field->focus();
  field->selectAll();
}

void openPlayerNameEntry() {
  if (editTxtObject) return;  // one entry at a time
  menuClick();
  auto* area = objMainMenu.TextEntryControl.TxtControlBg.get();
  if (!area) return;
  const pf::Box box = area->contentBounds();
  openEntryField(1, "PlayerNameField", box.x + box.w / 2, box.y + box.h / 2 - 15, 210, 30, thePlayer.Name, font.bold);
}

}  // namespace

// A full-screen dim layer that swallows every touch and tap.
pf::Ref<pf::DisplayObject> newDimLayer() {
  auto dim = pf::newRect(nullptr, screenLeft(), screenTop(), screenWidth(), screenHeight());
  dim->name = "EditDimLayer";
  dim->setFillColor(0, 0, 0);
  dim->alpha = 0.7f;
  onRelease(dim.get(), {}, false);
  return dim;
}

bool openEditorTextEntry(const pf::Ref<pf::TextObject>& field) {
  if (editTxtObject || !field) return false;  // one entry at a time
  menuClick();
  editTxtBlocker = newDimLayer();
  const float top = screenTop() + 100, h = 40;
  editTxtField = field;
  openEntryField(2, "EditorNameField", screenCentreX(), top, 210, h, field->text(), font.normal);
  auto ok = pf::newRect(nullptr, screenCentreX() - 30, top + h + 50, 60, 40);
  ok->name = "EditorNameOK";
  setFill(ok, kMenuBlue);
  onRelease(ok.get(), [] { exitTextEntry(); });
  editTxtButton = ok;
  auto label = centredText(nullptr, "OK", screenCentreX(), top + h + 70, font.bold, 16);
  label->setFillColor(255, 255, 255);
  editTxtButtonLabel = label;
  return true;
}

void showPlayerName(TextEntryControlRecord& c, const std::string& name) {
  if (auto* t = c.PlayerNameDisplayTxt.get()) {
    t->size = kNameSize;
    pf::fitText(*t, name, kNameWidth - 6, 13);
  }
  if (auto* t = c.PlayerNameDisplaySmlTxt.get()) {
    t->size = kSmallNameSize;
    pf::fitText(*t, name, t->boxWidth, 10);  // its box: the room its screen leaves it
  }
}

TextEntryControlRecord createTextEntryControl(pf::Group* parent, const std::string& text, float x, float y) {
  TextEntryControlRecord c;
  c.DisplayGroup = pf::newGroup(parent);
  c.DisplayGroup->name = "TextEntryControl";
  c.xHome = x;
  c.yHome = y;
  c.DisplayGroup->x = x;
  c.DisplayGroup->y = y;
  pf::Group* g = c.DisplayGroup.get();
  auto look = pf::newRoundedRect(g, -127.5f, -20.5f, 255, 41, 6);
  look->setFillColor(255, 255, 255);
  look->setStrokeColor(170, 170, 170);
  look->strokeWidth = 1;
  c.TxtControlBgImage = look;
  c.TxtControlBg = pf::newRect(g, -128, -15, 256, 30);
  c.TxtControlBg->name = "PlayerNameTapArea";
  c.TxtControlBg->alpha = 0;
  c.TxtControlBg->isHitTestable = true;  // an invisible tap area
  c.PlayerNameDisplayTxt = centredText(g, text, 0, 0, font.bold, kNameSize);
  c.PlayerNameDisplayTxt->setFillColor(90, 90, 90);
  c.PlayerNameDisplaySmlTxt = menuText(g, getText("TopMenu:01"), -125, -10, font.extrabold, kSmallNameSize, kNameWidth);
  showPlayerName(c, text);
  onRelease(c.TxtControlBg.get(), openPlayerNameEntry, false);
  onRelease(c.TxtControlBgImage.get(), openPlayerNameEntry, false);
  return c;
}

bool exitTextEntry() {
  auto field = editTxtObject.lock();
  auto* tf = dynamic_cast<pf::TextField*>(field.get());
  if (!tf) {
    editTxtObject.reset();
    return true;
  }
  editTxtObject.reset();  // first, so the field's own "ended" finds no entry open
  tf->listener = nullptr;
  if (editTxtType == 1) {
    const std::string name = tf->text().empty() ? std::string(kDefaultPlayerName) : tf->text();
    TextEntryControlRecord& c = objMainMenu.TextEntryControl;
    showPlayerName(c, name);
    thePlayer.Name = name;
    thePlayer.NameCode = getNameCode(name);
    tf->blur();
    tf->removeSelf();
    // Stored as typed: a bound value, whatever quotes or symbols it holds.
    queryDB(0, "UPDATE ovPlayer SET Name = ? WHERE PlayerID = 1;", name);
  } else {
    // An editor text takes what was typed unless it is empty or only blanks, which
    // would give a team or driver no name; the editor stores at its OK.
    const std::string typed = tf->text();
    if (typed.find_first_not_of(" \t\r\n") != std::string::npos) {
      setText(editTxtField, typed);
      fitEditorTexts();
    }
    tf->blur();
    tf->removeSelf();
    for (auto* r : {&editTxtBlocker, &editTxtButton, &editTxtButtonLabel}) r->remove();
    editTxtField.reset();
  }
  editTxtType = 0;
  return true;
}

void closeEditorEntries() {
  if (editTxtType == 2) exitTextEntry();
  closePicker();
}

std::string validateName(const std::string& name) {
  int limit = 20;
  for (int i = 1; i <= 20 && i <= static_cast<int>(name.size()); ++i)
    if (static_cast<unsigned char>(name[static_cast<size_t>(i - 1)]) >= 192) limit += utf8charbytes(name, i) - 1;
  if (static_cast<int>(name.size()) <= limit) return name;
  // Never end inside a character: one that does not fit whole is left out.
  int cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(name[static_cast<size_t>(cut)]) & 0xC0) == 0x80) --cut;
  return name.substr(0, static_cast<size_t>(cut));
}

std::string getNameShort(const std::string& fullName) {
  const char* blanks = " \t\r\n";
  const auto first = fullName.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  const auto last = fullName.find_last_not_of(blanks);
  const std::string trimmed = fullName.substr(first, last - first + 1);
  const auto blank = trimmed.find_last_of(blanks);
  return blank == std::string::npos ? trimmed : trimmed.substr(blank + 1);
}

bool setTyreNames() {
  auto key = [](int n) { return std::string("Tyre:") + (n < 10 ? "0" : "") + std::to_string(n); };
  // Name and plural keys by tyre type; 9 to 11 repeat the soft, medium and hard.
  static const int nameKey[12] = {0, 1, 2, 3, 4, 5, 6, 13, 15, 2, 3, 4};
  static const int pluralKey[12] = {0, 7, 8, 9, 10, 11, 12, 14, 16, 8, 9, 10};
  for (int t = 1; t <= 11 && t <= theTyreTypes.size(); ++t) {
    theTyreTypes[t].Name = getText(key(nameKey[t]));
    theTyreTypes[t].NamePlural = getText(key(pluralKey[t]));
  }
  return true;
}

}  // namespace kv
