/*
 * Moves car sprites along a shared list of path points, paced by a clock function the caller
 * supplies. startCar adds a car and its mover under one index and starts a timer that calls step,
 * which compares the clock with the time already spent and has place draw the car on the point it
 * has reached. changeTime, changeFuelEmptyStatus and finishCar change just the car's record, and
 * step acts on it at its next run.
 */
#include "caranim/car_animator.h"

#include <cmath>

#include "platform/log.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;

double heading(const PathPoint& a, const PathPoint& b) {
  const double deg = std::atan2(b.y - a.y, b.x - a.x) * 180 / kPi;
  // atan2 gives -180 to 180, so a full turn is added before fmod to land in 0 up to 360: -90
  // becomes 270.
  return std::fmod(deg + 360, 360);
}

std::vector<pf::SpriteSequence> yearSequences(const CarSheetOfYear& s) {
  std::vector<pf::SpriteSequence> seqs;
  for (int k = 1; k <= s.count; ++k) {
    pf::SpriteSequence q;
    // startCar selects a frame by this name: in year 3, image 25 is frame 3, as 23 is frame 1.
    q.name = std::to_string(s.first + k - 1);
    q.start = k;
    seqs.push_back(q);
  }
  return seqs;
}

}  // namespace

CarSheetOfYear carSheetOfYear(int yearID) {
  static const CarSheetOfYear years[7] = {{"", 1, 11},    {"Y2", 12, 11}, {"Y3", 23, 10}, {"Y4", 33, 11},
                                          {"Y5", 44, 10}, {"Y6", 54, 10}, {"Y7", 64, 10}};
  // A year outside 1 to 7, 0 included, gets the sheet of year 7.
  return years[(yearID >= 1 && yearID <= 7 ? yearID : 7) - 1];
}

std::shared_ptr<CarAnimator> CarAnimator::init(pf::Group& group, CircuitPath path, pf::Point origin, float scale,
                                               int yearID, std::function<double()> clock) {
  auto a = std::make_shared<CarAnimator>();
  a->pathPoints = std::move(path);
  a->speed = 1;
  // The shift that puts the first point on origin; place adds it to each point it draws.
  if (!a->pathPoints.points.empty())
    a->offset = {origin.x - float(a->pathPoints.points[0].x), origin.y - float(a->pathPoints.points[0].y)};
  a->year = yearID;
  a->scale = scale;
  a->displayGroup = std::static_pointer_cast<pf::Group>(group.shared_from_this());
  a->clock_ = std::move(clock);
  return a;
}

CarAnimator::~CarAnimator() { cancelMovers(); }

double CarAnimator::segmentTimeFor(int sectorIndex, double duration) const {
  const int n = int(pathPoints.points.size());
  const int s1 = pathPoints.sector1, s2 = pathPoints.sector2;
  const int count = sectorIndex == 1 ? s1 : sectorIndex == 2 ? s2 - s1 : n - s2;
  // A sector without points (or marks out of order) takes its time in one step.
  return count > 0 ? duration / count : duration;
}

AnimatedCar* CarAnimator::mutableCar(int index) {
  return index >= 1 && index <= int(cars.size()) ? &cars[size_t(index - 1)] : nullptr;
}
const AnimatedCar* CarAnimator::car(int index) const {
  return index >= 1 && index <= int(cars.size()) ? &cars[size_t(index - 1)] : nullptr;
}
pf::SpriteObject* CarAnimator::sprite(int index) const {
  return index >= 1 && index <= int(movers_.size()) ? movers_[size_t(index - 1)].sprite.get() : nullptr;
}
int CarAnimator::pointOf(int index) const {
  return index >= 1 && index <= int(movers_.size()) ? movers_[size_t(index - 1)].nextPos : 0;
}

void CarAnimator::place(Mover& m) const {
  auto* s = m.sprite.get();
  const auto& pts = pathPoints.points;
  if (!s || pts.empty()) return;
  const size_t i = size_t(m.nextPos - 1);
  s->x = float(pts[i].x) + offset.x;
  s->y = float(pts[i].y) + offset.y;
  // The last point has no next one to face, so the car keeps the rotation it had. A heading of 0,
  // along x, becomes a rotation of 90.
  if (i + 1 < pts.size()) s->rotation = float(heading(pts[i], pts[i + 1]) + 90);
}

