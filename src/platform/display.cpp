/*
 * Builds and changes the tree of display objects, and works out positions, hits, sprite frames and
 * line breaks from it on demand. Builders create an object, set its fields and hand it to
 * Group::insert; the parent's child list then owns it and the caller gets a weak handle. Geometry
 * goes through ownTransform, which localToContent chains up the parents and contentToLocal
 * inverts, so nothing is cached and a changed field counts at the next call. Removal sets a flag
 * on the whole subtree before the link is cut, and handles test that flag. The stage, the content
 * area and the text measurer are shared function statics without locking.
 */
#include "platform/display.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "platform/log.h"

namespace pf {

// ---- Affine ----------------------------------------------------------------

Affine Affine::operator*(const Affine& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
          b * o.tx + d * o.ty + ty};
}

// Undoes apply(). With scale 2 and tx 10, local 10 maps to 30; the inverse has ia 0.5 and tx -5,
// and takes 30 back to 10.
Affine Affine::inverse() const {
  float det = a * d - b * c;
  // A zero scale on either axis makes det zero. The identity comes back then, so there is no
  // division by zero and points pass through unchanged.
  if (std::fabs(det) < 1e-12f) return {};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

const char* phaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
  }
  return "?";
}

void logStaleHandleUse(const char* kindName) {
  // One line per kind is enough to find the fault without flooding the log.
  static std::set<std::string> reported;
  // insert() reports whether the name was new, so only the first use of each kind reaches the log.
  if (reported.insert(kindName).second) log(std::string("Display object used after removal (") + kindName + ")");
}

// ---- DisplayObject -----------------------------------------------------------

void DisplayObject::setFillColor(int r, int g, int b, int a) {
  // A gradient takes the place of the fill colour, so it has to go for the new colour to count.
  fillGradient.reset();
  // Clamping comes before the narrowing: 300 becomes 255, where a bare cast to uint8_t would wrap
  // to 44.
  fill = {uint8_t(std::clamp(r, 0, 255)), uint8_t(std::clamp(g, 0, 255)), uint8_t(std::clamp(b, 0, 255)),
          uint8_t(std::clamp(a, 0, 255))};
}

void DisplayObject::setStrokeColor(int r, int g, int b, int a) {
  stroke = {uint8_t(std::clamp(r, 0, 255)), uint8_t(std::clamp(g, 0, 255)), uint8_t(std::clamp(b, 0, 255)),
            uint8_t(std::clamp(a, 0, 255))};
}

// Flags the object and, for a group, everything below it. Links inside the subtree stay as they
// are; handles go empty because Ref::get() tests this flag, even while something still holds the
// object.
void DisplayObject::markRemoved() {
  removed_ = true;
  if (kind_ == Kind::Group) {
    for (auto& c : static_cast<Group*>(this)->children_) c->markRemoved();
  }
}

void DisplayObject::removeSelf() {
  // A second call does nothing. Ref::standIn() counts on this, as it calls removeSelf() on its
  // dummy at each use.
  if (removed_) return;
  // Keep ourselves alive until the detach is complete.
  auto self = weak_from_this().lock();
  markRemoved();
  if (parent_) {
    Group* p = parent_;
    parent_ = nullptr;
    p->detach(this);
  }
}

// Moves the object to the end of its parent's list, which draws last. detach() drops the list's
// reference and clears parent_, so self keeps the object alive in between and parent_ is set again
// afterwards. The removed flag is untouched, so handles stay valid.
void DisplayObject::toFront() {
  if (!parent_) return;
  auto self = shared_from_this();
  Group* p = parent_;
  p->detach(this);
  p->children_.push_back(self);
  parent_ = p;
}

void DisplayObject::toBack() {
  if (!parent_) return;
  auto self = shared_from_this();
  Group* p = parent_;
  p->detach(this);
  p->children_.insert(p->children_.begin(), self);
  parent_ = p;
}

// The anchor is the local origin: with width 100 and anchorX 0.5 the box runs from -50 to 50.
Box DisplayObject::localBounds() const { return {-anchorX * width, -anchorY * height, width, height}; }

