#pragma once
#include "core/decode/cip_decodemhtotzrle.h"

namespace cip {

// MH strips of a TIFF page to tz_rle lines: the page's flags (never
// uncompressed mode) and its strip layout.
class CIP_DecodeMHToTZRLEForTIFF : public CIP_DecodeMHToTZRLE {
 public:
  CIP_DecodeMHToTZRLEForTIFF(CIP_Manager* manager, const CIP_CCITTMHOption& option)
      : CIP_DecodeMHToTZRLE(manager), tiff_option_(manager, option) {}
  using CIP_DecodeMHToTZRLE::engine;
  // strip_byte_counts null or empty, or rows_per_strip 0: one coded stream.
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_Vector<unsigned int>* strip_byte_counts,
                             uint32_t rows_per_strip);

 private:
  CIP_DecodeMHOption tiff_option_;
};

}  // namespace cip
