// The display list: a tree of plain-data display objects under one stage. Building
// and changing it needs no window; the renderer draws it in a separate pass, and
// tests assert on the tree itself.
//
// Geometry follows the game's conventions: content units on a 320 x 480 area, a
// new rectangle, image or text is placed by its top-left corner, and afterwards its
// x and y are the position of its anchor point (the centre by default). A group's
// x and y move the origin of its children. Rotation is in degrees, clockwise.
// Alpha is a fraction 0..1 and multiplies through groups; colours are 0..255.
//
// Objects are owned by their parent group. Code outside the tree keeps `Ref<T>`
// handles: once an object is removed, a handle to it is empty, and using it through
// `->` logs once and acts on a harmless stand-in instead of crashing.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace pf {

struct Color {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Color&) const = default;
};

struct Point {
  float x = 0, y = 0;
};

// A linear fill between two colours across an object's own box, which shapes take
// in place of their fill colour: Down runs from the top edge to the bottom one.
struct Gradient {
  enum class Direction { Down, Up, Right, Left };
  Color from, to;
  Direction direction = Direction::Down;
};

// An axis-aligned box: left, top, width, height.
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && py >= y && px <= x + w && py <= y + h; }
  bool empty() const { return w <= 0 || h <= 0; }
};

// 2D affine transform (a c tx / b d ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine operator*(const Affine& o) const;  // this after o
  Affine inverse() const;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* phaseName(TouchPhase p);

class DisplayObject;

struct TouchEvent {
  TouchPhase phase = TouchPhase::Began;
  float x = 0, y = 0;            // content coordinates now
  float xStart = 0, yStart = 0;  // where the touch began
  int id = 0;                    // one id per finger (the mouse is 0)
  DisplayObject* target = nullptr;
};

struct TapEvent {
  float x = 0, y = 0;
  int numTaps = 1;
  DisplayObject* target = nullptr;
};

class Group;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  enum class Kind { Group, Rect, RoundedRect, Circle, Line, Polygon, Image, Sprite, Text };
  explicit DisplayObject(Kind k) : kind_(k) {}
  virtual ~DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  Kind kind() const { return kind_; }

  // Name used by scripts and tests to find an object ("tap on Pause").
  std::string name;

  float x = 0, y = 0;
  float anchorX = 0.5f, anchorY = 0.5f;
  float rotation = 0;
  float xScale = 1, yScale = 1;
  float alpha = 1;
  bool isVisible = true;
  // Invisible or fully transparent objects take touches only when this is set.
  bool isHitTestable = false;

  // Natural (unscaled) size. Texts measure theirs; groups derive theirs from children.
  float width = 0, height = 0;

  Color fill{255, 255, 255, 255};
  std::optional<Gradient> fillGradient;  // shapes only; setFillColor clears it
  Color stroke{0, 0, 0, 0};
  float strokeWidth = 0;

  void setFillColor(int r, int g, int b, int a = 255);
  void setFillGradient(Color from, Color to, Gradient::Direction direction = Gradient::Direction::Down) {
    fillGradient = Gradient{from, to, direction};
  }
  void setStrokeColor(int r, int g, int b, int a = 255);
  void scale(float sx, float sy) {
    xScale *= sx;
    yScale *= sy;
  }
  void translate(float dx, float dy) {
    x += dx;
    y += dy;
  }

  // Handlers return true when they handled the event, which stops it going further.
  std::function<bool(const TouchEvent&)> onTouch;
  std::function<bool(const TapEvent&)> onTap;

  Group* parent() const { return parent_; }
  // Detaches the object and all its children from the tree; handles go empty.
  void removeSelf();
  bool isRemoved() const { return removed_; }
  void toFront();
  void toBack();

  // The object's own box around its anchor point, before its transform.
  virtual Box localBounds() const;
  // Transform from this object's local space into content space.
  Affine localToContent() const;
  Point contentToLocal(Point content) const;
  // Bounding box of the object in content space (used for hit tests and clipping).
  Box contentBounds() const;
  float contentWidth() const { return localBounds().w * xScale; }
  float contentHeight() const { return localBounds().h * yScale; }
  // Alpha multiplied through all parents; visibility through all parents.
  float effectiveAlpha() const;
  bool effectivelyVisible() const;
  // True when the content point lies inside the object (or a child, for groups)
  // and the object would receive touches there.
  virtual bool hitTest(float cx, float cy) const;
  // Transform from this object's local space into its parent's space.
  Affine ownTransform() const;

 private:
  friend class Group;
  void markRemoved();
  Kind kind_;
  Group* parent_ = nullptr;
  bool removed_ = false;
};

using ObjectPtr = std::shared_ptr<DisplayObject>;

