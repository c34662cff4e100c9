#include "core/channel/cip_selectchannel.h"

#include "core/channel/cip_select1channel.h"
#include "core/channel/cip_selectnchannel.h"

namespace cip {

CIP_Engine* CIP_SelectChannel::engine(CIP_Engine* input, uint16_t first, uint16_t count,
                                      const CIP_ColorType* color_type) {
  if (count == 1) return CIP_Select1Channel(manager_).engine(input, first, color_type);
  return CIP_SelectNChannel(manager_).engine(input, first, count, color_type);
}

CIP_Engine* CIP_SelectChannel::engine(CIP_Engine* input, uint16_t channel, const CIP_ColorType* color_type) {
  return CIP_Select1Channel(manager_).engine(input, channel, color_type);
}

}  // namespace cip
