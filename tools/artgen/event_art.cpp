#include "painters.h"

namespace art {
void addEventArt(Registry&) {}
}  // namespace art
