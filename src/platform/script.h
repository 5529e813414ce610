// Input scripts for headless runs: a player's taps, drags, keys and typed text at
// given frames, so tests of whole journeys drive the same code a player does.
//
// One command per line, `FRAME command arguments`; frames count from 1 (the first
// frame drawn). Blank lines and lines starting with # are skipped.
//   30 tap 160 240              touch down and up at a content point
//   31 tapname Pause            tap the centre of the topmost visible object named "Pause"
//   40 drag 100 200 150 200 10  touch down at (100, 200), move to (150, 200) over 10 frames, lift there
//   50 key back                 press and release a key: back, escape, return, backspace,
//                               delete, tab, left, right, up, down, home, end, space,
//                               a letter or a digit
//   60 text Hello World         type text (the rest of the line, UTF-8)
//   70 screenshot out.png       save the screen as PNG after this frame is drawn
//   80 alert 1                  press button 1 of the oldest open alert
//   90 quit                     end the run after this frame
//   95 wait Accept 600          hold the script until a visible object named "Accept" is
//                               on screen, for 600 frames at most; later lines move later
//   96 waitgone Panel 600       the same, until none is left
//   97 drive on                 the program's own driver works the controls every frame,
//                               until `drive off` (see setScriptDriver)
// Frames are the script's own: they stand still while a wait holds it, so every line
// after a wait falls that many frames later in the run.
// A line that cannot be read stops the run before its first frame, with a message
// naming the line; so does a tapname or alert that finds nothing when it falls due,
// and a wait that runs out.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pf {

struct ScriptCommand {
  enum class Kind { Tap, TapName, Drag, Key, Text, Screenshot, Alert, Quit, Wait, WaitGone, Drive };
  Kind kind = Kind::Tap;
  int64_t frame = 1;
  int line = 0;  // line number in the file, for messages
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int steps = 1;      // frames a drag takes, or the most a wait holds
  int button = 1;     // alert button
  bool on = false;    // drive on or off
  std::string text;   // object name, key name, typed text or screenshot path
};

struct Script {
  std::string source;  // file name, for messages
  std::vector<ScriptCommand> commands;  // in frame order (stable for one frame)
};

// Reads a script; on a bad line returns nothing and sets `error` to
// "<source> line N: <reason>".
std::optional<Script> parseScript(const std::string& text, const std::string& source, std::string& error);
std::optional<Script> loadScript(const std::string& path, std::string& error);

// What plays a script's `drive` lines: the program's own driver, called once every
// frame while a drive is on (true) and once when it ends (false: lift every finger).
// The engine knows no game, so the program hands it in; without one, a `drive` line
// stops the run.
using ScriptDriver = std::function<void(bool driving)>;
void setScriptDriver(ScriptDriver driver);

// Plays a script into the input module, frame by frame.
class ScriptRunner {
 public:
  explicit ScriptRunner(Script script);
  // Delivers every input due at this frame of the run (drags in progress and the
  // driver included). False, with `error` naming the line, when a command finds
  // nothing to act on or a wait runs out.
  bool feed(int64_t frame, std::string& error);
  // Screenshot files due after this frame of the run is drawn; whether the run ends
  // after it. Both once the script's frame has run whole, so never while a wait holds it.
  std::vector<std::string> screenshotsAt(int64_t frame) const;
  bool quitAt(int64_t frame) const;
  // The last frame of the script (its own frames) on which it still does something.
  int64_t lastFrame() const;

 private:
  // The script's frame at this frame of the run, or -1 while a wait holds it.
  int64_t scriptFrame(int64_t frame) const;
  // Whether the wait can let the script on; false, with `why`, once it has run out.
  bool waitOver(const ScriptCommand& c, std::string& why);

  Script script_;
  size_t next_ = 0;
  std::vector<const ScriptCommand*> drags_;  // begun, not yet lifted
  int64_t held_ = 0;          // frames of the run the script has been held, all waits together
  int64_t heldAt_ = -1;       // the run's frame of the last feed that a wait held
  int64_t movedTo_ = 0;       // the script frame drags last moved to
  int waited_ = 0;            // frames the current wait has held
  bool driving_ = false;
};

}  // namespace pf
