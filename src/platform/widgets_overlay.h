// Engine-internal: the overlay layers (network indicator, toast, alert view) that
// stay above every game object on the stage, in this order from the bottom.
#pragma once
#include "platform/display.h"

namespace pf {

enum class OverlayLayer { Indicator = 1, Toast = 2, Alert = 3 };

// Keeps the group above the rest of the stage until it is removed.
void registerOverlay(const Ref<Group>& group, OverlayLayer layer);

}  // namespace pf
