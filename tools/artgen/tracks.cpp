#include "painters.h"

namespace art {
void addTracks(Registry&) {}
}  // namespace art
