/*
 * Chooses the engine for the height pass from the sample type and size, after settling the cases
 * that need no interpolation. Encoding and palette are not tested here; the engine's initiate()
 * refuses those.
 */
#include "core/scale/source/cip_scaleheight2d.h"

#include "core/scale/source/cip_scaleheight2dengine.h"
#include "core/scale/source/cip_scalenn.h"
#include "framework/engine/cip_buildengine.h"

namespace cip {

CIP_Engine* CIP_ScaleHeight2D::engine(CIP_Engine* input, uint64_t height) {
  static const char* const kWhere = "CIP_ScaleHeight2D::engine()";
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere, 79);
    return nullptr;
  }
  // This comes before the format tests, so an unchanged height hands back input of any format.
  if (height == header->height) return input;
  // One source pixel (line) has no neighbours to interpolate with.
  if (header->height == 1) return CIP_ScaleNN(manager_).engine(input, header->width, height);
  const CIP_DataType* type = header->data_type();
  const uint16_t bits = header->bits_per_sample;
  // line only tells the refusals apart in the report: 108 is an unsigned type of another size, 120
  // a signed one, 125 any other data type.
  int line = 125;
  if (type == CIP_DataType_u_integer::instance()) {
    if (bits == 8) return build_engine<CIP_ScaleHeight2DEngine<unsigned char, CIP_FixedRealImpl<int, 12>>>(input, height);
    if (bits == 16)
      return build_engine<CIP_ScaleHeight2DEngine<unsigned short, CIP_FixedRealImpl<int, 12>>>(input, height);
    line = 108;
  } else if (type == CIP_DataType_s_integer::instance()) {
    if (bits == 8) return build_engine<CIP_ScaleHeight2DEngine<char, CIP_FixedRealImpl<int, 12>>>(input, height);
    if (bits == 16) return build_engine<CIP_ScaleHeight2DEngine<short, CIP_FixedRealImpl<int, 12>>>(input, height);
    line = 120;
  }
  CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere, line);
  return nullptr;
}

}  // namespace cip
