// The device record: which platform family the game believes it runs on and how
// tall the screen is. Computed once at start from the device model text, the
// screen's pixel size and the environment; read-only afterwards. The desktop
// reports a model that is not an Apple one, so it takes the Android family's
// flags (and with them the Android sounds and font names); isDesktop marks it too,
// where a desktop's own facts differ from a phone's (its locale names a language by
// its ISO code).
#pragma once
#include <string>

namespace kv {

struct DeviceFlags {
  bool isApple = false;
  bool isAndroid = false;
  bool isGoogle = false;
  bool isKindleFire = false;
  bool isNook = false;
  bool is_iPad = false;
  bool isTall = false;
  bool isVeryTall = false;
  bool isSimulator = false;
  bool isDesktop = false;
  bool operator==(const DeviceFlags&) const = default;
};

inline DeviceFlags device;

// The flags for a model text, a screen in pixels and an environment text
// ("simulator" in the desktop simulator). Both ratio tests are strict.
DeviceFlags computeDeviceFlags(const std::string& model, int pixelWidth, int pixelHeight,
                               const std::string& environment);

// Fills `device` from the platform's device facts.
void initDeviceFlags();

}  // namespace kv
