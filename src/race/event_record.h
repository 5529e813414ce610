// One race event's record inside a screen record (objRace, objQual, objDriverTest):
// the scheduling fields the race model reads and resets, and the event's own widgets.
// Slot 1 of every Event table is the shared event frame.
#pragma once
#include <map>

#include "platform/display.h"

namespace kv {

struct EventRecord {
  // The event's own display group, hidden inside the frame's group until shown.
  pf::Ref<pf::Group> Group;
  int Timer = 0;
  // Lap on which the event is due (-1: none), times shown this race, and for the
  // pit stop the lap on which it last opened.
  int WarningSent = -1;
  int NumComplete = 0;
  int LastTriggered = 0;

  // ---- Fields owned by the race events (frame widgets, per-type state) ----
  // The shared frame (slot 1): the white panel and its two texts.
  pf::Ref<pf::DisplayObject> EventBg;
  pf::Ref<pf::TextObject> HeadingTxt;
  pf::Ref<pf::TextObject> ExplanationTxt;
  // ---- end of the race events' block ----
};

// Event records by event type; slot 1 is the shared frame.
using EventTable = std::map<int, EventRecord>;

}  // namespace kv
