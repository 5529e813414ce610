// Console lines of the race model. The lap model writes several lines every lap;
// they are assembled in one reused buffer so that logging does not allocate.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/log.h"

namespace kv {

namespace detail {
inline std::string& raceLogBuffer() {
  static std::string b(256, '\0');
  return b;
}
inline void appendPiece(std::string& b, std::string_view s) { b.append(s); }
inline void appendPiece(std::string& b, const char* s) { b.append(s); }
inline void appendPiece(std::string& b, const std::string& s) { b.append(s); }
template <class N>
  requires std::is_arithmetic_v<N>
inline void appendPiece(std::string& b, N n) {
  char digits[32];
  int len = 0;
  if constexpr (std::is_floating_point_v<N>)
    len = std::snprintf(digits, sizeof digits, "%g", static_cast<double>(n));
  else
    len = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(n));
  b.append(digits, static_cast<size_t>(len));
}
}  // namespace detail

// Writes the pieces (texts and numbers) as one console line.
template <class... P>
void raceLog(const P&... pieces) {
  std::string& b = detail::raceLogBuffer();
  b.clear();
  (detail::appendPiece(b, pieces), ...);
  pf::log(b);
}

}  // namespace kv
