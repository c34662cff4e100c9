#pragma once
#include "core/decode/cip_decodemrtotzrle.h"

namespace cip {

// MR strips of a TIFF page to tz_rle lines: the page's flags (never
// uncompressed mode) and its strip layout.
class CIP_DecodeMRToTZRLEForTIFF : public CIP_DecodeMRToTZRLE {
 public:
  CIP_DecodeMRToTZRLEForTIFF(CIP_Manager* manager, const CIP_CCITTMROption& option)
      : CIP_DecodeMRToTZRLE(manager), tiff_option_(manager, option) {}
  using CIP_DecodeMRToTZRLE::engine;
  // strip_byte_counts null or empty, or rows_per_strip 0: one coded stream.
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_Vector<unsigned int>* strip_byte_counts,
                             uint32_t rows_per_strip);

 private:
  CIP_DecodeMROption tiff_option_;
};

}  // namespace cip
