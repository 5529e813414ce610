// The avoid challenge's road and traffic: the road scrolls 6 a tick and wraps, the
// traffic is launched from above the visible top at ticks 200 and 250, and it is
// made of the cars behind the player, from the last one forward.
#include "events_fixture.h"
#include "shell/load_app.h"

namespace {

using kv::eventTypeAvoid;

struct Shape {
  const char* name;
  int pixelWidth, pixelHeight;
};
const Shape kShapes[] = {{"2x3", 640, 960}, {"tall", 640, 1386}, {"9x19.5", 1080, 2340}, {"3x4", 1536, 2048}};

class AvoidRoad : public EventRace {
 protected:
  void useShape(const Shape& s) {
    const kv::ScreenMetrics m = kv::screenMetricsFor(s.pixelWidth, s.pixelHeight);
    kv::virtualZeroX = m.zeroX, kv::virtualZeroY = m.zeroY, kv::virtualWidth = m.width, kv::virtualHeight = m.height;
  }
  kv::EventRecord& openAvoid() {
    showRaceOf();
    kv::showEvent(eventTypeAvoid, kv::objRace);
    return event(eventTypeAvoid);
  }
  // The standings reordered so that the player runs at `place`, the others in their order.
  void placePlayer(int place) {
    auto& st = kv::objRace.Standings;
    const int mine = kv::playerStanding(kv::standingTypeRace);
    int rank = 1;
    for (int i = 1; i <= static_cast<int>(st.size()); ++i) {
      if (i == mine) continue;
      if (rank == place) ++rank;
      st[i].CurrLapScore = 10000 - 10 * rank++;
    }
    st[mine].CurrLapScore = 10000 - 10 * place;
    kv::updateStandings(kv::standingTypeRace, kv::CompareAndUpdate);
    ASSERT_EQ(kv::playerStanding(kv::standingTypeRace), place);
  }
  static std::string nameCodeOf(const kv::RaceStandingEntry& e) {
    return kv::theTeams[kv::theSeason.YearID][e.TeamIndex].TeamMember[e.DriverIndex].NameCode;
  }
};

TEST_F(AvoidRoad, TheRoadScrollsSixATickAndWrapsFromBelowTheBottomToAboveTheTop) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    useShape(shape);
    kv::EventRecord& rec = openAvoid();
    const float top = kv::virtualZeroY - 60, B = kv::virtualZeroY + kv::virtualHeight;
    ASSERT_EQ(rec.RoadSegments.size(), 7u);
    ASSERT_EQ(rec.DrivingBg.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
      EXPECT_FLOAT_EQ(rec.RoadSegments[i].Image->y, top + 120 * float(i)) << "piece " << i + 1;
      EXPECT_FLOAT_EQ(rec.DrivingBg[i].Image->y, top + 120 * float(i)) << "strip " << i + 1;
    }
    int wraps = 0;
    for (int tick = 1; tick <= 300; ++tick) {  // the countdown and the driving
      std::vector<float> before;
      for (const auto& seg : rec.RoadSegments) before.push_back(seg.Image->y);
      for (const auto& strip : rec.DrivingBg) before.push_back(strip.Image->y);
      stepEvent(1);
      for (size_t i = 0; i < 14; ++i) {
        const float now = i < 7 ? rec.RoadSegments[i].Image->y : rec.DrivingBg[i - 7].Image->y;
        if (before[i] + 6 >= B + 60) {
          ASSERT_FLOAT_EQ(now, top) << "tick " << tick << ", piece " << i + 1 << " wraps to the top";
          ++wraps;
        } else {
          ASSERT_FLOAT_EQ(now, before[i] + 6) << "tick " << tick << ", piece " << i + 1;
        }
      }
      for (const auto& seg : rec.RoadSegments) {
        ASSERT_FLOAT_EQ(seg.LeftRect->y, seg.Image->y) << "the walls go with their piece";
        ASSERT_FLOAT_EQ(seg.RightRect->y, seg.Image->y);
      }
    }
    EXPECT_GT(wraps, 14) << "every piece came round";
    kv::hideSimulator();
  }
}

// Launches fall on the ticks of 50 from the first car step (tick 198) on: the first
// traffic car comes in at the top centre at tick 200 and the second at 250, each
// from just above the visible top, unseen until it drives in, on every shape.
TEST_F(AvoidRoad, TrafficIsLaunchedAtTicks200And250FromAboveTheVisibleTop) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    useShape(shape);
    kv::EventRecord& rec = openAvoid();
    const float visibleTop = kv::virtualZeroY;
    // Waiting cars stand round (160, -200), pushed apart by one another.
    auto waiting = [&](size_t car) { return rec.Cars[car].Sprite->y < -150; };
    while (rec.Timer < 199) kv::runFrame();
    EXPECT_TRUE(waiting(1) && waiting(2)) << "no car before tick 200";
    kv::runFrame();
    ASSERT_EQ(rec.Timer, 200);
    const auto* first = rec.Cars[1].Sprite.get();
    EXPECT_FLOAT_EQ(first->x, 160);
    EXPECT_NEAR(first->y + 36, visibleTop, 1e-3) << "the car's front edge on the visible top";
    EXPECT_TRUE(waiting(2));
    while (rec.Timer < 249) kv::runFrame();
    EXPECT_GT(first->y - 36, visibleTop) << "the first car has driven in";
    EXPECT_TRUE(waiting(2)) << "nothing between the launches";
    kv::runFrame();
    EXPECT_FLOAT_EQ(rec.Cars[2].Sprite->x, 160);
    EXPECT_NEAR(rec.Cars[2].Sprite->y + 36, visibleTop, 1e-3);
    EXPECT_TRUE(waiting(3));
    kv::hideSimulator();
  }
}

// With the player 9th of 22: the drivers placed 22nd down to 10th and then 8th; a
// retired car is passed over as the player's own is.
TEST_F(AvoidRoad, TrafficIsTheFieldBehindThePlayerFromTheLastCarForward) {
  struct Case {
    const char* what;
    int retiredPlace;  // 0 none
    std::vector<int> places;
  };
  for (const Case& c : {Case{"no retirements", 0, {22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 8}},
                        Case{"15th retired", 15, {22, 21, 20, 19, 18, 17, 16, 14, 13, 12, 11, 10, 8, 7}}}) {
    SCOPED_TRACE(c.what);
    showRaceOf(1);  // 2013: a field of 22
    ASSERT_EQ(kv::objRace.Standings.size(), 22u);
    placePlayer(9);
    if (c.retiredPlace) kv::retireCar(kv::objRace.Standings[c.retiredPlace], 1);
    kv::showEvent(eventTypeAvoid, kv::objRace);
    kv::EventRecord& rec = event(eventTypeAvoid);
    ASSERT_EQ(rec.Cars.size(), 15u);
    for (size_t car = 1; car < 15; ++car) {
      const kv::RaceStandingEntry& e = kv::objRace.Standings[c.places[car - 1]];
      EXPECT_EQ(textOf(rec.Cars[car].NameTxt), nameCodeOf(e)) << "car " << car + 1;
      EXPECT_EQ(rec.Cars[car].Sprite->sequence(), std::to_string(kv::theTeams[kv::theSeason.YearID][e.TeamIndex].ImageIndex))
          << "car " << car + 1 << " shows that driver's car";
    }
    kv::hideSimulator();
  }
}

}  // namespace
