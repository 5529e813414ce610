// The team and driver name editor of the menu dialog: one block per team of the
// season's year with its name, principal and two seats, each seat with its swap
// button; the explanation above and the reset below. Edits and swaps live in the
// panel until OK, which stores every team of the year in one transaction and only
// then changes the team records, so the database and the memory never disagree.
#include <algorithm>
#include <map>
#include <optional>

#include "database/db_access.h"
#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "online/cloud_client.h"
#include "platform/alert.h"
#include "platform/log.h"
#include "platform/timers.h"
#include "race/season_store.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/season_record.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

constexpr int kEditorItems = 11;  // the most teams of any season year
constexpr float kFieldLeft = 6, kFieldWidth = kDialogPanelWidth - 12;
constexpr float kSwapWidth = 58, kFieldHeight = 22;
constexpr float kBlockPitch = 104;
constexpr float kTextInset = 6;

const pf::Color kTeamField{222, 228, 240, 255};
const pf::Color kNameField{240, 240, 240, 255};
const pf::Color kInactiveLabel{90, 90, 90, 255};

// One editable text of a block: where its field lies and how large it is written.
enum class Role { Team, Principal, Driver1, Driver2 };
struct FieldLook {
  Role role;
  float top, width;
  float size;
};
constexpr FieldLook kFields[] = {
    {Role::Team, 0, kFieldWidth, 13},
    {Role::Principal, 24, kFieldWidth, 11},
    {Role::Driver1, 48, kFieldWidth - kSwapWidth - 4, 12},
    {Role::Driver2, 72, kFieldWidth - kSwapWidth - 4, 12},
};

pf::Ref<pf::TextObject>& fieldOf(EditorItemRecord& item, Role role) {
  switch (role) {
    case Role::Team:
      return item.TeamName;
    case Role::Principal:
      return item.TeamPrincipal;
    case Role::Driver1:
      return item.Driver1Name;
    case Role::Driver2:
      break;
  }
  return item.Driver2Name;
}

std::string fieldName(Role role, int n) {
  const std::string item = std::to_string(n);
  switch (role) {
    case Role::Team:
      return "EditorTeam" + item;
    case Role::Principal:
      return "EditorPrincipal" + item;
    case Role::Driver1:
      return "EditorDriver" + item + "_1";
    case Role::Driver2:
      break;
  }
  return "EditorDriver" + item + "_2";
}

// Writes a field's text whole, shrunk to its field, and centres it in the field.
void fitField(const pf::Ref<pf::TextObject>& t, const FieldLook& look) {
  auto* o = t.get();
  if (!o) return;
  setShrunkText(t, o->text(), look.width - 2 * kTextInset, 1, look.size, 6);
  o->y = look.top + (kFieldHeight - o->contentBounds().h) / 2;
}

void openEntryOn(int n, Role role) {
  auto& items = objMainMenu.MenuMessageDialog.EditorItem;
  if (items.has(n)) openEditorTextEntry(fieldOf(items[n], role));
}

bool isBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

std::string textOf(const pf::Ref<pf::TextObject>& t) { return t ? t->text() : std::string(); }

// What a panel text stores: a typed name cut to the stored length; a blank one keeps
// the name it replaces. The names the game holds itself (the stored one, the
// default) stay whole, though some defaults are longer than a typed name may be.
std::string storedName(const pf::Ref<pf::TextObject>& t, const std::string& previous, const std::string& fallback) {
  const std::string typed = textOf(t);
  if (typed == previous || typed == fallback) return typed;
  const std::string cut = validateName(typed);
  return isBlank(cut) ? previous : cut;
}

// The default names of a year by id, from the table's id and default columns;
// none when they could not be read.
std::optional<std::map<int, std::string>> defaultNames(const char* sql, int yearID) {
  const ReadResult read = readRows(sql, {dbValue(yearID)});
  if (read.failed()) return std::nullopt;
  std::map<int, std::string> names;
  for (const DbRow& row : read.rows) names[static_cast<int>(row.integer("ID"))] = row.text("DefaultName");
  return names;
}

// Every refusal of the store says the same: nothing was stored, the edits are still here.
void tellNamesNotStored() {
  pf::log("saveEditorNames: the names were not stored; teams and seats are unchanged");
  pf::showAlert(getText("GameFile:03"), getText("GameFile:04"), {"OK"});
}

