#pragma once

namespace cip {

// What the caller lets unify accept; empty slots are for layouts with gaps.
class CIP_UnifyAttributesPolicy {
 public:
  explicit CIP_UnifyAttributesPolicy(bool null_inputs_allowed = false) : null_inputs_allowed(null_inputs_allowed) {}
  virtual ~CIP_UnifyAttributesPolicy() = default;

  bool null_inputs_allowed;
};

}  // namespace cip
