// The driving model's two-dimensional vector, in screen coordinates (y down).
// Directions are degrees as the display measures rotation: 0 up the screen, 90
// to the right, growing clockwise.
#pragma once
#include <cmath>
#include <numbers>

namespace kv {

struct Vector2 {
  double x = 0, y = 0;

  static Vector2 New(double x, double y) { return {x, y}; }
  // The unit vector of a heading.
  void setDirection(double degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    x = std::sin(r);
    y = -std::cos(r);
  }
  double magnitude() const { return std::sqrt(x * x + y * y); }
  double dot(const Vector2& o) const { return x * o.x + y * o.y; }
  void mult(double f) {
    x *= f;
    y *= f;
  }
  // A scaled copy; v itself stays as it is.
  static Vector2 Mult(const Vector2& v, double f) { return {v.x * f, v.y * f}; }
};

}  // namespace kv
