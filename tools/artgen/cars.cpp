#include "painters.h"

namespace art {
void addCars(Registry&) {}
}  // namespace art
