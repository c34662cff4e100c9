/*
 * Prepares a 1-bit mask so that it lines up sample for sample with the overlay, then picks the
 * builder for 1-bit or deeper images. The depth is widened before the channels are multiplied, and
 * the result replaces the original mask in inputs. Each step wraps the engine made by the one
 * before.
 */
#include "core/operation/cip_oppixelsmasked.h"

#include "core/channel/cip_mergechannel.h"
#include "core/convertdatatype/cip_convertdatatype.h"
#include "core/operation/cip_oppixels1masked.h"
#include "core/operation/cip_oppixels8xnbitsmasked.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

template <class OPBin, class DataType>
CIP_Engine* CIP_OpPixelsMasked<OPBin, DataType>::create_engine(CIP_Vector<CIP_Engine*>& inputs, uint64_t x,
                                                               uint64_t y) {
  CIP_Engine* mask = inputs[2];
  if (mask->header()->bits_per_sample != 1) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED,
               "CIP_OpPixelsMasked<OPBin, DataType>::create_engine() - mask must be 1-bit.");
    return nullptr;
  }
  const CIP_Header& overlay = *inputs[1]->header();
  if (overlay.bits_per_sample > 1) {
    // A set mask bit becomes a sample with every bit set.
    double scale = 0.0;
    // At 16 bits a set bit becomes 65535, or 0xFFFF, so the engine's m & o keeps the whole overlay
    // sample and ~m drops the base.
    switch (overlay.bits_per_sample) {
      case 8: scale = 255.0; break;
      case 16: scale = 65535.0; break;
      case 32: scale = 4294967295.0; break;
      default:
        CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED,
                   "CIP_OpPixelsMasked<OPBin, DataType>::create_engine()- masked operator's does't support 64bits "
                   "data.");
        return nullptr;
    }
    // The type is unsigned whatever the overlay's, because check_inputs() refuses any other mask.
    mask = CIP_ConvertDataType(manager_).engine(mask, CIP_DataType_u_integer::instance(), overlay.bits_per_sample,
                                                scale, 0.0);
    if (!mask) return nullptr;
  }
  // The engine loops over samples, not pixels, so an overlay with 3 samples per pixel needs each
  // mask value three times in a row.
  if (overlay.samples_per_pixel > 1) {
    CIP_Vector<CIP_Engine*> copies = mask->branch(overlay.samples_per_pixel);
    // A short result counts as failure, since merging it would give the mask too few samples.
    if (copies.size() != overlay.samples_per_pixel) return nullptr;
    mask = CIP_MergeChannel(manager_).engine(copies, overlay.color_type());
    if (!mask) return nullptr;
  }
  inputs[2] = mask;
  // The base's depth decides here; an overlay of another depth is refused later by check_inputs().
  if (inputs[0]->header()->bits_per_sample == 1) return CIP_OpPixels1Masked<OPBin>(manager_).engine(inputs, x, y);
  return CIP_OpPixels8xNBitsMasked<OPBin, DataType>(manager_).engine(inputs, x, y);
}

// These are the six integer types of the masked list; the 1-bit path ignores DataType.
template class CIP_OpPixelsMasked<CIP_PixelOperator::Overwrite, unsigned char>;
template class CIP_OpPixelsMasked<CIP_PixelOperator::Overwrite, unsigned short>;
template class CIP_OpPixelsMasked<CIP_PixelOperator::Overwrite, unsigned int>;
template class CIP_OpPixelsMasked<CIP_PixelOperator::Overwrite, signed char>;
template class CIP_OpPixelsMasked<CIP_PixelOperator::Overwrite, short>;
template class CIP_OpPixelsMasked<CIP_PixelOperator::Overwrite, int>;

}  // namespace cip