// Blue and white when it can act; light grey with grey writing, still readable, when not.
void setSwapLook(const pf::Ref<pf::DisplayObject>& button, bool active) {
  auto* b = dynamic_cast<pf::Button*>(button.get());
  if (!b) return;
  b->setEnabled(active);
  const pf::Color fill = active ? kMenuBlue : kLightGrey, label = active ? kWhite : kInactiveLabel;
  if (auto* look = dynamic_cast<pf::RectObject*>(b->defaultView().get())) look->setFillColor(fill.r, fill.g, fill.b);
  if (auto* text = b->labelText().get()) text->setFillColor(label.r, label.g, label.b);
}

void buildBlock(MenuDialogRecord& d, pf::Group* content, int n) {
  EditorItemRecord& item = d.EditorItem[n];
  item.Block = pf::newGroup(content);
  item.Block->name = "EditorItem" + std::to_string(n);
  pf::Group* g = item.Block.get();
  for (const FieldLook& look : kFields) {
    auto field = pf::newRoundedRect(g, kFieldLeft, look.top, look.width, kFieldHeight, 4);
    setFill(field, look.role == Role::Team ? kTeamField : kNameField);
    const std::string& fontName = look.role == Role::Team        ? font.bold
                                  : look.role == Role::Principal ? font.italic
                                                                 : font.normal;
    auto text = menuText(g, "", kFieldLeft + kTextInset, look.top + 4, fontName, look.size);
    text->name = fieldName(look.role, n);
    if (look.role == Role::Principal) text->setFillColor(70, 70, 70);
    fieldOf(item, look.role) = text;
    const Role role = look.role;
    // The field and its text both open the entry: the text alone is a small target.
    onRelease(field.get(), [n, role] { openEntryOn(n, role); }, false);
    onRelease(text.get(), [n, role] { openEntryOn(n, role); }, false);
  }
  for (int seat = 1; seat <= 2; ++seat) {
    const FieldLook& look = kFields[seat + 1];
    const std::string label = getText("MainMenu:18");
    auto swap = menuButton(g, "EditorSwap" + std::to_string(n) + "_" + std::to_string(seat), label,
                           kFieldLeft + kFieldWidth - kSwapWidth, look.top, kSwapWidth, kFieldHeight, kMenuBlue,
                           kWhite, [n, seat] { driverSwapButton(n, seat); }, 11);
    setShrunkText(swap->labelText(), label, kSwapWidth - 6, 1, 11, 7);
    *editorSeat(item, seat).button = swap;
  }
}

// Team texts of the year (the season's) in a store plan, before anything is written.
struct SeatPlan {
  int id = 0, score = 0;
  std::string name;
};
struct TeamPlan {
  int teamID = 0;
  std::string name, principal;
  SeatPlan seat[2];
};

std::optional<std::vector<TeamPlan>> planFromPanel(int yearID) {
  auto& items = objMainMenu.MenuMessageDialog.EditorItem;
  std::map<int, std::string> driverNames;  // by driver id: the names stored now
  if (auto y = theTeams.find(yearID); y != theTeams.end())
    for (const auto& [id, team] : y->second)
      for (const DriverRecord& m : team.TeamMember) driverNames[m.ID] = m.Name;
  auto teamDefaults = defaultNames("SELECT TeamID AS ID, DefaultName FROM ovTeamYear WHERE YearID = ?", yearID);
  if (!teamDefaults) return std::nullopt;
  auto driverDefaults =
      defaultNames("SELECT DriverID AS ID, DefaultNameFull AS DefaultName FROM ovDriverYear WHERE YearID = ?", yearID);
  if (!driverDefaults) return std::nullopt;
  const int teams = theYears.count(yearID) ? theYears[yearID].NumDrivers / 2 : 0;
  std::vector<TeamPlan> plan;
  for (int n = 1; n <= teams && items.has(n); ++n) {
    EditorItemRecord& item = items[n];
    const TeamRecord* team = teamOf(yearID, item.TeamID);
    if (!team) continue;
    TeamPlan p;
    p.teamID = item.TeamID;
    p.name = storedName(item.TeamName, team->TeamName, (*teamDefaults)[item.TeamID]);
    p.principal = storedName(item.TeamPrincipal, team->TeamPrincipal, team->TeamPrincipal);
    for (int s = 1; s <= 2; ++s) {
      const EditorSeat seat = editorSeat(item, s);
      p.seat[s - 1] = {*seat.id, *seat.score,
                       storedName(*seat.name, driverNames[*seat.id], (*driverDefaults)[*seat.id])};
    }
    plan.push_back(p);
  }
  return plan;
}

