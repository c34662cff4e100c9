// The option of the TIFF code writer: a writer option whose attributes may be
// given as they stand (copying the coded strips of a read page).
#pragma once
#include "core/tiff/cip_writetiffoption.h"

namespace cip {

class CIP_TIFFInfo;

class CIP_WriteTIFFCodeOption : public CIP_WriteTIFFOption {
 public:
  // Resolutions 0, no encoder, byte order 1, attributes not given.
  explicit CIP_WriteTIFFCodeOption(CIP_Manager* manager);
  // The page's byte order and all its attributes, given.
  CIP_WriteTIFFCodeOption(CIP_Manager* manager, const CIP_TIFFInfo& info);
  CIP_WriteTIFFCodeOption(const CIP_WriteTIFFCodeOption& other) = default;
  CIP_WriteTIFFCodeOption& operator=(const CIP_WriteTIFFCodeOption& other);

  bool set_attributes(const CIP_Header& header) override;
  const CIP_EncodeType* encode_type() const override;

  bool attributes_given;
};

}  // namespace cip
