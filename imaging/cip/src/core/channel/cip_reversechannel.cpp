#include "core/channel/cip_reversechannel.h"

#include "core/channel/cip_reversechannel1bit.h"
#include "core/channel/cip_reversechannel8xnbits.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ReverseChannel::engine(CIP_Engine* input) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReverseChannel::engine()");
    return nullptr;
  }
  if (header->samples_per_pixel == 1) return input;
  const uint16_t bits = header->bits_per_sample;
  if (bits == 1) return CIP_ReverseChannel1bit(manager_).engine(input);
  if (bits != 0 && bits % 8 == 0) return CIP_ReverseChannel8xNbits(manager_).engine(input);
  CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReverseChannel::engine()");
  return nullptr;
}

}  // namespace cip
