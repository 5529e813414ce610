#include "race/sound_volumes.h"

#include "platform/audio.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/sounds_fonts.h"

namespace kv {

namespace {

void applyMusicVolume() { pf::setVolume(sndChannelBgMusic, thePlayer.MusicVolume / 100.0); }

// The race's background loop plays at a quarter of the other effects, so the
// engine notes and the clicks stay above it.
void applyEffectsVolume() {
  const double sfx = thePlayer.SfxVolume / 100.0;
  for (int channel : {sndChannelSfx, sndChannelSfx2, sndChannelUI}) pf::setVolume(channel, sfx);
  pf::setVolume(sndChannelSfxBg, thePlayer.SfxVolume / 400.0);
}

}  // namespace

void sliderListener(const pf::SliderEvent& event) {
  if (event.id == "MusicSlider") {
    thePlayer.MusicVolume = event.value;
    applyMusicVolume();
  } else if (event.id == "SfxSlider") {
    thePlayer.SfxVolume = event.value;
    applyEffectsVolume();
    // At the new volume, so the player hears what it is.
    pf::play(sfxHolder.ClickSound, {.channel = sndChannelUI});
  }
}

void applySoundVolumes() {
  applyMusicVolume();
  applyEffectsVolume();
}

}  // namespace kv
