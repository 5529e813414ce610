// One log for the whole program: every line goes to standard error and, once a
// log file is set, to that file too. The game writes its named log texts through
// here exactly as they stand.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pf {

// Writes one line (a newline is added).
void log(std::string_view line);

// Starts copying every line to this file (appending). An empty path stops it.
void setLogFile(const std::string& path);

// The file is kept under this size: a line that would take it past the limit first
// moves it aside as "<path>.1" (replacing the older one) and starts it afresh, so
// the log never holds more than about twice the limit on disk.
inline constexpr std::uintmax_t kDefaultLogFileLimit = 4u << 20;
void setLogFileLimit(std::uintmax_t bytes);

// Lines written since the last call, for tests that assert on log texts.
// Only filled while capture is on.
void setLogCapture(bool on);
std::string takeCapturedLog();

// Silences standard error (tests and benchmarks); the file and capture still get lines.
void setLogQuiet(bool quiet);

}  // namespace pf
