// Sliders and picker wheels: values from drags and taps, and what the listeners hear.
#include <functional>
#include <string>
#include <vector>

#include "widgets_test_support.h"

using namespace pf;

namespace {

// Drives sliders and picker wheels by drags, taps, wheel turns and direct setters, and compares
// the resulting value with what the listener heard. Each fixture builds its widget after the base
// SetUp() has cleared the stage, and its listener appends to heard. Positions come from the
// widgets themselves, through contentXFor() and rowCentre(), so the tests follow the layout.
// Picker columns settle over time, so the clock must run after a gesture before the selection is
// read.
class SliderTest : public pftest::EngineTest {
 protected:
  std::vector<int> heard;
  Ref<Slider> slider;

  void SetUp() override {
    EngineTest::SetUp();
    SliderOptions o;
    o.id = "MusicSlider";
    o.left = 60;
    o.top = 100;
    o.width = 200;
    o.value = 50;
    o.listener = [this](const SliderEvent& ev) {
      EXPECT_EQ(ev.id, "MusicSlider");
      heard.push_back(ev.value);
    };
    slider = newSlider(nullptr, o);
  }
};

TEST_F(SliderTest, DragSetsTheValueAndKeepsTheTouchOffTheTrack) {
  float y = 100 + kSliderHeight / 2;
  // Three steps from 50 to 80 give 60, 70 and 80. The first touch lands on the current value and
  // so reports nothing.
  drag(slider->contentXFor(50), y, slider->contentXFor(80), y + 60, 3);  // ends well below the slider
  EXPECT_EQ(slider->value(), 80);
  EXPECT_EQ(heard, (std::vector<int>{60, 70, 80}));
  heard.clear();
  // x = 0 lies left of the slider, which begins at 60, so the value stops at 0.
  drag(slider->contentXFor(80), y, 0, y, 2);  // past the left end
  EXPECT_EQ(slider->value(), 0);
  EXPECT_EQ(heard.back(), 0);
}

TEST_F(SliderTest, TouchOnTheTrackJumpsThereAndSetValueIsSilent) {
  injectTap(slider->contentXFor(25), 100 + kSliderHeight / 2);
  EXPECT_EQ(slider->value(), 25);
  // One entry for a whole tap: lifting the finger at the same value is not reported again.
  EXPECT_EQ(heard, std::vector<int>{25});
  // 140 is clamped to 100, and heard keeps its single entry because the listener is not called.
  slider->setValue(140);
  EXPECT_EQ(slider->value(), 100);
  EXPECT_EQ(heard.size(), 1u);
}

// Fixture with two columns, starting on "Alpha" and "y". Each event is kept as "column:value", for
// example "1:Charlie".
class PickerTest : public pftest::EngineTest {
 protected:
  std::vector<std::string> heard;
  Ref<PickerWheel> picker;

