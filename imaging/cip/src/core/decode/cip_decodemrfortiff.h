#pragma once
#include "core/decode/cip_decodemr.h"

namespace cip {

// MR strips of a TIFF page: the page's flags (never uncompressed mode) and
// its strip layout.
class CIP_DecodeMRForTIFF : public CIP_DecodeMR {
 public:
  CIP_DecodeMRForTIFF(CIP_Manager* manager, const CIP_CCITTMROption& option)
      : CIP_DecodeMR(manager), tiff_option_(manager, option) {}
  using CIP_DecodeMR::engine;
  // strip_byte_counts null or empty, or rows_per_strip 0: one coded stream.
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_Vector<unsigned int>* strip_byte_counts,
                             uint32_t rows_per_strip);

 private:
  CIP_DecodeMROption tiff_option_;
};

}  // namespace cip
