/*
 * Makes up to three parts, a block above, the image and a block below, and stacks them in that
 * order. A block is left out when its margin is 0; with none at all the input itself is returned.
 */
#include "core/appendmargin/source/cip_appendmarginheight.h"

#include "core/align/source/cip_aligny.h"
#include "core/appendmargin/source/cip_constantcolor.h"
#include "framework/base/cip_header.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_AppendMarginHeight::engine(CIP_Engine* input, uint64_t top, uint64_t bottom,
                                           const CIP_Vector<unsigned int>& values) {
  if (top == 0 && bottom == 0) return input;
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_AppendMarginHeight::engine()");
    return nullptr;
  }
  CIP_Header block(manager_);
  // The copied header gives the blocks the image's width and sample format, which the join
  // requires to match; only the height is changed.
  bool ok = (block = *header);
  // Too few values leave the colour empty; the generator refuses that.
  CIP_Vector<unsigned int> colour(manager_);
  if (ok && values.size() >= header->samples_per_pixel)
    ok = colour.assign(values.begin(), values.begin() + header->samples_per_pixel);
  CIP_Vector<CIP_Engine*> parts(manager_);
  // With top 2, bottom 3 and an image of 10 lines, the parts are 2, 10 and 3 lines high and the
  // result 15.
  if (ok && top != 0) {
    block.height = top;
    ok = parts.push_back(CIP_ConstantColor(manager_).engine(&block, colour));
  }
  ok = ok && parts.push_back(input);
  if (ok && bottom != 0) {
    block.height = bottom;
    ok = parts.push_back(CIP_ConstantColor(manager_).engine(&block, colour));
  }
  if (ok) return CIP_AlignY(manager_).engine(parts);
  // No join engine has taken the parts yet, so they are destroyed here.
  for (size_t i = 0; i < parts.size(); ++i) cip_destroy(parts[i]);
  CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_AppendMarginHeight::engine()");
  return nullptr;
}

}  // namespace cip
