// Circuit outlines: every circuit has its three closed paths in the path subset
// the car path reader understands, with matching segments and sector marks.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "database/circuit_paths.h"
#include "database/db_setup.h"
#include "db_test_support.h"

namespace kv::testing {
namespace {

// Reads the circuit seed paths with a small SVG parser of its own, checks their shape, size and
// marks, then looks three rows up in the database. parsePath turns a text into one letter per
// segment, the points where segments meet, a trail of curve samples and a bounding box. The tests
// take segment counts from the letters, closure from the end points, crossings from the samples
// and picture size from the box. Parsing stops at the first error, so the all-circuit test asserts
// ok before it touches the points.
struct Pt {
  double x, y;
};
// After a failure the lists hold what was read so far, and endpoints is empty if the move itself
// was bad. A sound path has one more endpoint than commands.
struct ParsedPath {
  bool ok = true;
  std::string error;
  std::string commands;        // one letter per segment
  std::vector<Pt> endpoints;   // start point, then each segment's end
  std::vector<Pt> samples;     // 100 per segment
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
};

// A strict reader of the subset: one move, then C/c, S/s, L/l segments, then Z/z.
ParsedPath parsePath(const std::string& text) {
  ParsedPath out;
  size_t i = 0;
  // Returns nothing: callers write "return fail(...), out", where the comma records the error
  // before the partial result is handed back.
  auto fail = [&](const std::string& why) {
    out.ok = false;
    out.error = why + " at " + std::to_string(i);
  };
  auto skip = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
  };
  // strtod stops where the number ends, so packed text such as 0.745-171.817 splits at the minus
  // sign without a separator.
  auto number = [&](double& v) {
    skip();
    char* end = nullptr;
    v = std::strtod(text.c_str() + i, &end);
    if (end == text.c_str() + i) return false;
    i = static_cast<size_t>(end - text.c_str());
    return true;
  };
  auto note = [&](Pt p) {
    out.minX = std::min(out.minX, p.x), out.maxX = std::max(out.maxX, p.x);
    out.minY = std::min(out.minY, p.y), out.maxY = std::max(out.maxY, p.y);
  };
  skip();
  if (i >= text.size() || (text[i] != 'M' && text[i] != 'm')) return fail("no move first"), out;
  ++i;
  Pt cur{}, prevC2{};
  // The move is read as absolute for m too, since a relative move from the origin lands on the
  // same point.
  if (!number(cur.x) || !number(cur.y)) return fail("bad move"), out;
  note(cur);
  out.endpoints.push_back(cur);
  prevC2 = cur;
  while (true) {
    skip();
    if (i >= text.size()) return fail("no closing z"), out;
    char c = text[i++];
    if (c == 'z' || c == 'Z') break;
    // Each segment needs its own letter: a number left over after a full segment fails here, as
    // does a second move.
    if (std::string("CcSsLl").find(c) == std::string::npos) return fail(std::string("command ") + c), out;
    bool rel = std::islower(static_cast<unsigned char>(c));
    int count = std::tolower(c) == 'c' ? 6 : 4;
    if (std::tolower(c) == 'l') count = 2;
    double v[6];
    for (int k = 0; k < count; ++k)
      if (!number(v[k])) return fail("missing number"), out;
    // All pairs of a relative segment count from its start, so cur must not change until the
    // segment is done.
    auto at = [&](int k) { return rel ? Pt{cur.x + v[k], cur.y + v[k + 1]} : Pt{v[k], v[k + 1]}; };
    Pt c1, c2, end;
    // S mirrors the previous second control point: cur (10,10) and prevC2 (7,9) give c1 (13,11). A
    // line puts both controls on its end, so the cubic formula stays straight and an S after it
    // starts with c1 at cur.
    if (std::tolower(c) == 'c') c1 = at(0), c2 = at(2), end = at(4);
    else if (std::tolower(c) == 's') c1 = {2 * cur.x - prevC2.x, 2 * cur.y - prevC2.y}, c2 = at(0), end = at(2);
    else end = at(0), c1 = end, c2 = end;
    // t runs from 0 to 0.99; the end is left to the next segment's first sample, which avoids
    // doubled points.
    for (int s = 0; s < 100; ++s) {
      double t = s / 100.0, u = 1 - t;
      out.samples.push_back({u * u * u * cur.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * end.x,
                             u * u * u * cur.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * end.y});
    }
    // Control points enclose a Bezier curve, so this box may be larger than the drawn line but
    // never smaller.
    for (Pt p : {c1, c2, end}) note(p);
    out.commands += c;
    out.endpoints.push_back(end);
    prevC2 = c2;
    cur = end;
  }
  skip();
  if (i != text.size()) fail("text after z");
  return out;
}

// Two segments cross when each one's ends lie strictly on opposite sides of the other. Touching or
// collinear segments give a zero and do not count.
bool segmentsCross(Pt a, Pt b, Pt c, Pt d) {
  auto side = [](Pt p, Pt q, Pt r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
  double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

// Treats the samples as a closed polygon and tests pairs of edges; 33 segments make 3300 points
// and over five million pairs.
bool selfCrossing(const std::vector<Pt>& pts) {
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      // The first and last edges are neighbours through the wrap-around and share a point.
      if (i == 0 && j == n - 1) continue;
      if (segmentsCross(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n])) return true;
    }
  return false;
}

int count(const std::string& s, char c) { return static_cast<int>(std::count(s.begin(), s.end(), c)); }

TEST(CircuitPaths, EveryCircuitHasThreeSoundOutlines) {
  std::map<int, std::vector<const CircuitPathSeed*>> byRace;
  // Rows keep their seed order within a race, which the name checks by index below rely on.
  for (const CircuitPathSeed& s : circuitPathSeeds()) byRace[s.raceId].push_back(&s);
  ASSERT_EQ(byRace.size(), 25u);
  for (const auto& [race, rows] : byRace) {
    ASSERT_EQ(rows.size(), 3u) << race;
    const std::string id = std::to_string(race);
    EXPECT_EQ(rows[0]->name, id);
    EXPECT_EQ(rows[1]->name, id + "-128");
    EXPECT_EQ(rows[2]->name, id + "-small");
    std::vector<ParsedPath> parsed;
    for (const CircuitPathSeed* r : rows) {
      parsed.push_back(parsePath(r->svgPath));
      const ParsedPath& p = parsed.back();
      ASSERT_TRUE(p.ok) << r->name << ": " << p.error;
      // The last segment itself must return to the start; otherwise z would draw a line that the
      // segment count leaves out.
      Pt first = p.endpoints.front(), last = p.endpoints.back();
      EXPECT_NEAR(first.x, last.x, 1e-6) << r->name << " is not closed";
      EXPECT_NEAR(first.y, last.y, 1e-6) << r->name << " is not closed";
      EXPECT_STREQ(r->direction, rows[0]->direction);
      EXPECT_EQ(std::tie(r->startPos, r->sector1Start, r->sector2Start),
                std::tie(rows[0]->startPos, rows[0]->sector1Start, rows[0]->sector2Start));
      EXPECT_FALSE(selfCrossing(p.samples)) << r->name << " crosses itself";
    }
    const double segments = static_cast<double>(parsed[0].commands.size());
    EXPECT_EQ(parsed[1].commands.size(), parsed[0].commands.size()) << race;
    EXPECT_EQ(parsed[2].commands.size(), parsed[0].commands.size()) << race;
    const CircuitPathSeed& r = *rows[0];
    EXPECT_TRUE(std::string(r.direction) == "forward" || std::string(r.direction) == "backward");
    EXPECT_TRUE(r.startPos >= 0 && r.startPos < segments) << race;
    EXPECT_TRUE(0 < r.sector1Start && r.sector1Start < r.sector2Start && r.sector2Start < segments) << race;
    // Marks lie on whole hundredths of a segment: 20.5 gives 2050.
    for (double v : {r.startPos, r.sector1Start, r.sector2Start}) EXPECT_DOUBLE_EQ(v * 100, std::round(v * 100));
    // The picture sizes: inside the 128 x 98 picture, the small one at about 0.7 of it.
    EXPECT_GE(parsed[1].minX, 0.0);
    EXPECT_GE(parsed[1].minY, 0.0);
    EXPECT_LE(parsed[1].maxX, kCircuitPictureWidth);
    EXPECT_LE(parsed[1].maxY, kCircuitPictureHeight);
    EXPECT_NEAR(parsed[2].maxX, parsed[1].maxX * kCircuitSmallScale, 0.5) << race;
  }
}

TEST(CircuitPaths, CircuitOneAsDrawn) {
  const auto& seeds = circuitPathSeeds();
  ParsedPath source = parsePath(seeds[0].svgPath), picture = parsePath(seeds[1].svgPath), small = parsePath(seeds[2].svgPath);
  EXPECT_EQ(std::string(seeds[0].svgPath).rfind("M558.104,413.157c-31.261,0.745-171.817,3.405-180.486,3.405s-12.383-4.642-13.931-8.668", 0), 0u);
  // One scale serves both axes: -31.261 becomes -8.519577 and 0.745 becomes 0.203041, a factor of
  // about 0.2725.
  EXPECT_EQ(std::string(seeds[1].svgPath).rfind("m101.601501,62.678425c-8.519577,0.203041 -46.825382,0.927979 -49.187954,0.927979", 0), 0u);
  EXPECT_EQ(source.commands.size(), 33u);
  EXPECT_EQ(count(source.commands, 'c'), 25);
  EXPECT_EQ(count(source.commands, 's'), 7);
  // Counting is case-sensitive, so this absolute S completes the 33: 25 c, 7 s and 1 S.
  EXPECT_EQ(source.commands.back(), 'S');
  for (const ParsedPath* p : {&picture, &small}) {
    EXPECT_EQ(count(p->commands, 'c'), 25);
    EXPECT_EQ(count(p->commands, 's'), 8);
  }
  EXPECT_EQ(seeds[1].svgPath[0], 'm');
  EXPECT_NEAR(source.minX, 187, 2);
  EXPECT_NEAR(source.maxX, 652, 2);
  EXPECT_NEAR(source.minY, 195, 2);
  EXPECT_NEAR(source.maxY, 417, 2);
  EXPECT_NEAR(picture.minX, 0.5, 1);
  EXPECT_NEAR(picture.maxX, 127, 1);
  EXPECT_NEAR(small.maxX, 89, 1);
  EXPECT_EQ(std::tie(seeds[0].startPos, seeds[0].sector1Start, seeds[0].sector2Start), std::make_tuple(0.5, 12.0, 20.5));
}

class CircuitDataTable : public DbTest {};

// dbSetup has to fill the table first; all three outlines then carry the same direction and marks.
TEST_F(CircuitDataTable, LookupByNameFindsOneRow) {
  ASSERT_TRUE(dbSetup());
  for (const char* name : {"1", "1-128", "1-small"}) {
    std::vector<DbRow> rows = selectRows("SELECT * FROM ovCircuitData WHERE PathName = ?;", {name});
    ASSERT_EQ(rows.size(), 1u) << name;
    EXPECT_EQ(rows[0].text("Direction"), "forward");
    EXPECT_DOUBLE_EQ(rows[0].number("StartPos"), 0.5);
    EXPECT_DOUBLE_EQ(rows[0].number("Sector1Start"), 12);
    EXPECT_DOUBLE_EQ(rows[0].number("Sector2Start"), 20.5);
  }
}

}  // namespace
}  // namespace kv::testing
