// The player's two volumes on the sound channels: the settings dialog's sliders
// change them while they move, and the menu puts them back on its channels when
// its music starts.
#pragma once
#include "platform/widgets_slider.h"

namespace kv {

// Listener of the settings dialog's sliders "MusicSlider" and "SfxSlider"; other
// sliders are ignored. Changes thePlayer at once; the database gets the volumes
// with the next saveSeason.
void sliderListener(const pf::SliderEvent& event);
// Sets the music channel from MusicVolume and the four effects channels from SfxVolume.
void applySoundVolumes();

}  // namespace kv
