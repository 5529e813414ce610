// The real-world news viewer: a sideways strip of cards, one per display slot of
// theNews, the newest story first, each opening its article in the browser and each
// with a cog to the news-source settings. No screen of this build shows it.
#pragma once

namespace pf {
class Group;
}

namespace kv {

struct MainMenuRecord;

// Builds the viewer into the group: its scroll view ("NewsScroller", kept as
// NewsScrollView of the menu record) and a card for every display slot, each
// showing "Loading..." until the reader fills its slot. Returns true.
bool createNewsViewer(pf::Group* group, MainMenuRecord& menu);
// Writes the display slots into the viewer's cards, when a viewer is built.
void showNewsSlots();
// Hides the viewer, when one is built: there is no news to show.
void hideNewsViewer();

}  // namespace kv
