// The engine's widget set, in one include: buttons, scroll views, sliders, picker
// wheels, the single-line text field and the shared widget style. Alerts are in
// alert.h, the toast and the network indicator in toast.h.
//
// Every widget is a Group subclass placed by its top-left corner (its x and y are
// that corner, children are laid out from it), built by a new...() function that
// adds it on top of its parent and returns a never-dangling Ref.
#pragma once
#include "platform/widgets_button.h"
#include "platform/widgets_picker.h"
#include "platform/widgets_scroll.h"
#include "platform/widgets_slider.h"
#include "platform/widgets_style.h"
#include "platform/widgets_text_field.h"

namespace pf {

// Drops the engine's overlays (alert view, toast, indicator) so a test starts clean;
// call after resetStage().
void resetWidgets();

}  // namespace pf
