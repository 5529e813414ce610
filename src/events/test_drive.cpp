// The new player's test drive: a guided drive in the offered team's car down a
// straight through a slalom of cones and on through the chicane, with an
// explanation before each stage. It is a driving event on an owner of its own,
// objDriverTest, with its own step: no countdown, clock, lives or grade.
#include "events/driving_parts.h"
#include "menu/menu_services.h"
#include "platform/widgets_button.h"
#include "platform/log.h"
#include "race/widget_access.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/game_state.h"
#include "shell/utilities.h"

namespace kv {

namespace {

// Cone offsets from the track's left edge and the visible bottom edge: three
// diagonal rows across the straight.
constexpr float kCones[10][2] = {{95, 390},  {115, 410}, {135, 430}, {205, 690},  {185, 710},
                                 {165, 730}, {95, 990},  {115, 1010}, {135, 1030}, {155, 1050}};

constexpr pf::Color kFillerIdle{170, 170, 170, 255}, kFillerLit{20, 100, 220, 255};

void designEvent(const char* id) { makeAnalyticsCall("design", {{"event_id", id}}); }

// Releasing the intro button moves the drive on a stage.
void releaseStageButton() {
  EventRecord* rec = drivingEventOf(eventTypeDriverTest);
  if (!rec) return;
  switch (rec->EventStage) {
    case 1:
      rec->EventStage = 2;
      designEvent("NewUserIntro:04_Test:07_Finish_Stage_1");
      break;
    case 2:
      rec->EventStage = 3;
      designEvent("NewUserIntro:04_Test:08_Finish_Stage_2");
      break;
    case 3:
      rec->EventStage = 4;
      designEvent("NewUserIntro:04_Test:09_Finish_Stage_3");
      break;
    case 5:
      rec->EventStage = 6;
      designEvent("NewUserIntro:04_Test:10_Finish_Stage_5");
      break;
    case 7:
      // Once: a second release while the hand-over is on its way does nothing.
      if (!startDriverTestUnLoader()) return;
      designEvent("NewUserIntro:04_Test:11_Finish_Stage_7");
      return;
    default:
      return;  // driving: the panel is hidden
  }
  showDriverTestStage(*rec);
}

}  // namespace

void buildDriverTestExtras(EventRecord& rec) {
  const float X0 = virtualZeroX, B = visibleBottom();
  rec.Cones.clear();
  for (const auto& c : kCones) {
    auto cone = pf::newImage(rec.GroupPhysics.get(), "images/cone.png", X0 + c[0] - 19 / 2.0f, B - c[1] - 23 / 2.0f, 19, 23);
    cone->xScale = cone->yScale = 0.5f;
    rec.Cones.push_back(cone);
  }
}

void buildDriverTestStageButton(EventRecord& rec) {
  const pf::DisplayObject* panel = rec.IntroGroup ? rec.IntroGroup->child(1) : nullptr;
  if (!panel) return;
  const pf::Box b = panel->contentBounds();
  rec.DriveOK = makeEventButton(rec.IntroGroup.get(), "DriverTestOK", b.x, b.y + b.h - kButtonBarHeight, b.w,
                                kButtonBarHeight, "OK", [] { releaseStageButton(); });
  rec.ButtonOKFiller = pf::newRect(rec.IntroGroup.get(), b.x, b.y + b.h - kButtonBarHeight - 1, b.w, 1);
  rec.ButtonOKFiller->setFillColor(kFillerIdle.r, kFillerIdle.g, kFillerIdle.b);
  // The strip lights with the bar while the finger is down on it.
  if (auto* bar = dynamic_cast<pf::Button*>(rec.DriveOK.Button.get()))
    bar->onEvent = [](const pf::ButtonEvent& e) {
      EventRecord* r = drivingEventOf(eventTypeDriverTest);
      if (!r) return;
      const bool lit = (e.phase == pf::TouchPhase::Began || e.phase == pf::TouchPhase::Moved) && e.inside;
      const pf::Color c = lit ? kFillerLit : kFillerIdle;
      setFillOf(r->ButtonOKFiller, c.r, c.g, c.b);
    };
}

void showDriverTestStage(EventRecord& rec) {
  static constexpr const char* kTexts[8] = {"", "Event:19", "Event:80", "Event:81", "", "Event:82", "", "Event:49"};
  const int stage = rec.EventStage;
  const bool panel = stage != 4 && stage != 6;
  setVisibleOf(rec.IntroGroup, panel);
  if (!panel) return;
  setTextOf(rec.ExplanationTxt, getText(kTexts[stage]));
  setTextOf(rec.DriveOK.Label, stage == 3 || stage == 5 ? "GO" : "OK");
}

bool stepDriverTest(EventRecord& rec) {
  if (rec.EventStage == 4) processCars(rec, eventTypeDriverTest);
  if (rec.EventStage == 6) {
    pf::physics().start();
    processCars(rec, eventTypeDriverTest);
  }
  if (rec.atFinishLine && rec.EventStage >= 6) {
    pf::physics().pause();
    if (rec.EventStage == 6) clearContactTint(rec);
    rec.Wheel.isActive = false;
    rec.EventStage = 7;
    showDriverTestStage(rec);
  }
  return true;
}

DriverTestRecord createDriverTest(int teamID) {
  DriverTestRecord test;
  test.Event[1].Group = pf::newGroup();
  EventRecord& rec = test.Event[eventTypeDriverTest];
  rec.Group = pf::newGroup(test.Event[1].Group.get());
  rec.Group->name = eventGroupName(eventTypeDriverTest);
  DrivingSetup setup;
  setup.type = eventTypeDriverTest;
  setup.teamID = teamID;
  setup.yearID = yearIDDefault;
  setup.variant = 1;
  buildDriving(rec, setup);
  rec.Group->isVisible = false;
  return test;
}

void showEvent(int eventType, DriverTestRecord& owner) {
  auto found = owner.Event.find(eventType);
  if (eventType != eventTypeDriverTest || found == owner.Event.end() || !found->second.Group) return;
  EventRecord& rec = found->second;
  showDriving(rec, eventTypeDriverTest, DrivingConditions{});
  for (auto& cone : rec.Cones) {
    pf::BodyDef def;
    def.type = pf::BodyType::Dynamic;
    pf::FixtureDef f;
    f.density = 1;
    f.friction = 0.5f;
    f.bounce = 0;
    def.fixtures = {f};
    // Knocked cones come to rest where they end up rather than sliding for ever.
    def.linearDamping = 3;
    def.angularDamping = 3;
    pf::physics().addBody(cone, def);
  }
  showDriverTestStage(rec);
  eventHold = true;
  currEventType = eventTypeDriverTest;
  setVisibleOf(owner.Event[1].Group, true);
  setVisibleOf(rec.Group, true);
}

bool showDriverTest(int teamID) {
  destroyDriverTest();
  objDriverTest = createDriverTest(teamID);
  showEvent(eventTypeDriverTest, objDriverTest);
  myGameStatus = gameStatusDriverTest;
  return true;
}

bool destroyDriverTest() {
  // The drive's world and hold end with it: nothing of the removed objects stays
  // in the world, and the menu that follows holds no event.
  pf::physics().stop();
  if (auto frame = objDriverTest.Event.find(1); frame != objDriverTest.Event.end()) frame->second.Group.remove();
  objDriverTest = DriverTestRecord{};
  if (currEventType == eventTypeDriverTest) currEventType = 0;
  eventHold = false;
  return true;
}

bool processEvent(int eventType, DriverTestRecord& owner) {
  if (eventType != eventTypeDriverTest) return true;
  auto found = owner.Event.find(eventType);
  if (found == owner.Event.end() || !found->second.Group) return true;
  return stepDriverTest(found->second);
}

}  // namespace kv
