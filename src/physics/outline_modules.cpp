/*
 * Converts a track's wall polygons into physics fixtures. physicsData builds a record of scaled
 * walls; get and getFixtureId read it in the same order, so index 1 names the first fixture that
 * get returns.
 */
#include "physics/outline_modules.h"

#include "physics/track_outlines.h"

namespace kv {

std::vector<pf::FixtureDef> OutlineRecord::get(const std::string& bodyName) const {
  std::vector<pf::FixtureDef> out;
  auto found = data.find(bodyName);
  if (found == data.end()) return out;
  for (const OutlineFixture& f : found->second) {
    pf::FixtureDef d;
    d.density = f.density;
    d.friction = f.friction;
    d.bounce = f.bounce;
    d.filter = f.filter;
    d.shape = f.shape;
    d.radius = f.radius;
    d.name = f.pe_fixture_id;
    out.push_back(std::move(d));
  }
  return out;
}

std::string OutlineRecord::getFixtureId(const std::string& bodyName, int index) const {
  auto found = data.find(bodyName);
  if (found == data.end() || index < 1 || index > static_cast<int>(found->second.size())) return {};
  return found->second[static_cast<size_t>(index - 1)].pe_fixture_id;
}

std::optional<OutlineRecord> physicsData(const std::string& module, double scale) {
  const tracks::TrackOutline* outline = tracks::findTrackOutline(module);
  if (!outline) return std::nullopt;
  OutlineRecord record;
  std::vector<OutlineFixture>& fixtures = record.data[outline->body];
  for (const tracks::Fixture& f : outline->fixtures) {
    // The outline supplies only side and polygon; density, friction, bounce and filter keep
    // OutlineFixture's defaults.
    OutlineFixture out;
    out.pe_fixture_id = f.side;
    for (const tracks::Point& p : f.shape) {
      // pitentry1 is stored at 4 units per display unit, so a scale of 0.25 turns its corner
      // (-1440, -2560) into (-360, -640).
      out.shape.push_back(static_cast<float>(p.x * scale));
      out.shape.push_back(static_cast<float>(p.y * scale));
    }
    fixtures.push_back(std::move(out));
  }
  return record;
}

}  // namespace kv
