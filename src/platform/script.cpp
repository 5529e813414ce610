/*
 * Turns a text script into frame-stamped commands and plays them into the input module.
 * parseScript cuts a line into frame, verb and rest, lets readCommand check them, and sorts the
 * commands by frame; ScriptRunner then walks the sorted list with one cursor, injecting touches,
 * keys and text. Two clocks run side by side: the run's frame, passed in by the caller, and the
 * script's own, which lags behind by the frames that waits have held. For one frame the caller
 * runs feed first and then asks screenshotsAt and quitAt, because feed updates the lag those two
 * read.
 */
#include "platform/script.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>

#include "platform/alert.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/widgets_scroll.h"

namespace pf {
namespace {

// One driver shared by the whole program, empty until setScriptDriver fills it; feed checks for an
// empty one before it lets a drive line take effect.
ScriptDriver& scriptDriver() {
  static ScriptDriver driver;
  return driver;
}

// A hidden object counts the same as a missing one, for both wait and waitgone.
bool onScreen(const std::string& name) {
  const DisplayObject* o = findByName(name);
  return o && o->effectivelyVisible();
}

// Carriage returns go too, since getline leaves them at the end of lines in a CRLF file.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The whole string must be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves p short of end and fails. Empty text, a leading "+" and values that do not fit T
// fail as well.
template <class T>
bool number(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

bool knownKey(const std::string& k) {
  static const std::set<std::string> named = {"back", "escape", "return", "backspace", "delete", "tab", "left",
                                              "right", "up", "down", "home", "end", "space"};
  if (named.count(k)) return true;
  return k.size() == 1 && ((k[0] >= 'a' && k[0] <= 'z') || (k[0] >= '0' && k[0] <= '9'));
}

// Reads the command after the frame number; returns an error text, empty when fine.
std::string readCommand(const std::string& verb, const std::string& rest, ScriptCommand& c) {
  auto args = words(rest);
  auto needs = [&](size_t n, const char* usage) -> std::string {
    return args.size() == n ? "" : std::string("expected \"") + usage + "\"";
  };
  using K = ScriptCommand::Kind;
  if (verb == "tap") {
    c.kind = K::Tap;
    if (auto e = needs(2, "tap X Y"); !e.empty()) return e;
    if (!number(args[0], c.x1) || !number(args[1], c.y1)) return "tap needs two numbers";
  } else if (verb == "tapname") {
    c.kind = K::TapName;
    // The name is the whole rest of the line, not one word, so names with spaces can be tapped.
    c.text = rest;
    if (c.text.empty()) return "expected \"tapname NAME\"";
  } else if (verb == "drag") {
    c.kind = K::Drag;
    if (auto e = needs(5, "drag X1 Y1 X2 Y2 FRAMES"); !e.empty()) return e;
    if (!number(args[0], c.x1) || !number(args[1], c.y1) || !number(args[2], c.x2) || !number(args[3], c.y2))
      return "drag needs four numbers for its points";
    // At least one frame, because feed divides by steps to place the finger.
    if (!number(args[4], c.steps) || c.steps < 1) return "drag needs a whole number of frames, 1 or more";
  } else if (verb == "key") {
    c.kind = K::Key;
    if (auto e = needs(1, "key NAME"); !e.empty()) return e;
    c.text = args[0];
    if (!knownKey(c.text)) return "unknown key \"" + c.text + "\"";
  } else if (verb == "text") {
    c.kind = K::Text;
    c.text = rest;
    if (c.text.empty()) return "expected \"text WORDS\"";
  } else if (verb == "screenshot") {
    c.kind = K::Screenshot;
    c.text = rest;
    if (c.text.empty()) return "expected \"screenshot FILE\"";
  } else if (verb == "alert") {
    c.kind = K::Alert;
    if (auto e = needs(1, "alert BUTTON"); !e.empty()) return e;
    if (!number(args[0], c.button) || c.button < 1) return "alert needs a button number, 1 or more";
  } else if (verb == "wait" || verb == "waitgone") {
    c.kind = verb == "wait" ? K::Wait : K::WaitGone;
    const std::string usage = "expected \"" + verb + " NAME FRAMES\"";
    if (args.size() < 2) return usage;
    // The last word is the limit. Zero is allowed and means the condition must already hold when
    // the line falls due.
    if (!number(args.back(), c.steps) || c.steps < 0) return verb + " needs the most frames it may hold, 0 or more";
    // Everything before the last blank is the name: "Accept Button 600" gives the name "Accept
    // Button" and a limit of 600.
    c.text = trim(rest.substr(0, rest.find_last_of(" \t")));
  } else if (verb == "drive") {
    c.kind = K::Drive;
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return "expected \"drive on\" or \"drive off\"";
    c.on = args[0] == "on";
  } else if (verb == "quit") {
    c.kind = K::Quit;
    if (!args.empty()) return "quit takes nothing after it";
  } else {
    return "unknown command \"" + verb + "\"";
  }
  return "";
}

}  // namespace

std::optional<Script> parseScript(const std::string& text, const std::string& source, std::string& error) {
  Script script;
  script.source = source;
  std::istringstream in(text);
  std::string raw;
  // Blank and comment lines are counted too, so the number in a message matches the one an editor
  // shows.
  for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    auto fail = [&](const std::string& why) {
      error = source + " line " + std::to_string(lineNo) + ": " + why + " (" + line + ")";
      return std::nullopt;
    };
    size_t sp = line.find_first_of(" \t");
    ScriptCommand c;
    c.line = lineNo;
    // Without a blank, sp is npos and substr returns the whole line, so a lone "30" passes as a
    // frame and the next check reports the missing command.
    if (!number(line.substr(0, sp), c.frame) || c.frame < 1) return fail("a line starts with its frame, 1 or more");
    if (sp == std::string::npos) return fail("no command after the frame");
    std::string afterFrame = trim(line.substr(sp));
    size_t vsp = afterFrame.find_first_of(" \t");
    std::string verb = afterFrame.substr(0, vsp);
    std::string rest = vsp == std::string::npos ? "" : trim(afterFrame.substr(vsp));
    if (auto why = readCommand(verb, rest, c); !why.empty()) return fail(why);
    script.commands.push_back(c);
  }
  // feed stops at the first command that is not yet due, so the list must be in frame order. The
  // stable sort keeps commands of one frame in the order they were written.
  std::stable_sort(script.commands.begin(), script.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
  return script;
}

std::optional<Script> loadScript(const std::string& path, std::string& error) {
  std::string text;
  if (!readFile(path, text)) {
    error = "Script " + path + " could not be read";
    return std::nullopt;
  }
  return parseScript(text, path, error);
}

void setScriptDriver(ScriptDriver driver) { scriptDriver() = std::move(driver); }

ScriptRunner::ScriptRunner(Script script) : script_(std::move(script)) {}

// A held feed has already raised held_, so the plain subtraction would give the previous script
// frame again: held at run frame 10 with held_ now 1, it gives 9, and a screenshot of frame 9
// would be taken twice. Commands start at frame 1, so -1 matches none.
int64_t ScriptRunner::scriptFrame(int64_t frame) const { return frame == heldAt_ ? -1 : frame - held_; }

// Has three outcomes: true lets the script on, false with an empty why means hold for another
// frame, and false with why filled ends the run. The condition is tested before the limit, so with
// a limit of 2 two feeds hold and the third is the last chance.
bool ScriptRunner::waitOver(const ScriptCommand& c, std::string& why) {
  const bool wantThere = c.kind == ScriptCommand::Kind::Wait;
  if (onScreen(c.text) == wantThere) return true;
  if (waited_ >= c.steps) {
    why = "\"" + c.text + "\" " + (wantThere ? "did not appear" : "was still there") + " within " +
          std::to_string(c.steps) + " frames";
    return false;
  }
  ++waited_;
  return false;
}

bool ScriptRunner::feed(int64_t frame, std::string& error) {
  using K = ScriptCommand::Kind;
  auto fail = [&](const ScriptCommand& c, const std::string& why) {
    error = script_.source + " line " + std::to_string(c.line) + ": " + why;
    return false;
  };
  const int64_t at = frame - held_;  // the script's own frame
  // Drags already under way move first, so a new touch of this frame comes after;
  // while a wait holds the script they hold still.
  if (at > movedTo_) {
    movedTo_ = at;
    for (auto it = drags_.begin(); it != drags_.end();) {
      const ScriptCommand& c = **it;
      // A drag from x 100 to 150 begun at frame 40 over 10 frames is at 105 on frame 41 and 125 on
      // frame 45; on frame 50 it moves to 150 and lifts there.
      int64_t k = at - c.frame;
      float t = static_cast<float>(k) / static_cast<float>(c.steps);
      injectTouch(TouchPhase::Moved, c.x1 + (c.x2 - c.x1) * t, c.y1 + (c.y2 - c.y1) * t, 0);
      if (k >= c.steps) {
        injectTouch(TouchPhase::Ended, c.x2, c.y2, 0);
        it = drags_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // next_ moves on only after a command is done. A held wait returns from inside the loop, so the
  // next feed meets the same command again, and later ones stay behind it.
  for (; next_ < script_.commands.size() && script_.commands[next_].frame <= at; ++next_) {
    const ScriptCommand& c = script_.commands[next_];
    switch (c.kind) {
      case K::Tap:
        injectTouch(TouchPhase::Began, c.x1, c.y1, 0);
        injectTouch(TouchPhase::Ended, c.x1, c.y1, 0);
        break;
      case K::TapName: {
        DisplayObject* o = findByName(c.text);
        if (!o || !o->effectivelyVisible()) return fail(c, "no visible object named \"" + c.text + "\"");
        revealInScrollViews(*o);
        // The bounds are read after revealInScrollViews, so the tap lands where the object is once
        // any scrolling is done.
        Box b = o->contentBounds();
        float x = b.x + b.w / 2, y = b.y + b.h / 2;
        injectTouch(TouchPhase::Began, x, y, 0);
        injectTouch(TouchPhase::Ended, x, y, 0);
        break;
      }
      case K::Drag:
        injectTouch(TouchPhase::Began, c.x1, c.y1, 0);
        // The pointer stays good because the command list is not changed once the runner has it.
        // The first move comes with the next script frame, as drags were already handled above.
        drags_.push_back(&c);
        break;
      case K::Key:
        injectKey(c.text, true);
        injectKey(c.text, false);
        break;
      case K::Text: injectText(c.text); break;
      case K::Alert: {
        const auto& open = openAlerts();
        if (open.empty()) return fail(c, "no alert is open");
        // Buttons count from 1 in scripts, so the number of buttons is itself a valid choice.
        if (c.button > static_cast<int>(open.front().buttons.size()))
          return fail(c, "the alert \"" + open.front().title + "\" has no button " + std::to_string(c.button));
        pressAlertButton(open.front().id, c.button);
        break;
      }
      case K::Wait:
      case K::WaitGone: {
        std::string why;
        if (!waitOver(c, why)) {
          if (!why.empty()) return fail(c, why);
          // Held: this frame of the run does not count for the script.
          ++held_;
          heldAt_ = frame;
          // The driver keeps working during a hold, since this return skips the call at the end of
          // feed; what it does may be what brings the awaited object up.
          if (driving_) scriptDriver()(true);
          return true;
        }
        log(script_.source + " line " + std::to_string(c.line) + ": \"" + c.text + "\" " +
            (c.kind == K::Wait ? "there" : "gone") + " after " + std::to_string(waited_) + " frames, at frame " +
            std::to_string(frame));
        // The counter is shared by all waits, so the next one must start from zero.
        waited_ = 0;
        break;
      }
      case K::Drive:
        if (!scriptDriver()) return fail(c, "this program has no driver for drive lines");
        // The closing call is made only when a drive was on, so a second "drive off" does not
        // repeat it.
        if (driving_ && !c.on) scriptDriver()(false);
        driving_ = c.on;
        break;
      case K::Screenshot:
      case K::Quit: break;  // the frame loop asks for these after drawing
    }
  }
  if (driving_) scriptDriver()(true);
  return true;
}

// Call it after feed for the same frame. It matches frames exactly and ignores next_, so a frame
// that is not asked about loses its screenshots.
std::vector<std::string> ScriptRunner::screenshotsAt(int64_t frame) const {
  std::vector<std::string> out;
  const int64_t at = scriptFrame(frame);
  for (auto& c : script_.commands)
    if (c.kind == ScriptCommand::Kind::Screenshot && c.frame == at) out.push_back(c.text);
  return out;
}

bool ScriptRunner::quitAt(int64_t frame) const {
  const int64_t at = scriptFrame(frame);
  for (auto& c : script_.commands)
    if (c.kind == ScriptCommand::Kind::Quit && c.frame == at) return true;
  return false;
}

// A drag counts up to its lift: frame 40 over 10 frames gives 50. Time held by waits is not
// included, so the run may need more frames than this; an empty script gives 0.
int64_t ScriptRunner::lastFrame() const {
  int64_t last = 0;
  for (auto& c : script_.commands) last = std::max(last, c.frame + (c.kind == ScriptCommand::Kind::Drag ? c.steps : 0));
  return last;
}

}  // namespace pf