int CarAnimator::startCar(std::optional<double> sectorDuration, double startTime, int imageIndex, int sectorIndex) {
  const int index = int(cars.size()) + 1;
  AnimatedCar c;
  c.tag = index;
  c.imageIndex = imageIndex;
  if (!sectorDuration) {
    c.FuelEmpty = true;
    pf::log("OUT OF FUEL BEFORE WE START " + std::to_string(startTime) + " " + std::to_string(imageIndex) + " " +
            std::to_string(sectorIndex));
  }
  // Without a duration 10 stands in; it has no effect while FuelEmpty holds step back.
  c.segmentTime = segmentTimeFor(sectorIndex, sectorDuration.value_or(10));
  cars.push_back(c);

  Mover m;
  const CarSheetOfYear sheet = carSheetOfYear(year);
  m.sprite = pf::newSprite(displayGroup.get(), pf::newImageSheet("images/cars/CarSS" + sheet.suffix + ".png", 18, 36,
                                                                 sheet.count, 4),
                           yearSequences(sheet));
  m.sprite->setSequence(std::to_string(imageIndex));
  m.sprite->xScale = m.sprite->yScale = scale;
  m.startTime = startTime;
  m.speed = speed;
  place(m);
  // The timer holds the animator weakly, so it does not keep it alive, and captures the index
  // because a Mover's address can change as movers_ grows.
  std::weak_ptr<CarAnimator> self = weak_from_this();
  m.timer = pf::performWithDelay(
      1, [self, index] {
        if (auto a = self.lock()) a->step(index);
      },
      0);
  movers_.push_back(m);
  return index;
}

void CarAnimator::step(int index) {
  AnimatedCar* c = mutableCar(index);
  if (!c || index > int(movers_.size())) return;
  Mover& m = movers_[size_t(index - 1)];
  const int n = int(pathPoints.points.size());
  auto stop = [&] {
    m.sprite.remove();
    pf::cancelTimer(m.timer);
    m.timer = 0;
  };
  // Checked before FuelEmpty, so a car standing without fuel can still be finished.
  if (!c->active) return stop();
  if (c->FuelEmpty) return;
  if (m.nextPos >= n) {
    pf::log("Car " + std::to_string(index) + " finished at " + std::to_string(clock_ ? clock_() - m.startTime : 0));
    stop();
    c->active = false;
    return;
  }
  const double clock = (clock_ ? clock_() : 0) - m.startTime;
  const double stepTime = c->segmentTime / m.speed;
  if (m.elapsedTime + stepTime >= clock) return;
  // With a step of 0.5, 10 elapsed and the clock at 12.2, lag is 1.7, more than two steps, so the
  // car jumps floor(3.4) = 3 points and elapsedTime becomes 11.5; the next run makes up the rest.
  const double lag = clock - (m.elapsedTime + stepTime);
  // No time per point means the car is wherever the clock says: at the end.
  const long jump = stepTime <= 0 ? n : lag > 2 * stepTime ? long(std::floor(lag / stepTime)) : 1;
  // A jump past the end stops on the last point, and the next step finds the car there and
  // finishes it.
  if (m.nextPos + jump > n) {
    m.nextPos = n;
  } else {
    m.nextPos += int(jump);
    m.elapsedTime += double(jump) * stepTime;
  }
  place(m);
}

void CarAnimator::changeTime(int sectorIndex, double sectorDuration, int carIndex) {
  AnimatedCar* c = mutableCar(carIndex);
  if (!c) return;
  if (c->FuelEmpty) {
    pf::log("Don't update sector time - we're out of fuel");
    return;
  }
  c->segmentTime = segmentTimeFor(sectorIndex, sectorDuration);
}

void CarAnimator::changeFuelEmptyStatus(bool flag, int carIndex) {
  if (AnimatedCar* c = mutableCar(carIndex)) c->FuelEmpty = flag;
}

void CarAnimator::finishCar(int carIndex) {
  if (AnimatedCar* c = mutableCar(carIndex)) c->active = false;
}

void CarAnimator::cancelMovers() {
  // Sprites and car records stay as they are. The zeroed timer ids make a second call, such as the
  // destructor's, do nothing.
  for (auto& m : movers_) {
    if (m.timer) pf::cancelTimer(m.timer);
    m.timer = 0;
  }
}

}  // namespace kv
