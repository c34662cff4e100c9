#include "core/channel/cip_select1channel.h"

#include "core/channel/cip_select1channel1bit.h"
#include "core/channel/cip_select1channel8xnbits.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_Select1Channel::engine(CIP_Engine* input, uint16_t channel, const CIP_ColorType* color_type) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_Select1Channel::engine()");
    return nullptr;
  }
  if (header->samples_per_pixel == 1) return input;
  const uint16_t bits = header->bits_per_sample;
  if (bits == 1) return CIP_Select1Channel1bit(manager_).engine(input, channel, color_type);
  if (bits != 0 && bits % 8 == 0) return CIP_Select1Channel8xNBits(manager_).engine(input, channel, color_type);
  CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_Select1Channel::engine()");
  return nullptr;
}

}  // namespace cip