  void SetUp() override {
    EngineTest::SetUp();
    PickerOptions o;
    o.left = 20;
    o.top = 100;
    o.width = 280;
    // The number after each list is the row selected at the start, counted from 1.
    o.columns = {PickerColumn{{"Alpha", "Bravo", "Charlie", "Delta", "Echo"}, 1}, PickerColumn{{"x", "y"}, 2}};
    o.listener = [this](const PickerEvent& ev) {
      heard.push_back(std::to_string(ev.column) + ":" + ev.selected.value);
    };
    picker = newPickerWheel(nullptr, o);
  }
  // Columns count from 1 but the vector from 0, so column must be at least 1 and no more than the
  // number of columns.
  std::string selected(int column) { return picker->getValues()[column - 1].value; }
};

TEST_F(PickerTest, DraggingUpTwoRowsSelectsTwoFurtherOn) {
  // Row 1 is selected, so its centre is the band. It is read before the drag, as rowCentre() moves
  // with the column.
  Point band = picker->rowCentre(1, 1);
  // The extra 5 leaves the column between rows, so it has to settle. "Bravo" passes the band on
  // the way but is not reported.
  drag(band.x, band.y, band.x, band.y - 2 * picker->rowHeight() - 5);
  runMs(200);
  EXPECT_EQ(selected(1), "Charlie");
  EXPECT_EQ(picker->getValues()[0].index, 3);
  EXPECT_EQ(selected(2), "y");  // the other column is untouched
  EXPECT_EQ(heard, std::vector<std::string>{"1:Charlie"});
  // Settled on the row: its centre is back in the band.
  EXPECT_NEAR(picker->rowCentre(1, 3).y, band.y, 0.01);
}

TEST_F(PickerTest, TapOnARowBelowTheBandSelectsItAndDragsStopAtTheEnds) {
  Point next = picker->rowCentre(1, 2);
  injectTap(next.x, next.y);
  runMs(200);
  EXPECT_EQ(selected(1), "Bravo");

  // Row 2 is now the selected one, so its centre gives the band again.
  Point band = picker->rowCentre(1, 2);
  drag(band.x, band.y, band.x, band.y - 20 * picker->rowHeight());
  runMs(200);
  EXPECT_EQ(selected(1), "Echo");
  drag(band.x, band.y, band.x, band.y + 20 * picker->rowHeight());
  runMs(200);
  EXPECT_EQ(selected(1), "Alpha");
}

// A notch a row, the wheel turned away from the player bringing the rows above; at
// either end the picker keeps the wheel, so a list beneath it stays still.
TEST_F(PickerTest, TheMouseWheelTurnsTheColumnUnderIt) {
  ScrollViewOptions o;
  o.top = 0;
  o.height = 480;
  o.horizontalScrollDisabled = true;
  auto beneath = newScrollView(nullptr, o);
  newRect(beneath->content(), 0, 0, 320, 2000);
  // The scroll view was made after the picker and would otherwise lie above it and take the wheel.
  picker->toFront();
  const Point first = picker->rowCentre(1, 1);
  injectWheel(first.x, first.y, 0, -1);
  runMs(200);
  EXPECT_EQ(selected(1), "Bravo");
  EXPECT_EQ(selected(2), "y");
  // Three notches go from row 2 to row 5, the last.
  injectWheel(first.x, first.y, 0, -3);
  runMs(200);
  EXPECT_EQ(selected(1), "Echo");
  injectWheel(first.x, first.y, 0, -1);
  runMs(200);
  EXPECT_EQ(selected(1), "Echo");
  EXPECT_FLOAT_EQ(beneath->getContentPosition().y, 0);
  injectWheel(first.x, first.y, 0, 2);
  runMs(200);
  EXPECT_EQ(selected(1), "Charlie");
  // Four turns but three events: the one made at the end changed nothing.
  EXPECT_EQ(heard, (std::vector<std::string>{"1:Bravo", "1:Echo", "1:Charlie"}));
}

// A row wider than its column keeps to one line: smaller, then cut behind an
// ellipsis; its value stays whole.
TEST_F(PickerTest, ALongRowKeepsToOneLine) {
  const std::string longRow = "Bartholomew Montgomery-Wickham [Scuderia Ostrevan Racing Team]";
  PickerOptions o;
  o.width = 160;
  o.fontSize = 12;
  o.columns = {PickerColumn{{"Ann [Blue]", longRow}, 1}};
  auto narrow = newPickerWheel(nullptr, o);
  std::vector<TextObject*> rows;
  // A std::function, because a lambda held in auto could not call itself by name here.
  std::function<void(const Group&)> collect = [&](const Group& g) {
    for (const auto& c : g.children()) {
      if (c->kind() == DisplayObject::Kind::Text) rows.push_back(static_cast<TextObject*>(c.get()));
      if (c->kind() == DisplayObject::Kind::Group) collect(static_cast<const Group&>(*c));
    }
  };
  collect(*narrow);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->text(), "Ann [Blue]");
  EXPECT_EQ(rows[0]->size, 12);
  EXPECT_EQ(rows[1]->lines().size(), 1u);
  EXPECT_LE(rows[1]->measuredWidth(), 160 - 8);
  EXPECT_LT(rows[1]->size, 12);
  // The size ends between 9.6 and 12.
  EXPECT_GE(rows[1]->size, 12 * 0.8f);  // the floor
  // The ellipsis takes three bytes in UTF-8, hence the last three of the string.
  EXPECT_EQ(rows[1]->text().substr(rows[1]->text().size() - 3), "\u2026");
  narrow->selectRow(1, 2);
  EXPECT_EQ(narrow->getValues()[0].value, longRow);
}

TEST_F(PickerTest, SelectRowClampsAndIsSilent) {
  picker->selectRow(1, 99);
  EXPECT_EQ(selected(1), "Echo");
  picker->selectRow(3, 1);  // no such column
  EXPECT_TRUE(heard.empty());
}

}  // namespace
