/*
 * Lets a writer option carry attributes copied from a read page instead of computed ones.
 * attributes_given makes the choice: when true, set_attributes() leaves the attributes alone and
 * encode_type() asks them rather than the encoder.
 */
#include "core/tiff/cip_writetiffcodeoption.h"

#include "core/tiff/cip_tiffinfo.h"

namespace cip {

CIP_WriteTIFFCodeOption::CIP_WriteTIFFCodeOption(CIP_Manager* manager)
    : CIP_WriteTIFFOption(manager, 0, 0, nullptr, 1), attributes_given(false) {}

CIP_WriteTIFFCodeOption::CIP_WriteTIFFCodeOption(CIP_Manager* manager, const CIP_TIFFInfo& info)
    : CIP_WriteTIFFOption(manager, 0, 0, nullptr, 1), attributes_given(true) {
  byte_order = info.endian_type() == CIP_TIFFImageFileHeader::little_endian ? 1 : 0;
  copy_from(info);
}

CIP_WriteTIFFCodeOption& CIP_WriteTIFFCodeOption::operator=(const CIP_WriteTIFFCodeOption& other) {
  // A list that came out short is not noticed here, so callers follow up with assign_attributes().
  CIP_WriteTIFFOption::operator=(other);
  attributes_given = other.attributes_given;
  return *this;
}

bool CIP_WriteTIFFCodeOption::set_attributes(const CIP_Header& header) {
  if (attributes_given) return true;
  return CIP_WriteTIFFOption::set_attributes(header);
}

const CIP_EncodeType* CIP_WriteTIFFCodeOption::encode_type() const {
  if (attributes_given) return CIP_TIFFAttributes::encode_type();
  return CIP_WriteTIFFOption::encode_type();
}

}  // namespace cip