// The statements run quietly: a refusal gets the editor's one message, not one per statement.
bool storePlan(const std::vector<TeamPlan>& plan, int yearID) {
  auto run = [](const std::string& sql, const DbValues& values) {
    const int code = execSilent(sql, values);
    if (code != 0) pf::log("saveEditorNames: a statement failed with code " + std::to_string(code) + ": " + sql);
    return code == 0;
  };
  for (const TeamPlan& p : plan) {
    if (!run("UPDATE ovTeamYear SET Name = ?, PrincipalName = ? WHERE TeamID = ? AND YearID = ?",
             {dbValue(p.name), dbValue(p.principal), dbValue(p.teamID), dbValue(yearID)}))
      return false;
    for (int s = 1; s <= 2; ++s) {
      const SeatPlan& seat = p.seat[s - 1];
      if (seat.id == 0) continue;  // a seat the year never filled
      if (!run("UPDATE ovDriverYear SET TeamID = ?, DriverNum = ?, NameFull = ? WHERE DriverID = ? AND YearID = ?",
               {dbValue(p.teamID), dbValue(s), dbValue(seat.name), dbValue(seat.id), dbValue(yearID)}))
        return false;
    }
  }
  return true;
}

void applyPlan(const std::vector<TeamPlan>& plan, int yearID) {
  for (const TeamPlan& p : plan) {
    TeamRecord* team = teamOf(yearID, p.teamID);
    if (!team) continue;
    team->TeamName = p.name;
    team->TeamPrincipal = p.principal;
    for (int s = 1; s <= 2 && s <= team->TeamMember.size(); ++s) {
      const SeatPlan& seat = p.seat[s - 1];
      if (seat.id == 0) continue;
      DriverRecord& m = team->TeamMember[s];
      m.ID = seat.id;
      m.Score = seat.score;
      m.Name = seat.name;
      m.NameCode = getNameCode(seat.name);
      m.NameShort = getNameShort(seat.name);
    }
  }
}

}  // namespace

EditorSeat editorSeat(EditorItemRecord& item, int seat) {
  if (seat == 1)
    return {&item.Driver1Name, &item.Driver1ID, &item.Driver1Score, &item.Driver1SwapButton, &item.Driver1SwapActive};
  return {&item.Driver2Name, &item.Driver2ID, &item.Driver2Score, &item.Driver2SwapButton, &item.Driver2SwapActive};
}

void fitEditorTexts() {
  for (EditorItemRecord& item : objMainMenu.MenuMessageDialog.EditorItem)
    for (const FieldLook& look : kFields) fitField(fieldOf(item, look.role), look);
}

void buildEditorPanel(MenuDialogRecord& d) {
  d.EditorGroup = dialogPanelView(d, "EditorScroller");
  pf::Group* content = d.EditorGroup->content();
  d.EditorExplanation = menuText(content, "", kFieldLeft, 4, font.normal, 12);
  setShrunkText(d.EditorExplanation, getText("MainMenu:17"), kFieldWidth, 4, 12, 9);
  d.EditorItem = List1<EditorItemRecord>(kEditorItems);
  for (int n = 1; n <= kEditorItems; ++n) buildBlock(d, content, n);
  const std::string label = getText("MainMenu:19");
  d.ResetButton = menuButton(content, "EditorReset", label, kDialogPanelWidth / 2 - 80, 0, 160, 30, kMenuBlue, kWhite,
                             [] { resetEditorNames(); }, 14);
  setShrunkText(d.ResetButton->labelText(), label, 150, 1, 14, 8);
}

