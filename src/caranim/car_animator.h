// The car animator of a qualifying map: small top-down cars lapping a circuit path in
// step with the qualifying clock, each moved by a mover of its own that runs every
// frame, started, re-paced sector by sector, frozen when out of fuel and finished.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "caranim/circuit_path.h"
#include "platform/display.h"
#include "platform/timers.h"

namespace kv {

// The cars' sheets of a season year: the sheet file's year suffix ("" for year 1,
// "Y2".."Y7"), the first team image index the year uses and how many cars it has.
// The k-th sequence of a year's sheet, named first + k - 1, shows frame k.
struct CarSheetOfYear {
  std::string suffix;
  int first = 1, count = 11;
};
CarSheetOfYear carSheetOfYear(int yearID);

struct AnimatedCar {
  int tag = 0;  // its index in the animator
  int imageIndex = 0;
  bool active = true;
  bool FuelEmpty = false;
  double segmentTime = 0;  // clock ticks per path point
};

class CarAnimator : public std::enable_shared_from_this<CarAnimator> {
 public:
  // An animator with no cars on the path, its first point at `origin` in the group.
  // `clock` reads the qualifying clock in ticks.
  static std::shared_ptr<CarAnimator> init(pf::Group& group, CircuitPath path, pf::Point origin, float scale,
                                           int yearID, std::function<double()> clock);
  ~CarAnimator();

  // Adds a car on the start line and starts its mover; returns its index from 1.
  // Without a sector duration the car is out of fuel from the start.
  int startCar(std::optional<double> sectorDuration, double startTime, int imageIndex, int sectorIndex);
  void changeTime(int sectorIndex, double sectorDuration, int carIndex);
  void changeFuelEmptyStatus(bool flag, int carIndex);
  // The car's mover removes its sprite and stops on its next frame.
  void finishCar(int carIndex);
  // Stops every mover at once (the screen is being left).
  void cancelMovers();

  const AnimatedCar* car(int index) const;
  pf::SpriteObject* sprite(int index) const;
  int pointOf(int index) const;  // the point the car stands on, from 1

  CircuitPath pathPoints;
  std::vector<AnimatedCar> cars;
  double speed = 1;
  pf::Point offset;
  int year = 0;
  float scale = 1;
  pf::Ref<pf::Group> displayGroup;

 private:
  struct Mover {
    pf::Ref<pf::SpriteObject> sprite;
    int nextPos = 1;
    double startTime = 0, elapsedTime = 0, speed = 1;
    pf::TimerId timer = 0;
  };
  double segmentTimeFor(int sectorIndex, double duration) const;
  void place(Mover& m) const;
  void step(int index);
  AnimatedCar* mutableCar(int index);
  std::vector<Mover> movers_;
  std::function<double()> clock_;
};

}  // namespace kv
