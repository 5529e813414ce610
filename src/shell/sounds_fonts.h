// The sounds loaded at start (sfxHolder and the menu music BackgroundMusic) and
// the font names by role (font). LoadApp fills them once; every screen reads them.
#pragma once
#include <string>

#include "platform/audio.h"
#include "shell/device_flags.h"

namespace kv {

struct SfxHolder {
  // Engine sounds: ".m4a" files, ".ogg" on the Android family.
  pf::SoundRef IdleSound, RevSoundStart, RevSoundLoop, StartSound, RaceBg, WheelGunSound;
  // Everything else: ".mp3".
  pf::SoundRef ClickSound, DollarSound, SinglePassSound, MultiPassSound, PitEntry, Pass, RaceFinish, FuelBoost,
      PodiumTheme;
};

inline SfxHolder sfxHolder;
inline pf::SoundRef BackgroundMusic;

struct FontTable {
  std::string normal, bold, extrabold, italic, italiclite;
  bool operator==(const FontTable&) const = default;
};

inline FontTable font;

// The font names for a device (the names are mapped to the fonts we ship).
FontTable fontNamesFor(const DeviceFlags& flags);

// The resource path of a sound: "sounds/" + name + the extension its kind takes.
std::string soundPath(const std::string& name, bool engineSound, const DeviceFlags& flags);

// Loads the sixteen sounds into sfxHolder and BackgroundMusic.
void loadSounds();

}  // namespace kv
