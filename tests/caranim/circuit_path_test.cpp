// The circuit path reader: the SVG subset it reads, the sampling, the orientation
// and the sector marks, and the stored paths of the game database.
#include <gtest/gtest.h>

#include <cmath>

#include "caranim/circuit_path.h"
#include "../race/race_fixture.h"

using namespace kv;

namespace {

// A square of side 100 drawn as a move and three cubic segments plus a straight.
const char* kSquare = "M0,0 C0,0 100,0 100,0 c0,0 0,100 0,100 L0,100 L7,7 z";

double distance(PathPoint a, PathPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TEST(CircuitPath, ReadsTheSegmentsAndClosesThePath) {
  auto segs = parseSvgPath("M10,20 C10,0 50,0 50,20 C50,40 90,40 90,20 C90,0 130,0 130,20");
  ASSERT_TRUE(segs);
  ASSERT_EQ(segs->size(), 3u);
  EXPECT_DOUBLE_EQ(segs->back().dest.x, 10);  // the last segment ends where the path began
  EXPECT_DOUBLE_EQ(segs->back().dest.y, 20);
  const CircuitPath path = buildCircuitPath(*segs, "forward", 0, 1, 2);
  EXPECT_EQ(path.points.size(), 300u);
  EXPECT_DOUBLE_EQ(path.points[0].x, 10);
}

TEST(CircuitPath, RelativeCommandsAndReflectedControlPoints) {
  // A first "m" is absolute; "c" offsets from the current point; "s" reflects.
  auto segs = parseSvgPath("m5,5 c0,-10 10,-10 10,0 s10,10 10,0 z");
  ASSERT_TRUE(segs);
  ASSERT_EQ(segs->size(), 2u);
  EXPECT_DOUBLE_EQ((*segs)[0].src.x, 5);
  EXPECT_DOUBLE_EQ((*segs)[0].destCtrlPt.x, 15);
  EXPECT_DOUBLE_EQ((*segs)[0].destCtrlPt.y, -5);
  EXPECT_DOUBLE_EQ((*segs)[1].srcCtrlPt.x, 15);  // (15,-5) reflected about (15,5)
  EXPECT_DOUBLE_EQ((*segs)[1].srcCtrlPt.y, 15);
  EXPECT_DOUBLE_EQ((*segs)[1].destCtrlPt.x, 25);
  // Numbers run together at a sign: "-31.261,0.745-171.817" is three numbers.
  auto joined = parseSvgPath("M0,0 C-31.261,0.745-171.817,2 3,4");
  ASSERT_TRUE(joined);
  EXPECT_DOUBLE_EQ((*joined)[0].srcCtrlPt.y, 0.745);
  EXPECT_DOUBLE_EQ((*joined)[0].destCtrlPt.x, -171.817);
}

TEST(CircuitPath, StraightSegmentsCrowdTowardsTheirEnd) {
  auto pts = drawCurve({{0, 0}, {100, 0}, {100, 0}, {100, 0}});
  ASSERT_EQ(pts.size(), 100u);
  EXPECT_GT(distance(pts[1], pts[0]), distance(pts[99], pts[98]));
}

TEST(CircuitPath, BackwardPathsAreReversedThenStartedAtTheLine) {
  auto segs = parseSvgPath(kSquare);
  ASSERT_TRUE(segs);
  const CircuitPath forward = buildCircuitPath(*segs, "forward", 0, 1.5, 3);
  const CircuitPath backward = buildCircuitPath(*segs, "backward", 0.5, 1.5, 3);
  ASSERT_EQ(forward.points.size(), 400u);
  const size_t n = forward.points.size();
  // Point 50 of the reversed list comes first, the ones before it go to the end.
  EXPECT_DOUBLE_EQ(backward.points[0].x, forward.points[n - 1 - 50].x);
  EXPECT_DOUBLE_EQ(backward.points[n - 1].y, forward.points[n - 1 - 49].y);
  EXPECT_EQ(backward.sector1, 150);
  EXPECT_EQ(backward.sector2, 300);
  EXPECT_DOUBLE_EQ(forward.points[0].x, 0);  // StartPos 0 keeps the order
}

TEST(CircuitPath, UnsupportedCommandsRejectThePath) {
  pf::setLogCapture(true);
  pf::takeCapturedLog();
  for (const char* bad : {"M0,0 H10 z", "M0,0 C1,1 2,2 3,3 A1,1 0 0 1 5,5"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseSvgPath(bad));
  }
  const std::string log = pf::takeCapturedLog();
  EXPECT_NE(log.find("ERROR H"), std::string::npos);
  EXPECT_NE(log.find("ERROR A"), std::string::npos);
  EXPECT_NE(log.find("ERROR IN SVG"), std::string::npos);
  pf::setLogCapture(false);
  EXPECT_FALSE(parseSvgPath("C1,1 2,2 3,3"));  // no start point
  EXPECT_FALSE(parseSvgPath(""));
}

class StoredPaths : public RaceWorld {};

TEST_F(StoredPaths, TheFirstCircuitReadsIntoAClosedMarkedPath) {
  const int raceID = theRaces[1][1].ID;
  auto path = pathModule.start(std::to_string(raceID) + "-128");
  ASSERT_TRUE(path);
  EXPECT_EQ(path->points.size() % 100, 0u);
  EXPECT_GT(path->sector2, path->sector1);
  EXPECT_LT(path->sector2, int(path->points.size()));
  // Closed: the last point leads back to the first as closely as any two neighbours.
  double longest = 0;
  for (size_t i = 1; i < path->points.size(); ++i)
    longest = std::max(longest, distance(path->points[i], path->points[i - 1]));
  EXPECT_LE(distance(path->points.back(), path->points.front()), longest + 1e-9);
  EXPECT_FALSE(pathModule.start("no such path"));
}
