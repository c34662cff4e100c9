/*
 * Forwards each form of AND to a shared operator template, the overlay form to
 * CIP_OpPixelsUnMasked and the constant form to CIP_OpConstLogical, through a temporary creator.
 */
#include "core/operation/cip_and.h"

#include "core/operation/cip_opconstlogical.h"
#include "core/operation/cip_oppixelsunmasked.h"

namespace cip {

CIP_Engine* CIP_And::engine(CIP_Engine* base, CIP_Engine* overlay, int64_t x, int64_t y) {
  return CIP_OpPixelsUnMasked<CIP_PixelOperator::And>(manager_).engine(base, overlay, x, y);
}

CIP_Engine* CIP_And::engine(CIP_Engine* input, uint32_t constant) {
  return CIP_OpConstLogical<CIP_PixelOperator::And>(manager_).engine(input, constant);
}

}  // namespace cip
