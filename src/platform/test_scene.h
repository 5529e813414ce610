// A scene that exercises everything the engine draws: shapes, strokes, gradients, alpha through
// groups, pictures (or their magenta stand-in), animated sprites, texts in English,
// Polish, Turkish and Japanese, wrapping, alignment and clipping. The program shows
// it until the game's own start-up takes over; screenshots of it prove the drawing.
#pragma once

namespace pf {

// Builds the scene on the stage and starts its animations. The button named
// "TestButton" counts the touches that end on it (shown in the text "TapCount").
void buildTestScene();
int testSceneTapCount();

}  // namespace pf
