#include "painters.h"

namespace art {
void addCircuits(Registry&) {}
}  // namespace art
