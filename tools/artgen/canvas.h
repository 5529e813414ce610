// A small antialiased vector canvas: paths of lines and cubic curves, filled or
// stroked with flat colours and gradients, drawn in logical units (display units
// of the game) onto a pixel buffer at any scale, so one drawing gives the 1x and
// the @2x file. Pixels are premultiplied floats so translucent edges stay clean.
#pragma once
#include <string>
#include <vector>

namespace art {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};
Color rgb(unsigned hex, float alpha = 1.0f);
Color mix(Color a, Color b, float t);
Color withAlpha(Color c, float alpha);
Color lighten(Color c, float t);  // towards white
Color darken(Color c, float t);   // towards black

struct Pt {
  float x = 0, y = 0;
};

// A 2D affine transform: x' = a x + c y + e, y' = b x + d y + f.
struct Xform {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Pt apply(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  Xform then(const Xform& o) const;  // this first, then o
};

// Contours of points; curves are flattened as they are added.
class Path {
 public:
  Path& moveTo(float x, float y);
  Path& lineTo(float x, float y);
  Path& cubicTo(float x1, float y1, float x2, float y2, float x, float y);
  Path& close();
  Path& rect(float x, float y, float w, float h);
  Path& roundRect(float x, float y, float w, float h, float r);
  Path& ellipse(float cx, float cy, float rx, float ry);
  Path& circle(float cx, float cy, float r) { return ellipse(cx, cy, r, r); }
  // Pie slice or arc polygon from angle a0 to a1 (degrees, clockwise from +x on screen).
  Path& arc(float cx, float cy, float r, float a0, float a1, bool pie);
  Path& polygon(const std::vector<Pt>& pts);
  Path& star(float cx, float cy, float rOuter, float rInner, int points, float rotDeg);
  const std::vector<std::vector<Pt>>& contours() const { return contours_; }
  std::vector<std::vector<Pt>>& contours() { return contours_; }
  bool closed(size_t contour) const { return contour < closed_.size() && closed_[contour]; }

 private:
  std::vector<std::vector<Pt>> contours_;
  std::vector<bool> closed_;
};

enum class PaintKind { Solid, Linear, Radial };
struct Paint {
  PaintKind kind = PaintKind::Solid;
  Color c0, c1;
  Pt p0, p1;       // linear: from p0 (c0) to p1 (c1)
  float radius = 1;  // radial: centre p0 (c0) to radius (c1)
};
Paint solid(Color c);
Paint linear(Pt p0, Color c0, Pt p1, Color c1);
Paint radial(Pt centre, float radius, Color c0, Color c1);

class Canvas {
 public:
  // A canvas of w by h logical units, rendered at `scale` pixels per unit.
  Canvas(int w, int h, float scale);
  int width() const { return w_; }
  int height() const { return h_; }
  int pixelWidth() const { return pw_; }
  int pixelHeight() const { return ph_; }
  float scale() const { return scale_; }

  void clear(Color c);
  void fill(const Path& p, const Paint& paint, bool evenOdd = false);
  void fill(const Path& p, Color c, bool evenOdd = false) { fill(p, solid(c), evenOdd); }
  // Strokes every contour (closed contours joined back to their start) with round ends.
  void stroke(const Path& p, float width, const Paint& paint);
  void stroke(const Path& p, float width, Color c) { stroke(p, width, solid(c)); }
  // Text in the generator's display face, centred on (cx, cy) in logical units.
  void text(const std::string& utf8, float cx, float cy, float size, Color c, bool bold = true);
  // Draws another canvas of the same scale with its top-left at (x, y).
  void blit(const Canvas& src, float x, float y, float alpha = 1.0f);

  // Transform and clip stack; the clip is a rectangle in logical units.
  void save();
  void restore();
  void translate(float x, float y);
  void rotate(float degrees);
  void scaleBy(float sx, float sy);
  void clipRect(float x, float y, float w, float h);
  const Xform& xform() const { return state_.back().xf; }

  // Writes a PNG (with alpha) or a JPEG (flattened on black), chosen by extension.
  bool save(const std::string& path) const;

  Color pixel(int px, int py) const;  // unpremultiplied, for the generator's own checks

 private:
  struct State {
    Xform xf;
    int cx0, cy0, cx1, cy1;  // pixel clip, half-open
  };
  void composite(const std::vector<float>& coverage, int x0, int y0, int x1, int y1, const Paint& paint);
  Color paintAt(const Paint& paint, float px, float py) const;

  int w_, h_, pw_, ph_;
  float scale_;
  std::vector<float> px_;  // premultiplied RGBA
  std::vector<State> state_;
};

}  // namespace art
