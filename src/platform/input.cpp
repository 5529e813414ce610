#include "platform/input.h"

namespace pf {

void injectTouch(TouchPhase, float, float, int) {}
void injectKey(const std::string&, bool) {}
void injectText(const std::string&) {}

}  // namespace pf
