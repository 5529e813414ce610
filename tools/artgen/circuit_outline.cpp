/*
 * Reads an outline in two steps: the text is split into letters with their numbers, then each
 * command becomes one cubic segment, which is sampled at 100 points. Only after that are the
 * points reversed, rotated to the start line and given their sector indices, as each of these
 * steps counts positions in the list the one before it left.
 */
#include "circuit_outline.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace art {

namespace {

struct Command {
  char letter;
  std::vector<double> numbers;
};

std::vector<Command> tokenize(const std::string& path) {
  std::vector<Command> out;
  size_t i = 0;
  while (i < path.size()) {
    char ch = path[i];
    if (std::isalpha(static_cast<unsigned char>(ch)) && ch != 'e' && ch != 'E') {
      out.push_back({ch, {}});
      ++i;
      continue;
    }
    // A sign starts a new number even with no separator, so "10-5" gives 10 and -5.
    if (ch == '-' || ch == '+' || ch == '.' || std::isdigit(static_cast<unsigned char>(ch))) {
      size_t j = i + 1;
      while (j < path.size() && (std::isdigit(static_cast<unsigned char>(path[j])) || path[j] == '.' ||
                                 path[j] == 'e' || path[j] == 'E'))
        ++j;
      if (!out.empty()) out.back().numbers.push_back(std::strtod(path.substr(i, j - i).c_str(), nullptr));
      i = j;
      continue;
    }
    ++i;  // separators
  }
  return out;
}

}  // namespace

CircuitOutline readCircuitOutline(const std::string& path, bool backward, double startPos, double sector1Start,
                                  double sector2Start) {
  CircuitOutline result;
  std::vector<Command> cmds = tokenize(path);
  if (cmds.empty() || (cmds[0].letter != 'M' && cmds[0].letter != 'm') || cmds[0].numbers.size() < 2) return result;
  Pt first{static_cast<float>(cmds[0].numbers[0]), static_cast<float>(cmds[0].numbers[1])};
  Pt cur = first, lastCtrl = first;
  struct Seg {
    Pt p0, c1, c2, p3;
  };
  std::vector<Seg> segs;
  for (size_t k = 1; k < cmds.size(); ++k) {
    const Command& c = cmds[k];
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c.letter)));
    bool rel = c.letter != up;
    auto at = [&](size_t i) {
      Pt p{static_cast<float>(c.numbers[i]), static_cast<float>(c.numbers[i + 1])};
      if (rel) p = {p.x + cur.x, p.y + cur.y};
      return p;
    };
    if (up == 'Z') break;
    Seg s;
    if (up == 'C' && c.numbers.size() >= 6) {
      s = {cur, at(0), at(2), at(4)};
    } else if (up == 'S' && c.numbers.size() >= 4) {
      // The first control point mirrors the previous one about the current point: with cur (10,
      // 10) and lastCtrl (8, 6) it is (12, 14).
      s = {cur, {2 * cur.x - lastCtrl.x, 2 * cur.y - lastCtrl.y}, at(0), at(2)};
    } else if (up == 'L' && c.numbers.size() >= 2) {
      Pt e = at(0);
      // With both controls on the end point the cubic stays on the straight line.
      s = {cur, e, e, e};
    } else {
      return result;  // an unsupported command or a short argument list
    }
    segs.push_back(s);
    lastCtrl = s.c2;
    cur = s.p3;
  }
  if (segs.empty()) return result;
  segs.back().p3 = first;  // always closed on the first point

  std::vector<Pt> pts;
  for (const Seg& s : segs)
    for (int k = 0; k < 100; ++k) {
      float t = k / 100.0f, u = 1 - t;
      float a = u * u * u, b = 3 * t * u * u, cc = 3 * t * t * u, d = t * t * t;
      pts.push_back({a * s.p0.x + b * s.c1.x + cc * s.c2.x + d * s.p3.x, a * s.p0.y + b * s.c1.y + cc * s.c2.y + d * s.p3.y});
    }
  if (backward) std::reverse(pts.begin(), pts.end());
  // Positions count in segments, so 2.5 is index 250; the remainder wraps a start at the very end
  // to 0.
  size_t start = static_cast<size_t>(std::lround(startPos * 100)) % pts.size();
  std::rotate(pts.begin(), pts.begin() + static_cast<long>(start), pts.end());
  result.points = pts;
  result.sector1 = std::min(pts.size(), static_cast<size_t>(std::lround(sector1Start * 100)));
  result.sector2 = std::min(pts.size(), static_cast<size_t>(std::lround(sector2Start * 100)));
  return result;
}

}  // namespace art
