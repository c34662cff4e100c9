// The face of an object that has a name.
#pragma once

namespace cip {

template <class String>
class CIP_NamableImpl {
 public:
  virtual ~CIP_NamableImpl() = default;
  // A copy of the name.
  virtual String name() const = 0;
};

}  // namespace cip
