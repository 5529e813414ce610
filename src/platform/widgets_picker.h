// Picker wheels: one or more columns of labels, each with one selected row in the
// band across the middle. A column is turned by dragging it (it settles on the
// nearest row when released), by tapping a row above or below the band, or by the
// mouse wheel, a row a notch. A row keeps to one line: a label wider than its
// column is set smaller, down to a floor, and then cut behind an ellipsis.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/widgets_style.h"
#include "platform/timers.h"

namespace pf {

class PickerWheel;

struct PickerColumn {
  std::vector<std::string> labels;
  int startIndex = 1;  // 1-based
  float width = 0;     // 0: an equal share of what the other columns leave
  TextAlign align = TextAlign::Center;
  float fontSize = 0;  // 0: the picker's font size
};

struct PickerValue {
  int index = 0;  // 1-based; 0 for a column without labels
  std::string value;
};

struct PickerEvent {
  int column = 1;  // 1-based
  PickerValue selected;
  PickerWheel* target = nullptr;
};

struct PickerOptions {
  std::string id;  // also the picker's name
  float left = 0, top = 0, width = 280;
  float rowHeight = 32;
  int visibleRows = 5;
  float fontSize = 18;
  float minFontSize = 0;  // the floor of a long row's size; 0: 80 % of its size
  std::vector<PickerColumn> columns;
  std::function<void(const PickerEvent&)> listener;  // a column settled on another row
};

class PickerWheel : public Group {
 public:
  std::string id;
  std::function<void(const PickerEvent&)> listener;
  int numColumns() const { return static_cast<int>(cols_.size()); }
  // The selected row of every column, in column order.
  std::vector<PickerValue> getValues() const;
  // Selects a row (clamped to the column) without telling the listener.
  void selectRow(int column, int index);
  float pickerHeight() const { return rowH_ * rows_; }
  float rowHeight() const { return rowH_; }
  // Content point of a row's centre in a column at its present scroll (tests, scripts).
  Point rowCentre(int column, int index) const;

 private:
  template <class W, class O>
  friend Ref<W> makeWidget(Group*, O&);
  struct Col {
    Ref<Group> strip;
    std::vector<Ref<TextObject>> texts;
    std::vector<std::string> labels;
    int selected = 1;
    float left = 0, width = 0;
    float dragStartY = 0;
    bool dragging = false;
    TransitionId settle = 0;
  };
  void build(PickerOptions& o);
  bool handle(int column, const TouchEvent& ev);
  bool wheel(int column, float dy);
  void settleOn(int column, int index, bool tell);
  void setStripY(Col& c, float y);
  float restY(int index) const { return -(index - 1) * rowH_; }
  std::vector<Col> cols_;
  float rowH_ = 32;
  int rows_ = 5;
};

Ref<PickerWheel> newPickerWheel(Group* parent, PickerOptions options);

}  // namespace pf
