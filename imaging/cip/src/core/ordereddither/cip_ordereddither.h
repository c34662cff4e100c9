#pragma once
#include "core/ordereddither/cip_kernel.h"
#include "framework/engine/cip_enginecreator.h"

namespace cip {

// Ordered dither of a one-channel 8- or 16-bit unsigned image to 1 bit: a
// sample above its kernel entry gives 1. The kernel tiles the image from the
// top-left pixel, which takes the entry at the kernel's origin.
class CIP_OrderedDither : public CIP_EngineCreator {
 public:
  explicit CIP_OrderedDither(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  // A 1-bit one-sample input is answered as it is.
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_Kernel<unsigned short>& kernel);
};

}  // namespace cip
