// One run of a run-length line: first and last set pixel.
#pragma once
#include <cstdint>

namespace cip {

class CIP_TZRLERun {
 public:
  // The pair of all ones marks the end of a line and is never a run.
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  CIP_TZRLERun() = default;
  CIP_TZRLERun(uint32_t start, uint32_t end) : start(start), end(end) {}
  bool is_none() const { return start == kNone && end == kNone; }
  bool operator==(const CIP_TZRLERun& other) const { return start == other.start && end == other.end; }

  uint32_t start = kNone;
  uint32_t end = kNone;
};

}  // namespace cip
