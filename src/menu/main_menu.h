// Showing and hiding the main menu, and the name and tyre-name helpers the
// loading code uses. A small first version: showMainMenu draws a plain top-menu
// screen with the title and starts the menu music; the menu's own work builds
// the real screens and dialogs on these same entry points.
#pragma once
#include <string>

namespace kv {

bool showMainMenu();
bool hideMainMenu();

// The short display name of a driver: the trimmed text after its last blank.
std::string getNameShort(const std::string& fullName);
// Fills Name and NamePlural of the eleven tyre types from the dictionary.
bool setTyreNames();

// Which dialog the top menu opened on its last show: 0 none, menuDialogTypeUpgrade
// (what's new) or menuDialogTypeLanguage.
int lastTopMenuDialog();

}  // namespace kv