// A handle that never dangles. Empty after the object is removed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& p) : p_(p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : p_(o.weak()) {}

  // The object, or nullptr once it has been removed.
  T* get() const {
    auto s = p_.lock();
    return (s && !s->isRemoved()) ? s.get() : nullptr;
  }
  explicit operator bool() const { return get() != nullptr; }
  // Never null: a removed object is replaced by a stand-in, and the use is logged.
  T* operator->() const {
    if (T* t = get()) return t;
    return standIn();
  }
  T& operator*() const { return *operator->(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  std::shared_ptr<T> lock() const {
    auto s = p_.lock();
    return (s && !s->isRemoved()) ? s : nullptr;
  }
  const std::weak_ptr<T>& weak() const { return p_; }
  void reset() { p_.reset(); }
  // Removes the object from the tree (if still there) and empties the handle.
  void remove() {
    if (T* t = get()) t->removeSelf();
    p_.reset();
  }

 private:
  static T* standIn();
  std::weak_ptr<T> p_;
};

void logStaleHandleUse(const char* kindName);

class Group : public DisplayObject {
 public:
  Group() : DisplayObject(Kind::Group) {}
  // Appends on top (the end of the list draws last), or at a 1-based index.
  // An object that already has a parent is moved.
  void insert(const ObjectPtr& child);
  void insert(int index, const ObjectPtr& child);
  template <class T>
  void insert(const Ref<T>& child) {
    if (auto s = child.lock()) insert(std::static_pointer_cast<DisplayObject>(s));
  }
  template <class T>
  void insert(int index, const Ref<T>& child) {
    if (auto s = child.lock()) insert(index, std::static_pointer_cast<DisplayObject>(s));
  }
  int numChildren() const { return static_cast<int>(children_.size()); }
  // 1-based child access; nullptr out of range.
  DisplayObject* child(int index) const;
  const std::vector<ObjectPtr>& children() const { return children_; }
  int indexOf(const DisplayObject* child) const;  // 1-based, 0 when absent
  void removeAll();

  // Children are clipped to this box (in the group's local space) when set.
  std::optional<Box> clip;

  Box localBounds() const override;
  bool hitTest(float cx, float cy) const override;

 private:
  friend class DisplayObject;
  void detach(DisplayObject* child);
  std::vector<ObjectPtr> children_;
};

class RectObject : public DisplayObject {
 public:
  RectObject() : DisplayObject(Kind::Rect) {}
  float cornerRadius = 0;  // > 0 for rounded rectangles
};

class CircleObject : public DisplayObject {
 public:
  CircleObject() : DisplayObject(Kind::Circle) {}
  float radius = 0;
  Box localBounds() const override;
};

// A polyline (Line) or a closed filled shape (Polygon); points in local space,
// relative to the object's position.
class PathObject : public DisplayObject {
 public:
  explicit PathObject(Kind k) : DisplayObject(k) {}
  std::vector<Point> points;
  void append(float px, float py) { points.push_back({px, py}); }
  Box localBounds() const override;
};

class ImageObject : public DisplayObject {
 public:
  ImageObject() : DisplayObject(Kind::Image) {}
  std::string path;  // resource-relative, e.g. "images/RaceBgWide.png"
  Color tint{255, 255, 255, 255};
  void setTint(int r, int g, int b) { tint = {uint8_t(r), uint8_t(g), uint8_t(b), 255}; }
};

// A sprite sheet: frames of one size laid out row by row.
struct SpriteSheet {
  std::string path;
  int frameWidth = 0, frameHeight = 0;
  int numFrames = 0;
  int columns = 0;  // 0: as many as fit the image width
};
using SheetPtr = std::shared_ptr<const SpriteSheet>;
SheetPtr newImageSheet(const std::string& path, int frameWidth, int frameHeight, int numFrames, int columns = 0);

struct SpriteSequence {
  std::string name;
  int start = 1;               // first frame of the sheet (1-based)
  int count = 1;               // consecutive frames from start
  std::vector<int> frames;     // explicit frames, used instead of start/count when not empty
  double timeMs = 0;           // duration of one pass; 0 with one frame
  int loopCount = 0;           // 0 loops for ever
  int frameCount() const { return frames.empty() ? count : static_cast<int>(frames.size()); }
  int sheetFrame(int i) const { return frames.empty() ? start + i - 1 : frames[i - 1]; }
};

class SpriteObject : public DisplayObject {
 public:
  SpriteObject() : DisplayObject(Kind::Sprite) {}
  SheetPtr sheet;
  std::vector<SpriteSequence> sequences;
  Color tint{255, 255, 255, 255};

  // Chooses a sequence by name and shows its first frame; false (and a log line)
  // for an unknown name, which leaves the sprite as it was.
  bool setSequence(const std::string& seqName);
  const std::string& sequence() const { return current_; }
  // Frame within the current sequence (1-based), and the sheet frame it shows.
  int frame() const { return frame_; }
  void setFrame(int f);
  int sheetFrame() const;
  void play();
  void pause();
  bool isPlaying() const { return playing_; }
  // Advances the animation to the clock time; the frame loop calls it.
  void update(double nowMs);

 private:
  const SpriteSequence* currentSeq() const;
  std::string current_;
  int frame_ = 1;
  bool playing_ = false;
  double startedMs_ = 0;
  int loopsDone_ = 0;
};

enum class TextAlign { Left, Center, Right };

class TextObject : public DisplayObject {
 public:
  TextObject() : DisplayObject(Kind::Text) {}
  // Assign through setText so the measured size follows.
  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  std::string font;       // platform font name, e.g. "CenturyGothic-Bold"
  float size = 12;        // points (content units)
  // Raised figures: drawn over a light copy one unit below right and a dark one
  // one unit above left.
  bool embossed = false;
  TextAlign align = TextAlign::Left;
  // Box width for wrapped text (0: one line as wide as the text) and height (0: fit).
  float boxWidth = 0, boxHeight = 0;
  void setFont(const std::string& f, float s);
  // Lines after wrapping to boxWidth (one line when boxWidth is 0).
  std::vector<std::string> lines() const;
  Box localBounds() const override;
  // Measured width of the text on one line.
  float measuredWidth() const;

 private:
  std::string text_;
};

// Measures text. The font module installs the real one; until then an estimate
// (0.55 em per character) keeps layout working in tests without fonts.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual float width(const std::string& font, float size, const std::string& utf8) = 0;
  virtual float lineHeight(const std::string& font, float size) = 0;
};
void setTextMeasurer(std::shared_ptr<TextMeasurer> m);
TextMeasurer& textMeasurer();
// Greedy word wrap (breaks anywhere inside words too long, and between CJK characters,
// never before closing punctuation or after an opening bracket). Linear in the text.
std::vector<std::string> wrapText(const std::string& font, float size, const std::string& utf8, float maxWidth);

