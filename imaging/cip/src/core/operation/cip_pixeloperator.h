// Per-sample operators of the pixel operator engines, told apart by type.
#pragma once

namespace cip {

struct CIP_PixelOperator {
  struct Add {};
  struct Sub {};
  struct Multiply {};
  struct MultiplyWithNormalization {};
  struct Overwrite {};
  struct And {};
};

}  // namespace cip
