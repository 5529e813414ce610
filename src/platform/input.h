// Touches, taps, keys and typed text. The frame loop (and the headless script
// runner) feed raw input here in content coordinates; this module finds the object
// under the finger, honours per-touch focus and key listeners, and keeps open
// alerts in front of everything else.
//
// Touch dispatch: the objects under the point are tried topmost first; for each hit
// object its parent groups follow it (deepest first), then the objects beneath, and
// the stage last. Hidden objects (and their children) and fully transparent ones
// are skipped unless `isHitTestable` is set. A handler returning true stops the
// event. A touch with focus goes to its focus object only. A tap follows an ended
// touch that stayed within kTapSlop of where it began, and goes to the objects that
// were under the finger both when it began and when it ended.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/display.h"

namespace pf {

// How far (content units) a finger may wander and still tap.
inline constexpr float kTapSlop = 8.0f;
// Two taps closer than this in time (ms) and place count as a double tap.
inline constexpr double kDoubleTapMs = 300.0;

// A finger (or the mouse, id 0) went down, moved, lifted or was cancelled at a
// point in content coordinates. Events of an id that never began are ignored.
void injectTouch(TouchPhase phase, float contentX, float contentY, int touchId = 0);
// A whole tap (began and ended at one point), for scripts and tests.
void injectTap(float contentX, float contentY, int touchId = 0);
// Taps the centre of the topmost visible object with this name; false when none.
bool tapOn(const std::string& name);

struct KeyEvent {
  std::string keyName;  // "back", "return", "backspace", "a" ...
  bool down = true;     // false for the key coming up
  const char* phase() const { return down ? "down" : "up"; }
};

// A key went down or up. Names: "back" ("escape" is delivered as "back"),
// "return", "backspace", "delete", "tab", "left", "right", "up", "down", "home",
// "end", letters "a".."z", digits. The text field with the keyboard takes editing
// keys first; then key listeners run in the order they were added until one
// returns true. Returns whether anyone handled the key (an unhandled back key is
// the frame loop's to decide on). While an alert is open keys go to it only.
// A press belongs to whoever took its down half: the repeats and the up half go to
// that owner only, and to nobody once it has gone (a field the down half closed).
// `repeat` marks the downs a held key sends after its first.
bool injectKey(const std::string& keyName, bool down, bool repeat = false);
// Typed text (UTF-8) for whichever text field has the keyboard; dropped otherwise.
void injectText(const std::string& utf8);
// Mouse wheel over a point: offered to wheel handlers under the point (scroll views).
void injectWheel(float contentX, float contentY, float dx, float dy);

using ListenerId = int64_t;
ListenerId addKeyListener(std::function<bool(const KeyEvent&)> fn);
bool removeKeyListener(ListenerId id);

// Per-touch focus: every later event of this touch goes to obj only, wherever the
// finger is, until the touch ends or focus is set to nullptr. Focus on an object
// that is removed is dropped and the touch falls back to hit testing.
void setFocus(DisplayObject* obj, int touchId = 0);
DisplayObject* focusOf(int touchId = 0);

// Off (the default): only the first finger down counts; others are ignored until it lifts.
void setMultitouch(bool on);
bool multitouch();

// Lets a container take over a drag that began on one of its descendants (a scroll
// view taking a drag from a button inside it). `wants` sees each moved event of such
// a touch before it is delivered; when it returns true the object that had the touch
// gets "cancelled" and obj becomes the touch's focus and receives the moved event.
void setTouchInterceptor(DisplayObject& obj, std::function<bool(const TouchEvent&)> wants);
void clearTouchInterceptor(const DisplayObject& obj);
// The same hand-over on request: obj takes the touch of this event now.
void handOverTouch(DisplayObject& obj, const TouchEvent& event);

// Wheel handlers: return true when the wheel was used.
void setWheelHandler(DisplayObject& obj, std::function<bool(float dx, float dy)> fn);

// Keyboard focus: one receiver at a time (a text field). It loses the keyboard when
// a touch that began outside its object is over (after that touch's handlers and
// tap ran, so a control may close the field its own way first), when another takes
// it, or on clearKeyboardFocus; onFocusLost tells it so. A removed owner just drops it.
struct KeyboardReceiver {
  std::function<void(const std::string& utf8)> onText;
  std::function<bool(const KeyEvent&)> onKey;  // editing keys; true when used
  std::function<void()> onFocusLost;
};
void setKeyboardFocus(DisplayObject& owner, KeyboardReceiver receiver);
// Releases the keyboard (the receiver is told) when it is held.
void clearKeyboardFocus();
DisplayObject* keyboardFocus();

// Sends "cancelled" to whoever holds each active touch and forgets the touches
// (an alert opening in the middle of a drag).
void cancelAllTouches();

// The objects that would receive a touch at a point, in delivery order (for tests
// and the script runner). Limited to root's subtree when given.
std::vector<DisplayObject*> objectsAt(float contentX, float contentY, const Group* root = nullptr);

// Forgets touches, focus, listeners, interceptors and the keyboard (tests).
void resetInput();

}  // namespace pf
