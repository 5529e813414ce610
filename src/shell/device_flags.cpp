/*
 * Sorts a device into a platform family by its model text and grades its screen by height over
 * width; initDeviceFlags feeds in the platform's facts and stores the result in the shared record.
 */
#include "shell/device_flags.h"

#include "platform/device.h"

namespace kv {

namespace {
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

DeviceFlags computeDeviceFlags(const std::string& model, int pixelWidth, int pixelHeight,
                               const std::string& environment) {
  DeviceFlags d;
  d.isSimulator = environment == "simulator";
  d.isDesktop = model == "Desktop";
  // A width of 0 or less gives ratio 0, so neither tall flag is set; 1080 by 1920 gives about
  // 1.78, tall but not very tall.
  const double ratio = pixelWidth > 0 ? static_cast<double>(pixelHeight) / pixelWidth : 0.0;
  d.isTall = ratio > 1.7;
  d.isVeryTall = ratio > 1.9;
  if (startsWith(model, "iP")) {
    d.isApple = true;
    d.is_iPad = startsWith(model, "iPad");
  } else {
    d.isAndroid = true;
    d.isGoogle = true;
    if (model == "Kindle Fire" || model == "WFJWI" || startsWith(model, "KF")) {
      d.isKindleFire = true;
      d.isGoogle = false;
    }
    if (startsWith(model, "Nook") || startsWith(model, "BNRV")) {
      d.isNook = true;
      d.isGoogle = false;
    }
  }
  return d;
}

void initDeviceFlags() {
  device = computeDeviceFlags(pf::deviceModel(), pf::pixelWidth(), pf::pixelHeight(), pf::environment());
}

}  // namespace kv
