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
// A line that cannot be read stops the run before its first frame, with a message
// naming the line; so does a tapname or alert that finds nothing when it falls due.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pf {

struct ScriptCommand {
  enum class Kind { Tap, TapName, Drag, Key, Text, Screenshot, Alert, Quit };
  Kind kind = Kind::Tap;
  int64_t frame = 1;
  int line = 0;  // line number in the file, for messages
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int steps = 1;      // frames a drag takes
  int button = 1;     // alert button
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

// Plays a script into the input module, frame by frame.
class ScriptRunner {
 public:
  explicit ScriptRunner(Script script);
  // Delivers every input due at this frame (drags in progress included). False,
  // with `error` naming the line, when a command finds nothing to act on.
  bool feed(int64_t frame, std::string& error);
  // Screenshot files due after this frame is drawn.
  std::vector<std::string> screenshotsAt(int64_t frame) const;
  bool quitAt(int64_t frame) const;
  // The last frame on which the script still does something.
  int64_t lastFrame() const;

 private:
  Script script_;
  size_t next_ = 0;
  std::vector<const ScriptCommand*> drags_;  // begun, not yet lifted
};

}  // namespace pf
