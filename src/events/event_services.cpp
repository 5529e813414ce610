// Minimal version of the race events; see event_services.h.
#include "events/event_services.h"

#include "platform/audio.h"
#include "shell/career_records.h"
#include "shell/constants.h"
#include "shell/game_state.h"

namespace kv {

void createEvent(int, int eventType, RaceSimulatorRecord& owner, const SheetInfo&, float x, float y, int) {
  EventRecord& rec = owner.Event[eventType];
  rec.Timer = 0;
  auto frame = owner.Event[1].Group.get();
  // The new group becomes a child of whatever group slot 1 holds at that moment, so slot 1 has to
  // be created before the events that are meant to appear inside the frame.
  rec.Group = pf::newGroup(frame);
  rec.Group->x = x;
  rec.Group->y = y;
  rec.Group->isVisible = false;
}

void showEvent(int eventType, RaceSimulatorRecord& owner) {
  pf::fadeVolume(sndChannelSfxBg, 0, 1000);
  currEventType = eventType;
  if (eventType != eventTypeStartRun) eventHold = true;
  if (auto* frame = owner.Event[1].Group.get()) frame->isVisible = true;
  if (auto* g = owner.Event[eventType].Group.get()) g->isVisible = true;
}

bool processEvent(int, RaceSimulatorRecord&) { return true; }
bool processEvent(int, DriverTestRecord&) { return true; }

bool hideEvent(RaceSimulatorRecord& owner) {
  // The open type is read here before it is reset to 0 below; with the order swapped, the event's
  // own group would stay visible. With no event open, the frame is still hidden and the hold still
  // released.
  if (currEventType != 0) {
    if (auto* g = owner.Event[currEventType].Group.get()) g->isVisible = false;
  }
  if (auto* frame = owner.Event[1].Group.get()) frame->isVisible = false;
  currEventType = 0;
  // The background sound returns at a quarter of the player's setting: an SfxVolume of 80 fades
  // back to 0.2.
  pf::fadeVolume(sndChannelSfxBg, thePlayer.SfxVolume / 100.0 / 4, 1000);
  eventHold = false;
  return true;
}

bool triggerEvent(RaceSimulatorRecord&, int) { return true; }

}  // namespace kv
