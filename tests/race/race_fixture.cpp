// Removes the race tests' shared database folder when the program ends.
#include "race_fixture.h"

namespace {
class RaceWorldCleanup : public ::testing::Environment {
 public:
  void TearDown() override { std::filesystem::remove_all(RaceWorld::rootFolder()); }
};
const auto* const cleanup = ::testing::AddGlobalTestEnvironment(new RaceWorldCleanup);
}  // namespace