// Scales first, then rotates, then moves. At 90 degrees with xScale 2, local (1, 0) lands at (x, y
// + 2).
Affine DisplayObject::ownTransform() const {
  float rad = rotation * 3.14159265358979f / 180.0f;
  float cs = std::cos(rad), sn = std::sin(rad);
  return {cs * xScale, sn * xScale, -sn * yScale, cs * yScale, x, y};
}

Affine DisplayObject::localToContent() const {
  Affine m = ownTransform();
  // Each parent is multiplied on the left because its transform applies after the child's. The
  // walk ends at the topmost group and includes that group's own transform.
  for (const Group* p = parent_; p; p = p->parent()) m = p->ownTransform() * m;
  return m;
}

Point DisplayObject::contentToLocal(Point content) const { return localToContent().inverse().apply(content); }

Box DisplayObject::contentBounds() const {
  Box lb = localBounds();
  Affine m = localToContent();
  // All four corners are needed since rotation can make any of them the extreme one: a 100 x 100
  // square turned by 45 degrees gets a box about 141 wide.
  Point pts[4] = {m.apply({lb.x, lb.y}), m.apply({lb.x + lb.w, lb.y}), m.apply({lb.x, lb.y + lb.h}),
                  m.apply({lb.x + lb.w, lb.y + lb.h})};
  float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
  for (auto& p : pts) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

float DisplayObject::effectiveAlpha() const {
  float a = alpha;
  for (const Group* p = parent_; p; p = p->parent()) a *= p->alpha;
  // Only the product is clamped, so an alpha of 2 under a parent of 0.5 gives 1.
  return std::clamp(a, 0.0f, 1.0f);
}

bool DisplayObject::effectivelyVisible() const {
  if (removed_ || !isVisible) return false;
  for (const Group* p = parent_; p; p = p->parent())
    if (!p->isVisible) return false;
  return true;
}

// Tests the point against the clip of each ancestor, in that ancestor's own space, so a rotated
// group clips along its rotated edges. A clip on the object itself is not looked at here.
static bool clippedOut(const DisplayObject& o, float cx, float cy) {
  for (const Group* p = o.parent(); p; p = p->parent()) {
    if (p->clip) {
      Point local = p->contentToLocal({cx, cy});
      if (!p->clip->contains(local.x, local.y)) return true;
    }
  }
  return false;
}

bool DisplayObject::hitTest(float cx, float cy) const {
  if (removed_) return false;
  // Hidden or transparent objects take touches only when asked to; a hidden
  // parent group still hides its whole subtree.
  if ((!isVisible || effectiveAlpha() <= 0.0f) && !isHitTestable) return false;
  for (const Group* p = parent_; p; p = p->parent())
    if (!p->isVisible) return false;
  // The point is taken into local space, not the box into content space, so a rotated rectangle is
  // hit on its real outline. Circles and paths use this same test, so the corners of their box
  // take hits too.
  Point local = contentToLocal({cx, cy});
  if (!localBounds().contains(local.x, local.y)) return false;
  return !clippedOut(*this, cx, cy);
}

// ---- Group -------------------------------------------------------------------

void Group::insert(const ObjectPtr& child) { insert(numChildren() + 1, child); }

void Group::insert(int index, const ObjectPtr& child) {
  if (!child || child.get() == this) return;
  // The child is flagged as removed, so a handle to it reads as empty instead of pointing to
  // something outside the tree.
  if (isRemoved()) {
    log("Insert into a removed group ignored");
    child->markRemoved();
    return;
  }
  // The argument may refer to the very list element that detach() erases, so a copy holds the
  // object through the move.
  auto keep = child;
  if (child->parent_) child->parent_->detach(child.get());
  // Clamped after the detach, because a move within this group shortens the list. In a group of
  // three, index 4 becomes 3 once the child is out, which is again the end.
  index = std::clamp(index, 1, numChildren() + 1);
  children_.insert(children_.begin() + (index - 1), keep);
  keep->parent_ = this;
  // An object removed earlier but still held by someone is live again from here, and handles to it
  // work again.
  keep->removed_ = false;
}

DisplayObject* Group::child(int index) const {
  if (index < 1 || index > numChildren()) return nullptr;
  return children_[index - 1].get();
}

int Group::indexOf(const DisplayObject* c) const {
  for (int i = 0; i < numChildren(); ++i)
    if (children_[i].get() == c) return i + 1;
  return 0;
}

// Cuts the link without setting the removed flag, so it serves moves as well as removal. Erasing
// may drop the last reference: callers must hold one of their own if they use the object
// afterwards. An object not in the list is ignored.
void Group::detach(DisplayObject* c) {
  auto it = std::find_if(children_.begin(), children_.end(), [c](const ObjectPtr& p) { return p.get() == c; });
  if (it != children_.end()) {
    (*it)->parent_ = nullptr;
    children_.erase(it);
  }
}

void Group::removeAll() {
  // Each removeSelf() erases from children_, so the loop has to run over a copy.
  auto kids = children_;
  for (auto& k : kids) k->removeSelf();
}

Box Group::localBounds() const {
  // The union of the children's boxes in the group's space.
  bool any = false;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  // Hidden children count as well. Nested groups answer through the same virtual call, so the
  // union is built from the bottom up.
  for (auto& c : children_) {
    Box lb = c->localBounds();
    Affine m = c->ownTransform();
    Point pts[4] = {m.apply({lb.x, lb.y}), m.apply({lb.x + lb.w, lb.y}), m.apply({lb.x, lb.y + lb.h}),
                    m.apply({lb.x + lb.w, lb.y + lb.h})};
    for (auto& p : pts) {
      // The first corner seeds the limits; starting from zero would stretch the box to the group's
      // origin. A group with no children keeps the zero box.
      if (!any) {
        minX = maxX = p.x;
        minY = maxY = p.y;
        any = true;
      }
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  }
  Box b{minX, minY, maxX - minX, maxY - minY};
  if (clip) {
    float l = std::max(b.x, clip->x), t = std::max(b.y, clip->y);
    float r = std::min(b.x + b.w, clip->x + clip->w), btm = std::min(b.y + b.h, clip->y + clip->h);
    // Without overlap the size is zero, not negative: a box ending at 100 and a clip starting at
    // 120 give l = 120, r = 100 and width 0.
    b = {l, t, std::max(0.0f, r - l), std::max(0.0f, btm - t)};
  }
  return b;
}

bool Group::hitTest(float cx, float cy) const {
  if (isRemoved() || !isVisible) return false;
  // Goes from the end of the list, so the child drawn on top is asked first. A group has no area
  // of its own, and its alpha counts only through effectiveAlpha() in the children.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    if ((*it)->hitTest(cx, cy)) return true;
  return false;
}

// ---- Shapes --------------------------------------------------------------------

Box CircleObject::localBounds() const { return {-radius, -radius, 2 * radius, 2 * radius}; }

Box PathObject::localBounds() const {
  if (points.empty()) return {};
  float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (auto& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // The stroke reaches half its width past the points on each side. A line from (0, 0) to (10, 0)
  // with stroke 1 gets the box (-0.5, -0.5, 11, 1), so even a flat line has some height to hit.
  float pad = strokeWidth / 2;
  return {minX - pad, minY - pad, maxX - minX + 2 * pad, maxY - minY + 2 * pad};
}

// ---- Sprites -------------------------------------------------------------------

SheetPtr newImageSheet(const std::string& path, int frameWidth, int frameHeight, int numFrames, int columns) {
  auto s = std::make_shared<SpriteSheet>();
  s->path = path;
  s->frameWidth = frameWidth;
  s->frameHeight = frameHeight;
  s->numFrames = numFrames;
  s->columns = columns;
  return s;
}

// Looks the name up at each call, so no pointer into sequences is kept that a change to that
// vector could invalidate. Null when nothing matches; the first of two equal names wins.
const SpriteSequence* SpriteObject::currentSeq() const {
  for (auto& s : sequences)
    if (s.name == current_) return &s;
  return nullptr;
}

bool SpriteObject::setSequence(const std::string& seqName) {
  for (auto& s : sequences) {
    if (s.name == seqName) {
      current_ = seqName;
      frame_ = 1;
      // Choosing a sequence also stops playback, so play() has to come after it.
      playing_ = false;
      loopsDone_ = 0;
      return true;
    }
  }
  log("Sprite has no sequence \"" + seqName + "\"");
  return false;
}

void SpriteObject::setFrame(int f) {
  const SpriteSequence* s = currentSeq();
  int n = s ? s->frameCount() : 1;
  // The inner max keeps the upper bound at 1 or more for an empty sequence, as std::clamp requires
  // bounds in order.
  frame_ = std::clamp(f, 1, std::max(1, n));
}

// Clamps twice: the frame to the sequence, then the result to the sheet. With start 5 and count 4,
// frame 3 is sheet frame 7; on a sheet of 6 frames it becomes 6.
int SpriteObject::sheetFrame() const {
  const SpriteSequence* s = currentSeq();
  int f = s ? s->sheetFrame(std::clamp(frame_, 1, std::max(1, s->frameCount()))) : frame_;
  int maxFrames = sheet ? sheet->numFrames : f;
  return std::clamp(f, 1, std::max(1, maxFrames));
}

// Leaves frame_ alone, so playback goes on from the frame now shown.
void SpriteObject::play() {
  playing_ = true;
  startedMs_ = -1;  // taken from the clock at the next update
  loopsDone_ = 0;
}

void SpriteObject::pause() { playing_ = false; }

void SpriteObject::update(double nowMs) {
  const SpriteSequence* s = currentSeq();
  // A sequence with one frame or no duration has nothing to advance, and leaving here also keeps
  // the divisions below away from zero.
  if (!playing_ || !s || s->frameCount() <= 1 || s->timeMs <= 0) return;
  // Back-dates the start so that the current frame comes first. With 8 frames in 800 ms, frame 3
  // and the clock at 1000, the start is 800; two steps have passed and frame 3 is shown.
  if (startedMs_ < 0) startedMs_ = nowMs - (frame_ - 1) * (s->timeMs / s->frameCount());
  double perFrame = s->timeMs / s->frameCount();
  // Counted from the start, not from the last update, so a slow frame skips ahead and timing
  // errors do not add up.
  auto steps = static_cast<long long>((nowMs - startedMs_) / perFrame);
  long long pass = steps / s->frameCount();
  // With 4 frames and loopCount 2, step 8 is the start of pass 2, so the sprite stops and rests on
  // frame 4 instead of jumping back to frame 1.
  if (s->loopCount > 0 && pass >= s->loopCount) {
    frame_ = s->frameCount();
    playing_ = false;
    return;
  }
  frame_ = static_cast<int>(steps % s->frameCount()) + 1;
}

// ---- Text ----------------------------------------------------------------------

namespace {

// Bytes of the UTF-8 character that begins with this byte.
int utf8SequenceLength(unsigned char lead) { return lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 4; }

class EstimateMeasurer : public TextMeasurer {
 public:
  float width(const std::string&, float size, const std::string& utf8) override {
    int chars = 0;
    float w = 0;
    for (size_t i = 0; i < utf8.size();) {
      unsigned char c = utf8[i];
      int len = utf8SequenceLength(c);
      // Judged by byte length alone: at size 10, one ASCII letter and one three-byte character
      // measure 5.5 + 10 = 15.5.
      w += len >= 3 ? size : size * 0.55f;  // CJK glyphs are about one em wide
      i += len;
      ++chars;
    }
    return w;
  }
  float lineHeight(const std::string&, float size) override { return size * 1.2f; }
};

// Created at first use, so it does not depend on the order in which statics are initialised. It
// returns a reference so that setTextMeasurer() can replace the content.
std::shared_ptr<TextMeasurer>& measurerSlot() {
  static std::shared_ptr<TextMeasurer> m = std::make_shared<EstimateMeasurer>();
  return m;
}

// The character that begins at byte pos, and the one that ends there.
std::string characterAt(const std::string& s, size_t pos) {
  return pos < s.size() ? s.substr(pos, utf8SequenceLength(static_cast<unsigned char>(s[pos]))) : std::string();
}

std::string characterBefore(const std::string& s, size_t pos) {
  if (pos == 0 || pos > s.size()) return {};
  // Steps back over continuation bytes (10xxxxxx) to the lead byte. In a one-byte letter followed
  // by a three-byte character, pos 4 goes back to byte 1 and returns those three bytes.
  size_t i = pos - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return s.substr(i, pos - i);
}

// What no line may begin with, as Japanese setting has it: closing punctuation and
// brackets, the small kana, iteration and length marks; and the narrow closing marks
// that follow a Japanese word.
bool mayNotBeginLine(const std::string& ch) {
  static const std::set<std::string> closing = {
      "、", "。", "，", "．", "？", "！", "）", "」", "』", "】", "〕", "〉", "》", "］", "｝", "：", "；", "・",
      "ー", "々", "ゝ", "ゞ", "ヽ", "ヾ", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ", "ゃ", "ゅ", "ょ", "ゎ", "ゕ", "ゖ",
      "ァ", "ィ", "ゥ", "ェ", "ォ", "ッ", "ャ", "ュ", "ョ", "ヮ", "ヵ", "ヶ", ")", "]", "}", ",", ".", "!", "?",
      ":", ";"};
  return closing.count(ch) > 0;
}

// What no line may end with: opening brackets.
bool mayNotEndLine(const std::string& ch) {
  static const std::set<std::string> opening = {"（", "「", "『", "【", "〔", "〈", "《", "［", "｛", "(", "[", "{"};
  return opening.count(ch) > 0;
}

// Splits UTF-8 text into break units: words with their trailing blank, and single
// wide characters (CJK can break between any two).
std::vector<std::string> breakUnits(const std::string& s) {
  std::vector<std::string> units;
  std::string cur;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int len = utf8SequenceLength(c);
    std::string ch = s.substr(i, len);
    i += len;
    if (len >= 3) {
      // The narrow word collected so far goes out before the wide character, which keeps the units
      // in text order.
      if (!cur.empty()) units.push_back(cur), cur.clear();
      units.push_back(ch);
    } else if (ch == " ") {
      cur += ch;
      units.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) units.push_back(cur);
  // A closing mark stays with what it closes, an opening bracket with what it opens:
  // such a unit joins its neighbour, so no break falls between them.
  std::vector<std::string> joined;
  // Looks at the first character of this unit and the last one of the unit before. "（", "あ", "）"
  // become one unit: the first join is due to the opening bracket, the second to the closing one.
  for (auto& u : units) {
    if (!joined.empty() && (mayNotBeginLine(characterAt(u, 0)) || mayNotEndLine(characterBefore(joined.back(), joined.back().size()))))
      joined.back() += u;
    else
      joined.push_back(std::move(u));
  }
  return joined;
}

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

void setTextMeasurer(std::shared_ptr<TextMeasurer> m) {
  // Null brings the estimate back, so the slot is never empty.
  measurerSlot() = m ? std::move(m) : std::make_shared<EstimateMeasurer>();
}

// The reference can dangle once setTextMeasurer() replaces the measurer, so it should not be kept
// across such a call.
TextMeasurer& textMeasurer() { return *measurerSlot(); }

size_t longestFittingRun(const std::string& text, size_t from, const std::function<bool(size_t end)>& fits) {
  // ends[k - 1] is the byte offset after k characters; found only as far as asked.
  std::vector<size_t> ends;
  size_t next = from;
  auto reach = [&](size_t k) {
    while (ends.size() < k && next < text.size()) {
      // The cap stops a character cut short at the end of the text from pushing the offset past
      // it.
      next += std::min<size_t>(utf8SequenceLength(static_cast<unsigned char>(text[next])), text.size() - next);
      ends.push_back(next);
    }
    return ends.size() >= k;
  };
  // Gallop to a run that does not fit, then halve the gap: O(log n) questions, none
  // about a run more than twice as long as the answer.
  size_t good = 0, bad = 0;
  for (size_t k = 1;; k *= 2) {
    if (!reach(k)) {
      const size_t all = ends.size();
      // The text ends before k characters, so the whole rest is the last candidate. If all equals
      // good it has been asked already; if both are 0, nothing was left and from comes back.
      if (all == good || fits(ends[all - 1])) return all ? ends[all - 1] : from;
      bad = all;
      break;
    }
    if (!fits(ends[k - 1])) {
      bad = k;
      break;
    }
    good = k;
  }
  // good always fits and bad never does, so when they are neighbours good is the longest run. A
  // good of 0 stands for the empty run, which is never asked about.
  while (bad - good > 1) {
    const size_t mid = good + (bad - good) / 2;
    (fits(ends[mid - 1]) ? good : bad) = mid;
  }
  return good ? ends[good - 1] : from;
}

std::vector<std::string> wrapText(const std::string& font, float size, const std::string& utf8, float maxWidth) {
  std::vector<std::string> out;
  auto& m = textMeasurer();
  size_t start = 0;
  // The comparison includes the end, so empty text gives one empty line and "a\n" gives "a" and an
  // empty line.
  while (start <= utf8.size()) {
    size_t nl = utf8.find('\n', start);
    std::string para = utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // Without a width only newlines split the text, and trailing blanks are kept.
    if (maxWidth <= 0) {
      out.push_back(para);
    } else {
      std::string line;
      for (auto& unit : breakUnits(para)) {
        if (!line.empty()) {
          // The blank at the end is left out of the measurement, so a word is not pushed down just
          // because the space after it does not fit. The line itself keeps the blank for the next
          // word.
          if (m.width(font, size, rtrim(line + unit)) <= maxWidth) {
            line += unit;
            continue;
          }
          out.push_back(rtrim(line));
          line.clear();
        }
        // The unit begins a line. One wider than the box is cut into the longest runs of
        // characters that fit (at least one each), found without measuring the rest of
        // the unit again for every line, so a text of any length wraps in linear time.
        size_t from = 0;
        if (m.width(font, size, rtrim(unit)) > maxWidth) {
          for (;;) {
            size_t end = longestFittingRun(unit, from, [&](size_t e) {
              return m.width(font, size, rtrim(unit.substr(from, e - from))) <= maxWidth;
            });
            // Takes one character even when it is wider than the box; otherwise from would not
            // advance and the loop would not end.
            if (end == from) end = std::min(unit.size(), from + utf8SequenceLength(static_cast<unsigned char>(unit[from])));
            // The rest of the unit fits, so it is not output here but opens a line that later
            // units may join. With size 10 and width 12 under the estimate, "abcde" gives "ab" and
            // "cd", and "e" stays open.
            if (end >= unit.size()) break;
            // Where the run must be cut, not before a closing mark nor after an opening
            // one, while the line keeps a character.
            for (size_t back = end; back > from; back -= characterBefore(unit, back).size()) {
              // If no position back to from passes, end keeps its value and the cut falls at the
              // full width after all.
              if (!mayNotBeginLine(characterAt(unit, back)) && !mayNotEndLine(characterBefore(unit, back))) {
                end = back;
                break;
              }
            }
            out.push_back(unit.substr(from, end - from));
            from = end;
          }
        }
        line = unit.substr(from);
      }
      // Runs for an empty paragraph too, which keeps blank lines in the result.
      out.push_back(rtrim(line));
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

void TextObject::setText(const std::string& t) { text_ = t; }

void TextObject::setFont(const std::string& f, float s) {
  font = f;
  size = s;
}

std::vector<std::string> TextObject::lines() const { return wrapText(font, size, text_, boxWidth); }

float TextObject::measuredWidth() const { return textMeasurer().width(font, size, text_); }

// A positive boxWidth or boxHeight is used as it stands; otherwise the size comes from the wrapped
// lines, with at least one line of height so that empty text still has some. The inherited width
// and height are not used.
Box TextObject::localBounds() const {
  auto& m = textMeasurer();
  float w = boxWidth;
  float h = boxHeight;
  auto ls = lines();
  if (w <= 0) {
    w = 0;
    for (auto& l : ls) w = std::max(w, m.width(font, size, l));
  }
  if (h <= 0) h = m.lineHeight(font, size) * static_cast<float>(std::max<size_t>(1, ls.size()));
  return {-anchorX * w, -anchorY * h, w, h};
}

// ---- Stage and builders ----------------------------------------------------------

namespace {
std::shared_ptr<Group>& stageSlot() {
  static std::shared_ptr<Group> s = std::make_shared<Group>();
  return s;
}
Group* parentOr(Group* parent) { return parent ? parent : stageSlot().get(); }

// The parent's list holds the owning pointer and the caller gets only a weak handle. If the parent
// has been removed, insert() flags the object and the returned handle is empty.
template <class T>
Ref<T> attach(Group* parent, std::shared_ptr<T> obj) {
  parentOr(parent)->insert(std::static_pointer_cast<DisplayObject>(obj));
  return Ref<T>(obj);
}
}  // namespace

Group& stage() { return *stageSlot(); }
Ref<Group> stageRef() { return Ref<Group>(stageSlot()); }

ContentArea& contentArea() {
  static ContentArea area;
  return area;
}

Ref<Group> newGroup(Group* parent) { return attach(parent, std::make_shared<Group>()); }

Ref<RectObject> newRect(Group* parent, float left, float top, float w, float h) {
  auto r = std::make_shared<RectObject>();
  r->width = w;
  r->height = h;
  // x and y are the anchor's position, and the default anchor is the centre: left 10 and width 100
  // give x = 60.
  r->x = left + w / 2;
  r->y = top + h / 2;
  return attach(parent, r);
}

Ref<RectObject> newRoundedRect(Group* parent, float left, float top, float w, float h, float radius) {
  auto r = newRect(parent, left, top, w, h);
  // The kind stays Kind::Rect; only cornerRadius tells a rounded rectangle from a plain one.
  r->cornerRadius = radius;
  return r;
}

Ref<CircleObject> newCircle(Group* parent, float cx, float cy, float radius) {
  auto c = std::make_shared<CircleObject>();
  c->radius = radius;
  // localBounds() works from radius alone, so a later change of radius moves the box but not these
  // two.
  c->width = c->height = 2 * radius;
  c->x = cx;
  c->y = cy;
  return attach(parent, c);
}

Ref<PathObject> newLine(Group* parent, float x1, float y1, float x2, float y2) {
  auto l = std::make_shared<PathObject>(DisplayObject::Kind::Line);
  l->x = x1;
  l->y = y1;
  l->points = {{0, 0}, {x2 - x1, y2 - y1}};
  l->strokeWidth = 1;
  // The default stroke is fully transparent, so a line needs a colour of its own to show.
  l->stroke = {255, 255, 255, 255};
  return attach(parent, l);
}

Ref<PathObject> newPolygon(Group* parent, float cx, float cy, const std::vector<float>& vertices) {
  auto p = std::make_shared<PathObject>(DisplayObject::Kind::Polygon);
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
    if (i == 0) minX = maxX = vertices[0], minY = maxY = vertices[1];
    minX = std::min(minX, vertices[i]);
    maxX = std::max(maxX, vertices[i]);
    minY = std::min(minY, vertices[i + 1]);
    maxY = std::max(maxY, vertices[i + 1]);
  }
  float mx = (minX + maxX) / 2, my = (minY + maxY) / 2;
  // Shifts the vertices so that their box is centred on the origin: (0, 0), (10, 0), (10, 20)
  // become (-5, -10), (5, -10), (5, 10). Only the shape of the input matters, not its place, and
  // an odd value at the end is ignored.
  for (size_t i = 0; i + 1 < vertices.size(); i += 2) p->points.push_back({vertices[i] - mx, vertices[i + 1] - my});
  p->width = maxX - minX;
  p->height = maxY - minY;
  p->x = cx;
  p->y = cy;
  return attach(parent, p);
}

Ref<ImageObject> newImage(Group* parent, const std::string& path, float left, float top, float w, float h) {
  auto img = std::make_shared<ImageObject>();
  img->path = path;
  img->width = w;
  img->height = h;
  img->x = left + w / 2;
  img->y = top + h / 2;
  return attach(parent, img);
}

Ref<SpriteObject> newSprite(Group* parent, SheetPtr sheet, std::vector<SpriteSequence> sequences) {
  auto sp = std::make_shared<SpriteObject>();
  // The size is read before the sheet is moved away below. Without a sheet it stays zero.
  if (sheet) {
    sp->width = static_cast<float>(sheet->frameWidth);
    sp->height = static_cast<float>(sheet->frameHeight);
  }
  sp->sheet = std::move(sheet);
  sp->sequences = std::move(sequences);
  // Shows the first sequence at frame 1 but does not start it; that takes a call to play().
  if (!sp->sequences.empty()) sp->setSequence(sp->sequences.front().name);
  return attach(parent, sp);
}

Ref<TextObject> newText(Group* parent, const std::string& text, float left, float top, const std::string& font,
                        float size, float boxWidth, float boxHeight, TextAlign align) {
  auto t = std::make_shared<TextObject>();
  t->setText(text);
  t->font = font;
  t->size = size;
  t->boxWidth = boxWidth;
  t->boxHeight = boxHeight;
  t->align = align;
  t->fill = {0, 0, 0, 255};
  // Measured only after text, font, size and box are set, since the bounds depend on all of them.
  // The position is fixed here, so text that later grows spreads to both sides of this centre.
  Box b = t->localBounds();
  t->x = left + b.w / 2;
  t->y = top + b.h / 2;
  return attach(parent, t);
}

namespace {
DisplayObject* findIn(const Group& g, const std::string& name) {
  // Searches from the top down, and a group's children before the group itself. A hidden group is
  // skipped with its whole subtree, and the root's own name is not compared.
  for (auto it = g.children().rbegin(); it != g.children().rend(); ++it) {
    DisplayObject* o = it->get();
    if (!o->isVisible) continue;
    if (o->kind() == DisplayObject::Kind::Group)
      if (auto* f = findIn(static_cast<const Group&>(*o), name)) return f;
    if (o->name == name) return o;
  }
  return nullptr;
}
}  // namespace

DisplayObject* findByName(const std::string& name, const Group* root) { return findIn(root ? *root : stage(), name); }

void forEachObject(const Group& root, const std::function<void(DisplayObject&)>& fn) {
  // Copy the list: callbacks may change the tree.
  auto kids = root.children();
  // The copy also keeps objects alive, so one that a callback removes is still visited. A group's
  // children are copied only after fn has run on the group, so changes fn makes there are seen.
  for (auto& c : kids) {
    fn(*c);
    if (c->kind() == DisplayObject::Kind::Group) forEachObject(static_cast<const Group&>(*c), fn);
  }
}

void updateDisplay(double nowMs) {
  // Hidden sprites advance too, so they are in step when shown again.
  forEachObject(stage(), [nowMs](DisplayObject& o) {
    if (o.kind() == DisplayObject::Kind::Sprite) static_cast<SpriteObject&>(o).update(nowMs);
  });
}

void resetStage() {
  // The stage stays the same object, so references and handles to it remain valid, while handles
  // to everything that was on it go empty.
  stage().removeAll();
  stage().onTouch = nullptr;
  stage().onTap = nullptr;
  stage().x = stage().y = 0;
  stage().alpha = 1;
  stage().isVisible = true;
}

}  // namespace pf
