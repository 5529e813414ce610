// The collision outlines of the driving tracks as the events take them: one
// module per track picture, handing out its wall fixtures scaled, ready to be
// given to a static body. The polygons come from the same road layouts the
// track tiles are drawn from (physics/track_outlines.h), so walls and art agree.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics.h"

namespace kv {

// One wall fixture as an outline module stores it.
struct OutlineFixture {
  std::string pe_fixture_id;  // the side of the road it covers: "TrackLeft", "TrackTop" ...
  float density = 2;
  float friction = 0.5f;
  float bounce = 0;
  pf::CollisionFilter filter{1, 65535, 0};
  std::vector<float> shape;  // x1, y1, x2, y2, ... in the body's frame (origin at the picture's centre)
  float radius = 0;          // a circle in place of shape (the game's data has none)
};

struct OutlineRecord {
  std::map<std::string, std::vector<OutlineFixture>> data;  // body name -> fixtures, in order

  // The body's fixtures in list order, as physics fixtures; empty for an unknown body.
  std::vector<pf::FixtureDef> get(const std::string& bodyName) const;
  // The side name of fixture `index` (from 1) of the body; empty when there is none.
  std::string getFixtureId(const std::string& bodyName, int index) const;
};

// A fresh record of the module's outline with every coordinate times scale; no
// record for an unknown module. The stored data is never changed.
std::optional<OutlineRecord> physicsData(const std::string& module, double scale = 1);

}  // namespace kv
