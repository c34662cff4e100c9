// The parameters of the TIFF writer: resolution, encoder, byte order, the
// old- or new-style JPEG choice, and further tag values for the page.
#pragma once
#include "core/tiff/cip_tiffattributes.h"
#include "framework/base/cip_root.h"

namespace cip {

class CIP_Encode;

class CIP_WriteTIFFOption : public CIP_Utility, public CIP_TIFFAttributes {
 public:
  // XResolution and YResolution become x_resolution/1 and y_resolution/1;
  // byte_order 1 writes "II", anything else "MM".
  CIP_WriteTIFFOption(CIP_Manager* manager, uint32_t x_resolution, uint32_t y_resolution,
                      CIP_Encode* encoder = nullptr, uint32_t byte_order = 1);
  CIP_WriteTIFFOption(const CIP_WriteTIFFOption& other) = default;
  CIP_WriteTIFFOption& operator=(const CIP_WriteTIFFOption& other);
  ~CIP_WriteTIFFOption() override = default;

  // Fills the page's attributes from the image header and the encoder.
  virtual bool set_attributes(const CIP_Header& header);
  // The encode type the written data will have: the encoder's, else raw.
  virtual const CIP_EncodeType* encode_type() const;

  // jpeg_compression follows the attributes' Compression (6, else 7), then
  // the attributes are assigned.
  bool copy_from(const CIP_TIFFAttributes& attributes);

  // Assigns the attributes part; false (without report) when a list could not
  // be copied.
  bool assign_attributes(const CIP_TIFFAttributes& attributes);

  uint32_t byte_order;
  CIP_Encode* encoder;
  uint32_t jpeg_compression;

 protected:
  using CIP_Utility::manager_;
  bool attributes_from_header(const CIP_Header& header);
  bool attributes_from_option();
  void attributes_default();
  bool palette2colormap(const CIP_Header::CIP_Palette& palette, uint16_t bits);
};

}  // namespace cip
