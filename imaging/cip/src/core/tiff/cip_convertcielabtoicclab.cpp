/*
 * Picks the 8-bit or 16-bit converter by the input's sample depth; a null input, a missing header
 * or another depth gives null without a report.
 */
#include "core/tiff/cip_convertcielabtoicclab.h"

#include "core/lut/cip_lut.h"
#include "framework/engine/cip_engine.h"

namespace cip {

CIP_Engine* convert_cielab_to_icclab(CIP_Manager* manager, CIP_Engine* input) {
  if (!input || !input->header()) return nullptr;
  switch (input->header()->bits_per_sample) {
    case 8:
      return convert_cielab_to_icclab_8bit(manager, input);
    case 16:
      return convert_cielab_to_icclab_16bit(manager, input);
    default:
      return nullptr;
  }
}

}  // namespace cip