void openEditorPanel(MenuDialogRecord& d) {
  const int Y = theSeason.YearID;
  const int teams = theTeamsByNum.count(Y) ? theTeamsByNum[Y].size() : 0;
  const float firstTop = (d.EditorExplanation ? d.EditorExplanation->contentBounds().h : 0) + 14;
  for (int n = 1; n <= d.EditorItem.size(); ++n) {
    EditorItemRecord& item = d.EditorItem[n];
    TeamRecord* team = n <= teams ? teamOf(Y, teamIDByNumber(Y, n)) : nullptr;
    // A hidden block waits at the top, so it never lengthens the scrolled list.
    if (auto* block = item.Block.get()) {
      block->isVisible = team != nullptr;
      block->y = team ? firstTop + kBlockPitch * float(n - 1) : 0;
    }
    item.TeamID = team ? team->ID : 0;
    setText(item.TeamName, team ? team->TeamName : "");
    setText(item.TeamPrincipal, team ? team->TeamPrincipal : "");
    for (int s = 1; s <= 2; ++s) {
      const EditorSeat seat = editorSeat(item, s);
      const DriverRecord* member = team && team->TeamMember.has(s) ? &team->TeamMember[s] : nullptr;
      setText(*seat.name, member ? member->Name : "");
      *seat.id = member ? member->ID : 0;
      *seat.score = member ? member->Score : 0;
      *seat.active = member && member->ID != theSeason.DriverID;
      setVisible(*seat.button, team != nullptr);
      setSwapLook(*seat.button, *seat.active);
    }
  }
  if (auto* reset = d.ResetButton.get()) reset->y = firstTop + kBlockPitch * float(teams);
  fitEditorTexts();
  setVisible(d.EditorGroup, true);
  if (auto* v = d.EditorGroup.get()) v->scrollToPosition(0, 0, 0);
}

bool resetEditorNames() {
  auto& items = objMainMenu.MenuMessageDialog.EditorItem;
  const int Y = theSeason.YearID;
  const ReadResult teams =
      readRows("SELECT TeamID, DefaultName FROM ovTeamYear WHERE YearID = ? ORDER BY TeamOrder", {dbValue(Y)});
  const ReadResult drivers =
      teams.failed() ? ReadResult{}
                     : readRows("SELECT DriverID, DefaultTeamID, DefaultNameFull FROM ovDriverYear WHERE YearID = ? "
                                "ORDER BY DriverID",
                                {dbValue(Y)});
  if (drivers.failed()) {
    tellReadFailed();  // the panel keeps every text as it was
    return false;
  }
  for (const DbRow& team : teams.rows) {
    const int teamID = static_cast<int>(team.integer("TeamID"));
    const std::string name = team.text("DefaultName");
    for (EditorItemRecord& item : items)
      if (item.TeamID == teamID && !name.empty()) setText(item.TeamName, name);
    for (const DbRow& driver : drivers.rows) {
      if (driver.integer("DefaultTeamID") != teamID) continue;
      const int driverID = static_cast<int>(driver.integer("DriverID"));
      const std::string full = driver.text("DefaultNameFull");
      if (full.empty()) continue;
      // The name goes where the driver sits now, swaps included.
      bool placed = false;
      for (int n = 1; n <= items.size() && !placed; ++n)
        for (int s = 1; s <= 2 && !placed; ++s)
          if (const EditorSeat seat = editorSeat(items[n], s); *seat.id == driverID) {
            setText(*seat.name, full);
            placed = true;
          }
    }
  }
  fitEditorTexts();
  return true;
}

bool saveEditorNames() {
  const int Y = theSeason.YearID;
  // One transaction holds the write lock from the start: a busy file costs one
  // wait, and the defaults, the names and the season read back all come from it.
  DbTransaction tx(DbTransaction::Begin::Immediate);
  std::optional<std::vector<TeamPlan>> plan;
  if (tx.ok()) plan = planFromPanel(Y);
  StoredSeason season;
  const bool stored = plan && storePlan(*plan, Y) &&
                      readStoredSeason(theSeason.ID, season) != ReadState::Failed && tx.commit();
  if (!stored) {
    tx.rollback();
    tellNamesNotStored();
    return false;
  }
  applyPlan(*plan, Y);
  // Every driver's points follow him to his seat.
  if (season.season.has("SeasonID")) applyStoredSeason(season);
  return true;
}

void commitEditor(MenuDialogRecord& d) {
  if (d.EditorStorePending) return;  // a second press while the first waits
  d.EditorStorePending = true;
  // The store runs on the next frame, so the button is drawn released before a
  // busy file makes it wait.
  pf::performWithDelay(1, [] {
    MenuDialogRecord& dialog = objMainMenu.MenuMessageDialog;
    if (!dialog.EditorStorePending) return;  // the menu was rebuilt meanwhile
    dialog.EditorStorePending = false;
    // Left meanwhile (the back key, another dialog): nothing of the panel is stored.
    if (!menuDialogOpen() || dialog.OKType != menuDialogTypeEditor) return;
    if (!saveEditorNames()) return;  // the edits stay in the editor
    setVisible(dialog.EditorGroup, false);
    hideMenuDialog();
    showMainMenu();
  });
}

}  // namespace kv
