/*
 * Turns a circuit's stored SVG path text into the ordered points a car drives along.
 * PathModule::start fetches the row and hands the text to parseSvgPath, which splits it into
 * command letters with their numbers and builds cubic segments in absolute coordinates.
 * buildCircuitPath then samples these with drawCurve, reverses the list if needed, and only after
 * that rotates it to the start line, so the start position counts in driving order. Text that
 * yields no path comes back as nullopt.
 */
#include "caranim/circuit_path.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "database/db_access.h"
#include "platform/log.h"

namespace kv {

namespace {

// A command letter with the numbers that follow it up to the next letter.
struct Command {
  char letter;
  std::vector<double> args;
};

// e and E are left out as they belong to exponents such as 1e-3; the cast keeps isalpha defined
// for negative char values.
bool isCommandLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E'; }

std::vector<double> readNumbers(const std::string& text) {
  std::vector<double> out;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const bool starts = c == '-' || c == '+' || c == '.' || std::isdigit(static_cast<unsigned char>(c));
    // Whatever cannot start a number, such as a comma or blank, only separates: "1.5-2,3" gives
    // 1.5, -2 and 3.
    if (!starts) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    // A sign begins a new number unless it follows an exponent letter.
    while (j < text.size()) {
      const char d = text[j];
      const bool exponentSign = (d == '-' || d == '+') && (text[j - 1] == 'e' || text[j - 1] == 'E');
      if (std::isdigit(static_cast<unsigned char>(d)) || d == '.' || d == 'e' || d == 'E' || exponentSign) ++j;
      else break;
    }
    out.push_back(std::strtod(text.substr(i, j - i).c_str(), nullptr));
    i = j;
  }
  return out;
}

std::vector<Command> readCommands(const std::string& data) {
  std::vector<Command> commands;
  size_t i = 0;
  while (i < data.size()) {
    if (!isCommandLetter(data[i])) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < data.size() && !isCommandLetter(data[j])) ++j;
    commands.push_back({data[i], readNumbers(data.substr(i + 1, j - i - 1))});
    i = j;
  }
  return commands;
}

// The caller must have checked that a holds at least k + 2 numbers.
PathPoint at(const std::vector<double>& a, size_t k, PathPoint base) { return {base.x + a[k], base.y + a[k + 1]}; }

}  // namespace

std::vector<PathPoint> drawCurve(const BezierSegment& s) {
  std::vector<PathPoint> points;
  points.reserve(100);
  for (int k = 0; k < 100; ++k) {
    const double t = k / 100.0, u = 1 - t;
    // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
    points.push_back({a * s.src.x + b * s.srcCtrlPt.x + c * s.destCtrlPt.x + d * s.dest.x,
                      a * s.src.y + b * s.srcCtrlPt.y + c * s.destCtrlPt.y + d * s.dest.y});
  }
  return points;
}

std::optional<std::vector<BezierSegment>> parseSvgPath(const std::string& data) {
  std::vector<BezierSegment> segments;
  PathPoint first, current, lastCtrl;
  bool moved = false;
  for (const Command& cmd : readCommands(data)) {
    const char upper = char(std::toupper(static_cast<unsigned char>(cmd.letter)));
    const bool relative = cmd.letter != upper;
    // One base serves the whole command: in a "c" all three pairs are offsets from the segment's
    // start, not from each other.
    const PathPoint base = relative ? current : PathPoint{};
    const auto& a = cmd.args;
    if (upper == 'Z') break;
    if (upper == 'M') {
      if (a.size() < 2) return std::nullopt;
      // A first "m" has no current point to be relative to.
      first = current = moved ? at(a, 0, base) : PathPoint{a[0], a[1]};
      // An S right after a move then mirrors this point onto itself, which puts its first control
      // point at the start.
      lastCtrl = current;
      moved = true;
      continue;
    }
    if (upper == 'H' || upper == 'V' || upper == 'Q' || upper == 'T' || upper == 'A') {
      pf::log(std::string("ERROR ") + upper);
      pf::log("ERROR IN SVG");
      return std::nullopt;
    }
    const size_t need = upper == 'C' ? 6 : upper == 'S' ? 4 : upper == 'L' ? 2 : 0;
    if (!moved || need == 0 || a.size() < need) continue;  // nothing a path can be drawn from
    BezierSegment s;
    s.src = current;
    if (upper == 'L') {
      s.dest = at(a, 0, base);
      s.srcCtrlPt = s.destCtrlPt = s.dest;
    } else if (upper == 'C') {
      s.srcCtrlPt = at(a, 0, base);
      s.destCtrlPt = at(a, 2, base);
      s.dest = at(a, 4, base);
    } else {
      // Mirrors the last control point through the current point: current (10, 10) and lastCtrl
      // (8, 7) give (12, 13).
      s.srcCtrlPt = {2 * current.x - lastCtrl.x, 2 * current.y - lastCtrl.y};
      s.destCtrlPt = at(a, 0, base);
      s.dest = at(a, 2, base);
    }
    segments.push_back(s);
    current = s.dest;
    lastCtrl = s.destCtrlPt;
  }
  if (!moved || segments.empty()) return std::nullopt;
  segments.back().dest = first;  // the path is always closed
  return segments;
}

CircuitPath buildCircuitPath(const std::vector<BezierSegment>& segments, const std::string& direction,
                             double startPos, double sector1Start, double sector2Start) {
  CircuitPath path;
  for (const auto& s : segments) {
    auto pts = drawCurve(s);
    path.points.insert(path.points.end(), pts.begin(), pts.end());
  }
  if (direction == "backward") std::reverse(path.points.begin(), path.points.end());
  const long n = long(path.points.size());
  const long start = std::lround(startPos * 100);
  if (n > 0 && start != 0) {
    // The double modulo also wraps negative starts: with 1100 points, 1150 becomes 50 and -50
    // becomes 1050.
    const long first = ((start % n) + n) % n;
    std::rotate(path.points.begin(), path.points.begin() + first, path.points.end());
  }
  // Counted from the rotated start and not limited to n; CarAnimator::segmentTimeFor copes with a
  // sector left without points.
  path.sector1 = int(std::lround(sector1Start * 100));
  path.sector2 = int(std::lround(sector2Start * 100));
  return path;
}

std::optional<CircuitPath> PathModule::start(const std::string& pathName) const {
  std::optional<DbRow> row;
  forEachRow("SELECT Direction, StartPos, Sector1Start, Sector2Start, Path FROM ovCircuitData WHERE PathName = ?",
             {pathName}, [&](const DbRow& r) {
               row = r;
               return true;
             });
  if (!row) return std::nullopt;
  auto segments = parseSvgPath(row->text("Path"));
  if (!segments) return std::nullopt;
  return buildCircuitPath(*segments, row->text("Direction"), row->number("StartPos"), row->number("Sector1Start"),
                          row->number("Sector2Start"));
}

}  // namespace kv
