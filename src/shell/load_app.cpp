/*
 * Readies the platform for a start and works out how the content area sits on the screen. LoadApp
 * reads the device flags and version string without setting them, so both must be filled in
 * beforehand. It returns true even when the database set-up fails.
 */
#include "shell/load_app.h"

#include <algorithm>

#include "database/db_setup.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "shell/constants.h"
#include "shell/device_flags.h"
#include "shell/game_state.h"
#include "shell/sounds_fonts.h"
#include "shell/utilities.h"

namespace kv {

// The smaller ratio keeps the whole content area visible, and the spare length is split evenly
// between both sides. For 640 x 1136 the scale is min(2, 2.37) = 2, giving 320 x 568 with zeroY
// -44. A zero or negative size returns the 320 x 480 defaults before anything is divided by the
// scale.
ScreenMetrics screenMetricsFor(int pixelWidth, int pixelHeight) {
  constexpr float contentW = 320, contentH = 480;
  if (pixelWidth <= 0 || pixelHeight <= 0) return {};
  const float scale = std::min(pixelWidth / contentW, pixelHeight / contentH);
  ScreenMetrics m;
  m.width = pixelWidth / scale;
  m.height = pixelHeight / scale;
  m.zeroX = -(m.width - contentW) / 2;
  m.zeroY = -(m.height - contentH) / 2;
  return m;
}

void applyScreenMetrics() {
  const ScreenMetrics m = screenMetricsFor(pf::pixelWidth(), pf::pixelHeight());
  virtualZeroX = m.zeroX;
  virtualZeroY = m.zeroY;
  virtualWidth = m.width;
  virtualHeight = m.height;
  // The screens are laid out for this shape; a window resized later keeps them so.
  pf::contentArea().laidOut = pf::Box{m.zeroX, m.zeroY, m.width, m.height};
  const pf::Insets insets = pf::safeAreaInsets();
  virtualTopInset = insets.top;
  virtualLeftInset = insets.left;
  virtualBottomInset = insets.bottom;
  virtualRightInset = insets.right;
}

bool LoadApp() {
  pf::statusBar(device.isVeryTall);
  pf::setMultitouch(true);
  static pf::ListenerId keyListener = 0;  // one listener however often the game starts
  // Without this, a second start would leave two listeners handling each key.
  if (keyListener) pf::removeKeyListener(keyListener);
  keyListener = pf::addKeyListener([](const pf::KeyEvent& e) { return onKeyEvent(e.phase(), e.keyName); });
  if (!dbSetup()) pf::log("***DB ERROR**");
  makeFlurryCall("LoadApp v" + versionString);
  applyScreenMetrics();
  if (pf::supportsSessionProperty()) {
    pf::log("supportsSessionProperty is true");
    pf::setAmbientMix();
  }
  loadSounds();
  font = fontNamesFor(device);
  return true;
}

}  // namespace kv
