// The race screen the layout tests look at: the player signed with a team of the
// last season year, at the second race of its calendar, the screen built and shown.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "../support/sign_player.h"
#include "layout_world.h"
#include "race/race_setup.h"
#include "shell/dictionary.h"
#include "shell/season_record.h"

namespace layout {

inline void showSecondRace() {
  signPlayerWith(7, 5, 10000);
  kv::theSeason.RaceIndex = 2;
  ASSERT_TRUE(kv::showRace(2));
}

class RaceOnShow : public LayoutWorld {
 protected:
  // A fresh world in this shape and language, with the race screen shown.
  void showRaceIn(const Shape& shape, const std::string& language) {
    clearWorld();
    freshWorld();
    useShape(shape);
    useLanguage(language);
    showSecondRace();
  }
  // Runs check with the race screen shown in every shape and language, in turn.
  template <class Check>
  void inEveryShapeAndLanguage(Check check) {
    for (const Shape& shape : kShapes) {
      for (const std::string& language : kv::ovDictionary.languageCodes()) {
        SCOPED_TRACE(language + " / " + shape.name);
        showRaceIn(shape, language);
        if (HasFatalFailure()) return;
        check();
        if (HasFatalFailure()) return;
      }
    }
  }
};

}  // namespace layout
