#pragma once
#include "core/decode/cip_decodemmrtotzrle.h"

namespace cip {

// MMR strips of a TIFF page to tz_rle lines: the page's flags (never
// uncompressed mode) and its strip layout.
class CIP_DecodeMMRToTZRLEForTIFF : public CIP_DecodeMMRToTZRLE {
 public:
  CIP_DecodeMMRToTZRLEForTIFF(CIP_Manager* manager, const CIP_CCITTMMROption& option)
      : CIP_DecodeMMRToTZRLE(manager), tiff_option_(manager, option) {}
  using CIP_DecodeMMRToTZRLE::engine;
  // strip_byte_counts null or empty, or rows_per_strip 0: one coded stream.
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_Vector<unsigned int>* strip_byte_counts,
                             uint32_t rows_per_strip);

 private:
  CIP_DecodeMMROption tiff_option_;
};

}  // namespace cip
