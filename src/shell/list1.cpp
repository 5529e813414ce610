/*
 * Logs a rejected index; for an empty list the range reads 1..0.
 */
#include "shell/list1.h"

#include "platform/log.h"

namespace kv {

void logList1OutOfRange(long index, std::size_t size) {
  pf::log("List index " + std::to_string(index) + " outside 1.." + std::to_string(size));
}

}  // namespace kv
