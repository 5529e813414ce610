/*
 * Builds columns of labels, each on a strip that slides vertically behind a clip, with the
 * selected row resting in the middle band. Drags move the strip directly; releases, taps and wheel
 * notches pick a target row and go through settleOn, which stores the selection, starts a short
 * glide and tells the listener. selectRow jumps there without a glide or a call. Rows count from
 * 1, and row i rests with the strip at -(i - 1) row heights.
 */
#include "platform/widgets_picker.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/text_fit.h"
#include "platform/widgets_style.h"

namespace pf {
namespace {
constexpr double kSettleMs = 150;
// Darker than the wheel grey by enough to read (5:1 on 235), lighter than the chosen row.
const Color kOtherRow{100, 100, 100, 255};
}  // namespace

Ref<PickerWheel> newPickerWheel(Group* parent, PickerOptions o) { return makeWidget<PickerWheel>(parent, o); }

void PickerWheel::build(PickerOptions& o) {
  takeCommonOptions(*this, o);
  rowH_ = o.rowHeight > 0 ? o.rowHeight : 32;
  rows_ = std::max(1, o.visibleRows);
  const float height = pickerHeight();
  auto bg = newRect(this, 0, 0, o.width, height);
  bg->setFillColor(235, 235, 235);
  auto band = newRect(this, 0, (height - rowH_) / 2, o.width, rowH_);
  band->setFillColor(255, 255, 255);
  band->setStrokeColor(190, 190, 190);
  band->strokeWidth = 1;

  float fixed = 0;
  int flexible = 0;
  for (auto& c : o.columns) c.width > 0 ? fixed += c.width : ++flexible;
  // With a width of 280 and columns of 100, 0 and 0, the last two get 90 each. If the fixed
  // columns use up the width, the share is 0.
  float share = flexible ? std::max(0.0f, o.width - fixed) / flexible : 0;
  float left = 0;
  const auto& style = widgetStyle();
  for (int ci = 0; ci < static_cast<int>(o.columns.size()); ++ci) {
    auto& opts = o.columns[ci];
    Col c;
    c.left = left;
    c.width = opts.width > 0 ? opts.width : share;
    left += c.width;
    c.labels = opts.labels;
    auto column = newGroup(this);
    column->x = c.left;
    column->clip = Box{0, 0, c.width, height};
    c.strip = newGroup(column.get());
    float size = opts.fontSize > 0 ? opts.fontSize : o.fontSize;
    // The floor never exceeds the starting size. Without a given minimum, size 18 may shrink to
    // 14.4.
    const float floor = o.minFontSize > 0 ? std::min(o.minFontSize, size) : size * 0.8f;
    for (size_t i = 0; i < c.labels.size(); ++i) {
      auto t = newText(c.strip.get(), "", 4, 0, style.font, size, c.width - 8, 0, opts.align);
      fitText(*t, c.labels[i], c.width - 8, floor);
      // Row 1 lies at mid-height when the strip is at 0. With five visible rows of 32, row 1 is at
      // 80 and row 3 at 144, so selecting row 3 puts the strip at -64.
      t->y = height / 2 + static_cast<float>(i) * rowH_;
      c.texts.push_back(t);
    }
    // Belongs to the column and not the strip, so it stays in place while the rows slide.
    auto hit = newTouchArea(column.get(), 0, 0, c.width, height);
    // Captures the column's index, not a reference, because cols_ may move its elements as it
    // grows.
    hit->onTouch = [this, ci](const TouchEvent& ev) { return handle(ci, ev); };
    setWheelHandler(*column, [this, ci](float, float dy) { return wheel(ci, dy); });
    // Must come before selectRow, which ignores columns that aren't in cols_ yet.
    cols_.push_back(std::move(c));
    selectRow(ci + 1, opts.startIndex);
  }
}

// All strip movement goes through here so that the colours follow it. At -64 with rows of 32, 64 /
// 32 + 1 makes row 3 the dark one.
void PickerWheel::setStripY(Col& c, float y) {
  c.strip->y = y;
  // The row in the band reads dark, the others grey.
  int near = static_cast<int>(std::lround(-y / rowH_)) + 1;
  for (size_t i = 0; i < c.texts.size(); ++i)
    c.texts[i]->fill = static_cast<int>(i) + 1 == near ? widgetStyle().text : kOtherRow;
}

std::vector<PickerValue> PickerWheel::getValues() const {
  std::vector<PickerValue> out;
  for (auto& c : cols_) {
    if (c.labels.empty()) out.push_back({0, ""});
    else out.push_back({c.selected, c.labels[c.selected - 1]});
  }
  return out;
}

void PickerWheel::selectRow(int column, int index) {
  if (column < 1 || column > numColumns()) return;
  Col& c = cols_[column - 1];
  // A glide still running would pull the strip away from the new row on the next frame.
  cancelTransition(c.settle);
  c.selected = c.labels.empty() ? 0 : std::clamp(index, 1, static_cast<int>(c.labels.size()));
  setStripY(c, restY(std::max(1, c.selected)));
}

Point PickerWheel::rowCentre(int column, int index) const {
  // A column out of range throws here; the row index isn't checked.
  const Col& c = cols_.at(column - 1);
  float ly = pickerHeight() / 2 + (index - 1) * rowH_ + c.strip->y;
  return localToContent().apply({c.left + c.width / 2, ly});
}

void PickerWheel::settleOn(int column, int index, bool tell) {
  Col& c = cols_[column - 1];
  int n = static_cast<int>(c.labels.size());
  if (n == 0) return;
  index = std::clamp(index, 1, n);
  bool changed = index != c.selected;
  // The selection changes at once, before the glide, so getValues() gives the new row to the
  // listener and to anyone asking meanwhile.
  c.selected = index;
  float from = c.strip->y, to = restY(index);
  // The glide can outlive the wheel, so it holds a weak pointer and uses this only after locking
  // it.
  std::weak_ptr<DisplayObject> self = weak_from_this();
  cancelTransition(c.settle);
  c.settle = tweenValue(from, to, kSettleMs, [this, self, column](double v) {
    if (auto s = self.lock(); s && !isRemoved()) setStripY(cols_[column - 1], static_cast<float>(v));
  }, {}, Easing::OutQuad);
  if (changed && tell && listener) {
    auto cb = listener;
    cb({column, getValues()[column - 1], this});
  }
}

bool PickerWheel::wheel(int ci, float dy) {
  Col& c = cols_[ci];
  const int n = static_cast<int>(c.labels.size());
  // An empty column leaves the wheel to others; during a drag it is claimed but ignored.
  if (n == 0 || dy == 0 || c.dragging) return n > 0;
  // Turning the wheel away from the player brings the rows above into the band.
  const int notches = std::max(1, static_cast<int>(std::lround(std::fabs(dy))));
  // A small turn such as 0.3 still counts as one notch, and 2.6 counts as three. From row 5 of 6,
  // a dy of -3 stops at row 6.
  const int target = std::clamp(c.selected + (dy > 0 ? -notches : notches), 1, n);
  // At its first or last row the picker still keeps the wheel: nothing beneath turns.
  if (target != c.selected) settleOn(ci + 1, target, true);
  return true;
}

bool PickerWheel::handle(int ci, const TouchEvent& ev) {
  Col& c = cols_[ci];
  // The listener may remove the picker, so it is kept alive until this call ends.
  auto keep = shared_from_this();
  int n = static_cast<int>(c.labels.size());
  switch (ev.phase) {
    case TouchPhase::Began:
      // Stops the glide so that the drag starts from where the strip is now, without a jump.
      cancelTransition(c.settle);
      c.dragging = true;
      c.dragStartY = c.strip->y;
      setFocus(ev.target, ev.id);
      break;
    case TouchPhase::Moved: {
      if (!c.dragging) return false;
      // The strip may go half a row past either end. Five rows of 32 allow -144 to 16, while the
      // last row rests at -128.
      float lo = restY(std::max(1, n)) - rowH_ / 2, hi = rowH_ / 2;
      setStripY(c, std::clamp(c.dragStartY + (ev.y - ev.yStart), lo, hi));
      break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled: {
      if (!c.dragging) return false;
      c.dragging = false;
      if (focusOf(ev.id) == ev.target) setFocus(nullptr, ev.id);
      if (ev.phase == TouchPhase::Cancelled) {
        // A cancelled drag glides back to the row selected before it, without telling the
        // listener.
        settleOn(ci + 1, c.selected, false);
        break;
      }
      int target;
      if (std::hypot(ev.x - ev.xStart, ev.y - ev.yStart) <= kTapSlop) {
        // A tap: the row under the finger, counted from the band.
        Point local = contentToLocal({ev.x, ev.y});
        // With row 3 selected and rows of 32, a tap 64 below the middle gives row 5.
        target = c.selected + static_cast<int>(std::lround((local.y - pickerHeight() / 2) / rowH_));
      } else {
        // Nearest row to the band: a strip at -70 gives 2 + 1 = row 3. Pulled fully past the top,
        // at 16, it gives 0, which settleOn clamps to 1.
        target = static_cast<int>(std::lround(-c.strip->y / rowH_)) + 1;
      }
      settleOn(ci + 1, target, true);
      break;
    }
  }
  return true;
}

}  // namespace pf
