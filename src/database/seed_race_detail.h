// Seed data of the circuits' race detail: pit transit time, option-tyre time
// advantage, tyre degradation rates and the reference values of each sector.
#pragma once
#include <optional>
#include <string>

namespace kv {

// One sector's reference values, stored as a JSON object in S1Params..S3Params.
struct SectorSeed {
  double RefTime = 0;  // seconds on a flying lap
  int FWing = 0;       // front wing that suits the sector, 0 to 8
  int RWing = 0;       // rear wing, 0 to 8
  int TyrePress = 2;   // 1 low, 2 medium, 3 high
};

std::string encodeSectorSeed(const SectorSeed& p);
// Members are taken by name in any order; empty or malformed text, or a wing or
// pressure outside its range, gives nothing.
std::optional<SectorSeed> decodeSectorSeed(const std::string& json);

struct RaceDetailSeed {
  int raceId, pitTransitTime;
  double tyreTimeDelta, optionDegRate, primeDegRate;
  SectorSeed sectors[3];
};
const RaceDetailSeed* raceDetailSeed(int raceId);

// Writes the detail of every circuit in one transaction; true whatever happened.
bool insertRaceDetail();
// The detail of one circuit, for the insert that brings that circuit in.
bool insertRaceDetailFor(int raceId);

}  // namespace kv
