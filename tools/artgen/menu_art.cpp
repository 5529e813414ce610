#include "painters.h"

namespace art {
void addMenuArt(Registry&) {}
}  // namespace art
