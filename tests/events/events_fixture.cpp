// Removes the shared database folder of the event tests when the program ends.
#include "events_fixture.h"

namespace {
class EventWorldCleanup : public ::testing::Environment {
 public:
  void TearDown() override { std::filesystem::remove_all(RaceWorld::rootFolder()); }
};
const auto* const cleanup = ::testing::AddGlobalTestEnvironment(new EventWorldCleanup);
}  // namespace
