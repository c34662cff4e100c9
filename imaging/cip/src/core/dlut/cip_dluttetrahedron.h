#pragma once
#include "core/dlut/cip_dlut.h"

namespace cip {

class CIP_ColorType;

// Maps every pixel of n input channels (1 to 16) to m output channels through a
// grid of c points per input axis, by simplex (for n = 3 tetrahedral)
// interpolation. Inputs of 8 or 16 unsigned bits; the output keeps the depth.
class CIP_DLutTetrahedron : public CIP_DLut {
 public:
  explicit CIP_DLutTetrahedron(CIP_Manager* manager) : CIP_DLut(manager) {}
  // table: c^n × m entries of table_bits (8 or 16, host order). With
  // first_axis_slowest the first input channel varies slowest in the table,
  // else fastest; output channels always vary fastest. The table is copied.
  // color_type, when given, becomes the output's colour type.
  virtual CIP_Engine* engine(CIP_Engine* input, uint16_t table_bits, uint16_t output_channels, uint16_t grid_points,
                             bool first_axis_slowest, const void* table, const CIP_ColorType* color_type);
};

}  // namespace cip
