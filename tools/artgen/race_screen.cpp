#include "painters.h"

namespace art {
void addRaceScreen(Registry&) {}
}  // namespace art
