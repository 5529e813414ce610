// The purchases of the menu dialog: a car upgrade, an engineer level and a fuel
// boost, the trades between Bux and Cash and the unlock of a locked team offer.
// Whether Buy can complete is fixed when the dialog opens; a completed purchase
// moves the money, fits the item and stores both together, or leaves all as it was.
#include <optional>

#include "database/db_access.h"
#include "menu/main_menu.h"
#include "menu/menu_parts.h"
#include "menu/menu_services.h"
#include "platform/log.h"
#include "race/season_store.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/season_record.h"
#include "shell/utilities.h"

namespace kv {

namespace {

constexpr long long kFuelBoostPrice = 200000;
constexpr long long kBuxTradeCash = 50000;

// A refused engineer or Bux trade keeps its Buy button blue, while the other kinds turn it grey.
// Only the colour differs: BuyValid is false in either case, and completePurchase then buys
// nothing.
bool greyedWhenRefused(int type) { return type != menuDialogTypeEngineer && type != menuDialogTypeBuxTrade; }

TeamRecord* playerTeam() { return teamOf(theSeason.YearID, theSeason.TeamID); }

// Slots count from 1, so 0 is free to mean that no slot is empty. With the first slot at Status 1
// and the second at 0 the result is 2.
int firstEmptyFuelSlot() {
  for (int i = 1; i <= theSeason.FuelBoost.size(); ++i)
    if (theSeason.FuelBoost[i].Status == 0) return i;
  return 0;
}

// What a purchase may change, kept so a failed store can put it all back.
struct Snapshot {
  // The player and the fuel slots are copied as the Snapshot is constructed, so it must exist
  // before the first change. The team rows start empty and are filled only by the purchases that
  // alter one.
  PlayerRecord player = thePlayer;
  List1<FuelBoostSlot> fuel = theSeason.FuelBoost;
  std::optional<TeamRecord> team;
  std::optional<TeamRecord> offered;
  int offeredYear = 0, offeredID = 0;
  void restore() const {
    thePlayer = player;
    theSeason.FuelBoost = fuel;
    // The row is looked up again, so no pointer is held across the store.
    if (team)
      if (TeamRecord* t = playerTeam()) *t = *team;
    if (offered)
      if (TeamRecord* t = teamOf(offeredYear, offeredID)) *t = *offered;
  }
};

// The unlocked offer's own row and the spent Bux go into the file together.
bool storeUnlock(int teamID, int yearID) {
  DbTransaction tx;
  if (!tx.ok()) return false;
  if (!queryDB(0, "UPDATE ovTeamYear SET OfferActive = 1 WHERE TeamID = ? AND YearID = ?;", teamID, yearID)) return false;
  if (!savePlayer()) return false;
  if (!tx.commit()) return false;
  // This runs after the commit and its result is not passed on, so the unlock counts as stored
  // whatever happens here.
  if (theSeason.ID != 0) saveSeason();  // the loaded season's own rows follow
  return true;
}

}  // namespace

bool isPurchaseKind(int type) {
  switch (type) {
    case menuDialogTypeUpgrades:
    case menuDialogTypeEngineer:
    case menuDialogTypeFuel:
    case menuDialogTypeBuxTrade:
    case menuDialogTypeOffer:
    case menuDialogTypeCashTrade:
      return true;
    default:
      return false;
  }
}

// The checks read prices that the season menu's openers write just before they call
// showMenuDialog: Engineer.Price, the bar's Price and BuyAmount. BuyType and BuyID are kept for
// completePurchase, which does not work out the kind again.
void preparePurchase(MenuDialogRecord& d, int type, int id) {
  d.BuyType = type;
  d.BuyID = id;
  const PlayerRecord& p = thePlayer;
  bool valid = false;
  switch (type) {
    case menuDialogTypeUpgrades: {
      const TeamRecord* team = playerTeam();
      const long long price = objMainMenu.Upgrades.has(id) ? objMainMenu.Upgrades[id].Price : 0;
      // Cash equal to the price is enough. Any UpgradeValue above 0 means the part is already
      // fitted and cannot be bought twice.
      valid = team && team->Upgrades.has(id) && p.Cash >= price && !(team->Upgrades[id].UpgradeValue > 0);
      break;
    }
    case menuDialogTypeEngineer:
      valid = p.Bux >= objMainMenu.Engineer.Price;
      break;
    case menuDialogTypeFuel:
      valid = p.Cash >= kFuelBoostPrice && firstEmptyFuelSlot() != 0;
      break;
    case menuDialogTypeBuxTrade:
      valid = p.Bux >= 1;
      break;
    case menuDialogTypeCashTrade:
      // With the 50000 that openCashTrade sets, 50000 Cash passes and 49999 is refused.
      valid = p.Cash >= d.BuyAmount;
      break;
    case menuDialogTypeOffer: {
      const TeamRecord* team = teamOf(offerYearID(), id);
      valid = team && p.Bux >= team->OfferUnlockPrice;
      break;
    }
    default:
      break;
  }
  d.BuyValid = valid;
  setFill(d.ButtonBuyTxt, valid || !greyedWhenRefused(type) ? kMenuBlue : kGreyedText);
}

void completePurchase(MenuDialogRecord& d) {
  if (!d.BuyValid) {
    menuClick();
    return;
  }
  menuDollar();
  const int type = d.BuyType, id = d.BuyID;
  // Taken before the switch, so it holds the state from before any money moves.
  Snapshot before;
  bool stored = false;
  bool rebuild = false;
  switch (type) {
    case menuDialogTypeUpgrades: {
      TeamRecord* team = playerTeam();
      // Leaving here keeps stored false, so the purchase ends on the same path as a failed save.
      if (!team || !objMainMenu.Upgrades.has(id)) break;
      before.team = *team;
      thePlayer.Cash = saturatingSub<long long>(thePlayer.Cash, objMainMenu.Upgrades[id].Price);
      // A value above 0 makes preparePurchase refuse this upgrade and openUpgradeOffer show its
      // notice instead of a price.
      team->Upgrades[id].UpgradeValue = 10;
      stored = saveSeason();
      rebuild = stored;
      break;
    }
    case menuDialogTypeEngineer:
      thePlayer.Bux = saturatingSub<int>(thePlayer.Bux, objMainMenu.Engineer.Price);
      thePlayer.EngineerLevel = saturatingAdd(thePlayer.EngineerLevel, 1);
      stored = saveSeason();
      break;
    case menuDialogTypeFuel: {
      const int slot = firstEmptyFuelSlot();
      if (!slot) break;
      thePlayer.Cash = saturatingSub<long long>(thePlayer.Cash, kFuelBoostPrice);
      theSeason.FuelBoost[slot].Status = 1;
      stored = saveSeason();
      break;
    }
    case menuDialogTypeBuxTrade:
      // One Bux becomes 50000 Cash: 3 Bux and 10000 Cash turn into 2 Bux and 60000 Cash.
      thePlayer.Bux = saturatingSub(thePlayer.Bux, 1);
      thePlayer.Cash = saturatingAdd<long long>(thePlayer.Cash, kBuxTradeCash);
      stored = saveSeason();
      break;
    case menuDialogTypeCashTrade:
      thePlayer.Bux = saturatingAdd(thePlayer.Bux, 1);
      thePlayer.Cash = saturatingSub<long long>(thePlayer.Cash, d.BuyAmount);
      stored = saveSeason();
      break;
    case menuDialogTypeOffer: {
      const int year = offerYearID();
      TeamRecord* team = teamOf(year, id);
      if (!team) break;
      // The offered team is found by the offer's year and its own ID, not the player's, so both
      // are kept for restore.
      before.offered = *team;
      before.offeredYear = year;
      before.offeredID = id;
      thePlayer.Bux = saturatingSub<int>(thePlayer.Bux, team->OfferUnlockPrice);
      team->OfferActive = true;
      stored = storeUnlock(id, year);
      if (stored) updateOfferStatus(year);
      break;
    }
    default:
      break;
  }
  if (!stored) {
    // Nothing reached the file (the database error was shown): nothing is bought.
    pf::log("Purchase of kind " + std::to_string(type) + " not stored; nothing changed");
    before.restore();
  }
  // These run after a failed store too, so the screen shows the amounts that were put back.
  refreshMoneyTexts();
  refreshEngineerMarkers();
  refreshFuelCans();
  updateUpgrades();
  if (stored) {
    FieldRecord fields = {{"Type", type},
                          {"ID", type == menuDialogTypeUpgrades ? id : 0},
                          {"RaceNum", theSeason.RaceIndex},
                          {"SeasonCount", completedSeasonCount()},
                          {"Cash", thePlayer.Cash}};
    if (type == menuDialogTypeBuxTrade || type == menuDialogTypeCashTrade || type == menuDialogTypeOffer)
      fields["Bux"] = thePlayer.Bux;
    makeFlurryCall("createMainMenu:MenuMessageDialog.ButtonBuy", fields);
  }
  // A fitted upgrade hides the menu and shows it again, an unlocked offer only shows it again, and
  // the other kinds make do with the refreshes above.
  if (rebuild) {
    hideMainMenu();
    showMainMenu();
  } else if (stored && type == menuDialogTypeOffer) {
    showMainMenu();
  }
  hideMenuDialog();
}

}  // namespace kv
