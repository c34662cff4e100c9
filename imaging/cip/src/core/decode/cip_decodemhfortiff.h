#pragma once
#include "core/decode/cip_decodemh.h"

namespace cip {

// MH strips of a TIFF page: the page's flags (never uncompressed mode) and
// its strip layout.
class CIP_DecodeMHForTIFF : public CIP_DecodeMH {
 public:
  CIP_DecodeMHForTIFF(CIP_Manager* manager, const CIP_CCITTMHOption& option)
      : CIP_DecodeMH(manager), tiff_option_(manager, option) {}
  using CIP_DecodeMH::engine;
  // strip_byte_counts null or empty, or rows_per_strip 0: one coded stream.
  virtual CIP_Engine* engine(CIP_Engine* input, const CIP_Vector<unsigned int>* strip_byte_counts,
                             uint32_t rows_per_strip);

 private:
  CIP_DecodeMHOption tiff_option_;
};

}  // namespace cip
