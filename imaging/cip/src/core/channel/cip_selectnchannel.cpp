#include "core/channel/cip_selectnchannel.h"

#include "core/channel/cip_selectnchannel1bit.h"
#include "core/channel/cip_selectnchannel8xnbits.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_SelectNChannel::engine(CIP_Engine* input, uint16_t first, uint16_t count,
                                       const CIP_ColorType* color_type) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_SelectNChannel::engine()");
    return nullptr;
  }
  if (header->samples_per_pixel == 1 || (first == 0 && count == header->samples_per_pixel)) return input;
  if (header->bits_per_sample == 1) return CIP_SelectNChannel1bit(manager_).engine(input, first, count, color_type);
  return CIP_SelectNChannel8xNbits(manager_).engine(input, first, count, color_type);
}

}  // namespace cip
