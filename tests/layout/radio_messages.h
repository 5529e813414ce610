// The longest messages a race puts on the radio strip, composed the way the lap
// model, the flags and the fuel model compose them, with the names of the race on
// show (the layout world's are as long as the game takes) in the current language.
#pragma once
#include <string>
#include <vector>

#include "race/race_context.h"
#include "race/race_record.h"
#include "race/race_text.h"
#include "shell/career_records.h"
#include "shell/game_state.h"

namespace layout {

inline std::vector<std::string> longestRadioMessages() {
  using kv::raceText;
  const std::string driver = kv::driverOfCar(kv::objRace.Standings[1]).NameShort;
  const std::string team = kv::teamOfCar(kv::objRace.Standings[1]).TeamName;
  const std::string& country = kv::currentCalendarRace().Country;
  // A collision brings out the safety car; Polish names only the first car.
  const std::string collision = driver + raceText("Main:50") +
                                (kv::thePlayer.Language == "pl" ? "" : driver + raceText("Main:54") + "!");
  return {
      collision,
      driver + raceText("Main:49"),                                       // a car stopped: the safety car
      raceText("Main:07") + driver + raceText("Main:43") + "\n" + raceText("Main:08"),  // a rival's puncture
      team + " " + raceText("Main:33"),
      raceText("Main:32") + " " + country + raceText("Main:65"),
      raceText("Main:23") + " 10" + raceText("Main:44") + "! " + raceText("Main:25") + " 12 " + raceText("Main:26"),
      driver + " " + raceText("Main:14") + " " + kv::tyreType(kv::tyreTypeInter).NamePlural + raceText("Main:45"),
      raceText("Main:05") + " " + raceText("Main:06"),
      raceText("Main:16"),
      raceText("Race:28"),
      raceText("Main:17") + "22" + raceText("Main:46"),
  };
}

}  // namespace layout
