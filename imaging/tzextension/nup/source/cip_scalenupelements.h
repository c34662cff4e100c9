// The scaling step of N-up: splits the sheet into cells and gives every page
// its target size and centred placement inside its cell.
#pragma once
#include <cstdint>

#include "framework/container/cip_vector.h"

namespace cip {

class CIP_Manager;
class CIP_NupOption;
class CIP_NupElement;

struct CIP_ScaleNupElements {
  CIP_Manager* manager;
  uint64_t sheet_width;
  uint64_t sheet_height;
  uint64_t rows;
  uint64_t columns;
  uint64_t cell_count;
  uint64_t top_margin;
  uint64_t bottom_margin;
  uint64_t left_margin;
  uint64_t right_margin;
  uint64_t horizontal_gap;
  uint64_t vertical_gap;
  uint8_t common_factor;
  uint8_t snap;
  const CIP_Vector<double>* presets;

  // elements: one per cell, in cell order.
  bool scale(uint64_t width, uint64_t height, CIP_Vector<CIP_NupElement*>& elements, const CIP_NupOption& option);
  bool init(uint64_t width, uint64_t height, CIP_Vector<CIP_NupElement*>& elements, const CIP_NupOption& option);
};

}  // namespace cip
