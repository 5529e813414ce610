// Application set-up, LoadApp: status bar, multitouch, the back key, the game
// database, the screen metrics around the 320 x 480 content area, the audio mix,
// the sounds and the font names.
#pragma once

namespace kv {

bool LoadApp();

// The visible screen in content units under letterbox scaling of the 320 x 480
// content area: its top-left corner (0 or negative) and its size.
struct ScreenMetrics {
  float zeroX = 0, zeroY = 0, width = 320, height = 480;
};
ScreenMetrics screenMetricsFor(int pixelWidth, int pixelHeight);

// Sets the screen-metric globals from the platform's pixel size and insets.
void applyScreenMetrics();

}  // namespace kv
