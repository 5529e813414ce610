// The race screen the layout tests look at: the player signed with a team of the
// last season year, at the second race of its calendar, the screen built and shown.
#pragma once
#include <gtest/gtest.h>

#include "../support/sign_player.h"
#include "race/race_setup.h"
#include "shell/season_record.h"

namespace layout {

inline void showSecondRace() {
  signPlayerWith(7, 5, 10000);
  kv::theSeason.RaceIndex = 2;
  ASSERT_TRUE(kv::showRace(2));
}

}  // namespace layout