// The byte offset ending the longest run of whole UTF-8 characters of text from `from`
// for which fits(end) holds (`from` when not even one character does). fits must hold
// for every shorter run where it holds for a longer one. Asks O(log n) questions about
// runs at most twice the answer's length, so its cost follows what fits, not the text.
size_t longestFittingRun(const std::string& text, size_t from, const std::function<bool(size_t end)>& fits);

// The root of the tree, covering the content area.
Group& stage();
Ref<Group> stageRef();
// Content size (320 x 480) and the visible area around it in content units.
struct ContentArea {
  float width = 320, height = 480;
  Box visible{0, 0, 320, 480};  // may extend beyond the content area (letterbox)
  // The area the game lays its screens out in, when it says so. Nothing is drawn
  // outside it: a window given another shape after start shows bars around the
  // screens rather than whatever lies past their edges.
  std::optional<Box> laidOut;
};
ContentArea& contentArea();

// Builders. Each adds the new object on top of the parent (the stage when none).
Ref<Group> newGroup(Group* parent = nullptr);
Ref<RectObject> newRect(Group* parent, float left, float top, float w, float h);
Ref<RectObject> newRoundedRect(Group* parent, float left, float top, float w, float h, float radius);
Ref<CircleObject> newCircle(Group* parent, float cx, float cy, float radius);
// A line from (x1, y1) to (x2, y2); its position is the first point. append() adds more.
Ref<PathObject> newLine(Group* parent, float x1, float y1, float x2, float y2);
// A closed polygon centred on (cx, cy); vertices as x, y pairs around their bounding box centre.
Ref<PathObject> newPolygon(Group* parent, float cx, float cy, const std::vector<float>& vertices);
// An image drawn at an explicit size (the file's own size does not matter).
Ref<ImageObject> newImage(Group* parent, const std::string& path, float left, float top, float w, float h);
Ref<SpriteObject> newSprite(Group* parent, SheetPtr sheet, std::vector<SpriteSequence> sequences);
// A text: with boxWidth 0 one line, else wrapped in a box of that width (and height, 0 fits).
Ref<TextObject> newText(Group* parent, const std::string& text, float left, float top, const std::string& font,
                        float size, float boxWidth = 0, float boxHeight = 0, TextAlign align = TextAlign::Left);

// Finds the topmost visible object with this name under root (the stage when none).
DisplayObject* findByName(const std::string& name, const Group* root = nullptr);
// Every object under root, depth first in drawing order.
void forEachObject(const Group& root, const std::function<void(DisplayObject&)>& fn);

// Per-frame housekeeping of the tree (sprite animation); the frame loop calls it.
void updateDisplay(double nowMs);

// Empties the stage (tests call it between cases).
void resetStage();

template <class T>
T* Ref<T>::standIn() {
  logStaleHandleUse(typeid(T).name());
  static std::shared_ptr<T> dummy = [] {
    if constexpr (std::is_same_v<T, PathObject>) return std::make_shared<T>(DisplayObject::Kind::Line);
    else if constexpr (std::is_same_v<T, DisplayObject>) return std::shared_ptr<T>(std::make_shared<Group>());
    else return std::make_shared<T>();
  }();
  // The stand-in counts as removed, so nothing can be inserted into it.
  dummy->removeSelf();
  return dummy.get();
}

}  // namespace pf
