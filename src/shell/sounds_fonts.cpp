/*
 * Picks font names and sound files to suit the device, and loads the sounds. fontNamesFor and
 * soundPath depend only on the flags handed to them, while loadSounds reads the global device, so
 * that record must be filled before it runs. loadSounds builds each path with soundPath and stores
 * the result straight in the shared globals.
 */
#include "shell/sounds_fonts.h"

#include "platform/files.h"

namespace kv {

FontTable fontNamesFor(const DeviceFlags& flags) {
  // On the default platform "bold" is the regular face; the bold face is extrabold.
  FontTable f{"CenturyGothic", "CenturyGothic", "CenturyGothic-Bold", "CenturyGothic-BoldItalic",
              "CenturyGothic-Italic"};
  // Android replaces normal, bold and italic; extrabold and italiclite keep the names above.
  // isNook and isKindleFire count only when isAndroid is set too, and isNook wins if both are.
  if (flags.isAndroid) {
    f.normal = "DroidSans";
    f.bold = "DroidSans-Bold";
    f.italic = "DroidSans-Italic";
    if (flags.isNook) {
      f.normal = "Arial";
      f.bold = "Arial Bold";
    } else if (flags.isKindleFire) {
      f.normal = "arial";
      f.bold = "arial bold";
    }
  }
  return f;
}

// "idle" as an engine sound gives "sounds/idle.ogg" on Android and "sounds/idle.m4a" elsewhere;
// "click" gives "sounds/click.mp3" everywhere.
std::string soundPath(const std::string& name, bool engineSound, const DeviceFlags& flags) {
  const char* ext = engineSound ? (flags.isAndroid ? ".ogg" : ".m4a") : ".mp3";
  return "sounds/" + name + ext;
}

void loadSounds() {
  struct Entry {
    pf::SoundRef* slot;
    const char* file;
    bool engine;
  };
  const Entry table[] = {
      {&sfxHolder.IdleSound, "idle", true},
      {&sfxHolder.RevSoundStart, "revstart", true},
      {&sfxHolder.RevSoundLoop, "revloop", true},
      {&sfxHolder.StartSound, "start", true},
      {&sfxHolder.RaceBg, "raceloop", true},
      {&sfxHolder.WheelGunSound, "wheelnutairgun", true},
      {&sfxHolder.ClickSound, "click", false},
      {&sfxHolder.DollarSound, "dollar", false},
      {&sfxHolder.SinglePassSound, "passsingle", false},
      {&sfxHolder.MultiPassSound, "passdouble", false},
      {&sfxHolder.PitEntry, "pitentry", false},
      {&sfxHolder.Pass, "pass", false},
      {&sfxHolder.RaceFinish, "racefinish", false},
      {&sfxHolder.FuelBoost, "fuelboost", false},
      {&sfxHolder.PodiumTheme, "CarmenOverture", false},
      {&BackgroundMusic, "bgMusic", false},
  };
  for (const Entry& e : table) *e.slot = pf::loadSound(pf::resourcePath(soundPath(e.file, e.engine, device)));
}

}  // namespace kv
