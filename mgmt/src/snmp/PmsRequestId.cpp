/*
 * Adds one atomically, so simultaneous callers get different ids; ids past 2147483647 come out
 * negative.
 */
#include "snmp/PmsRequestId.h"

#include <atomic>
#include <random>

namespace {
uint32_t random_start() {
  std::random_device device;
  return device();
}
}  // namespace

int32_t pms_next_request_id() {
  static std::atomic<uint32_t> counter{random_start()};
  return int32_t(counter.fetch_add(1) + 1);
}
