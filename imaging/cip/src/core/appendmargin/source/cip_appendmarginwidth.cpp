/*
 * Makes up to three parts, a left block, the image and a right block, and joins them in that
 * order. The vector order is the order on the line, so the left block must be added before the
 * image.
 */
#include "core/appendmargin/source/cip_appendmarginwidth.h"

#include "core/align/source/cip_alignx.h"
#include "core/appendmargin/source/cip_constantcolor.h"
#include "framework/base/cip_header.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_AppendMarginWidth::engine(CIP_Engine* input, uint64_t left, uint64_t right,
                                          const CIP_Vector<unsigned int>& values) {
  if (left == 0 && right == 0) return input;
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_AppendMarginWidth::engine()");
    return nullptr;
  }
  CIP_Header block(manager_);
  // Height, depth and colour type come from the image, as the join refuses parts that differ in
  // them; only the width is set per block.
  bool ok = (block = *header);
  // Too few values leave the colour empty; the generator refuses that.
  CIP_Vector<unsigned int> colour(manager_);
  // Surplus values are dropped: of 4 values for a 3-sample image, the first 3 are used.
  if (ok && values.size() >= header->samples_per_pixel)
    ok = colour.assign(values.begin(), values.begin() + header->samples_per_pixel);
  CIP_Vector<CIP_Engine*> parts(manager_);
  if (ok && left != 0) {
    block.width = left;
    ok = parts.push_back(CIP_ConstantColor(manager_).engine(&block, colour));
  }
  ok = ok && parts.push_back(input);
  // block is reused, so its width must be set again: it may still hold the left margin's.
  if (ok && right != 0) {
    block.width = right;
    ok = parts.push_back(CIP_ConstantColor(manager_).engine(&block, colour));
  }
  if (ok) return CIP_AlignX(manager_).engine(parts);
  for (size_t i = 0; i < parts.size(); ++i) cip_destroy(parts[i]);
  CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_AppendMarginWidth::engine()");
  return nullptr;
}

}  // namespace cip
