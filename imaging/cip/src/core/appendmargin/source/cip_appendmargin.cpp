/*
 * Checks the image format and the margin values, then widens the image and stacks blocks above and
 * below the result. Either step hands its input straight back when both of its margins are 0.
 */
#include "core/appendmargin/source/cip_appendmargin.h"

#include "core/appendmargin/source/cip_appendmarginheight.h"
#include "core/appendmargin/source/cip_appendmarginwidth.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_AppendMargin::engine(CIP_Engine* input, uint64_t top, uint64_t bottom, uint64_t left, uint64_t right,
                                     const CIP_Vector<unsigned int>& values) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header || !header->data_type()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_AppendMargin::engine()");
    return nullptr;
  }
  if (header->data_type() != CIP_DataType_u_integer::instance()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_AppendMargin::engine()");
    return nullptr;
  }
  uint16_t bits = header->bits_per_sample;
  if (!(bits == 1 && header->samples_per_pixel == 1) && bits != 8 && bits != 16) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_AppendMargin::engine()");
    return nullptr;
  }
  // The largest value one sample can hold. Every value is checked before an engine is created,
  // even those beyond the number of samples.
  unsigned int most = bits == 1 ? 1u : bits == 8 ? 255u : 65535u;
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] > most) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_AppendMargin::engine()");
      return nullptr;
    }
  }
  CIP_Engine* wide = CIP_AppendMarginWidth(manager_).engine(input, left, right, values);
  if (!wide) return nullptr;
  // Built on wide, not input, so the blocks get the full width: 10 pixels with margins 2 and 3
  // give blocks of 15.
  return CIP_AppendMarginHeight(manager_).engine(wide, top, bottom, values);
}

}  // namespace cip
