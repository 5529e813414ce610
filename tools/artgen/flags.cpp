#include "painters.h"

namespace art {
void addFlags(Registry&) {}
}  // namespace art
