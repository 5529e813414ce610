// The top menu's controls answer taps on every screen shape, whatever the top menu
// shows around them: a player with completed seasons and an unfinished one gets the
// history strip and the new-season control together.
#include "layout_world.h"

using namespace kv;

namespace {

class TopMenuControls : public layout::LayoutWorld {};

TEST_F(TopMenuControls, NewSeasonAnswersATapBesideTheHistoryOnEveryShape) {
  for (const layout::Shape& shape : layout::kShapes) {
    SCOPED_TRACE(shape.name);
    nextCell();
    useShape(shape);
    useLanguage("en");
    // One season finished, the next one under way.
    signPlayerWith(7, 5, 10000);
    theSeason.RaceIndex = theRaces[7].size() + 1;
    theSeason.Complete = 1;
    ASSERT_TRUE(saveSeason());
    ASSERT_EQ(theSeasonsComp.size(), 1);
    signPlayerWith(7, 4, 10000);
    myGameStatus = gameStatusMainMenuTop;
    showMainMenu();
    ASSERT_TRUE(objMainMenu.HistoryScrollView);
    ASSERT_TRUE(objMainMenu.WarnUser);
    // The control and the strip lie apart, and the tap reaches the control.
    const pf::Box control = objMainMenu.MenuButtonNew->contentBounds();
    const pf::Box strip = objMainMenu.HistoryScrollView->contentBounds();
    EXPECT_LE(strip.y + strip.h, control.y);
    ASSERT_TRUE(pf::tapOn("MenuButtonNew"));
    const MenuDialogRecord& dialog = objMainMenu.MenuMessageDialog;
    EXPECT_TRUE(dialog.Group && dialog.Group->isVisible);
    EXPECT_EQ(dialog.OKType, menuDialogTypeNewSeason);
  }
}

}  // namespace
