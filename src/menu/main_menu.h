// Showing and hiding the main menu, the one menu dialog other code opens, and the
// name and tyre-name helpers the loading code uses.
#pragma once
#include <string>

namespace kv {

// Builds the menu when none exists and shows the screen myGameStatus names.
bool showMainMenu();
// Hands the ticker back to the pending news and destroys the whole menu.
bool hideMainMenu();
// Opens the menu dialog as the given kind (a menuDialogType value).
bool showMenuDialog(int type, const std::string& message, int id = 0);
// The top menu's game-network square after a sign-in: green when signed in, black
// after a failed one (nothing while no menu exists).
void showGameNetworkSignIn(bool signedIn);
// The menu record back to empty (tests, after the stage was reset under it).
void resetMainMenu();

// The short display name of a driver: the trimmed text after its last blank.
std::string getNameShort(const std::string& fullName);
// Fills Name and NamePlural of the eleven tyre types from the dictionary.
bool setTyreNames();
// A stored name cut to 20 bytes, plus the extra bytes of its multi-byte characters.
std::string validateName(const std::string& name);

// Which dialog the top menu opened on its last show: 0 none, menuDialogTypeUpgrade
// (what's new) or menuDialogTypeLanguage.
int lastTopMenuDialog();

}  // namespace kv
