// The libpng front of the PNG reader: libpng's structures over an input
// storage, the header chunks, the output transforms and row decoding.
#pragma once
#include "framework/base/cip_header.h"

struct png_struct_def;
struct png_info_def;

namespace cip {

class CIP_InputStorage;

// Chunk values of a PNG file as libpng reports them; unit codes folded as
// the info keeps them.
struct CIP_PNGProfile {
  const char* name = nullptr;   // points into libpng's info structure
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  int32_t compression = 0;
};
struct CIP_PNGSignificantBits {
  uint32_t red = 0, green = 0, blue = 0, gray = 0, alpha = 0;
};
struct CIP_PNGTime {
  uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
struct CIP_PNGBackground {
  uint16_t index = 0, red = 0, green = 0, blue = 0, gray = 0;
};
struct CIP_PNGOffset {
  int32_t x = 0, y = 0;
  int32_t unit = 2;  // 0 pixel, 1 micrometre, 2 other
};
struct CIP_PNGScale {
  double width = 0.0, height = 0.0;
  int32_t unit = 3;  // 0, 1 metre, 2 radian, 3 other
};

class CIP_PNGInfoInternal : public CIP_Object {
 public:
  explicit CIP_PNGInfoInternal(CIP_Manager* manager) : CIP_Object(manager), palette_(manager) {}
  ~CIP_PNGInfoInternal() override;
  bool terminate() override;
  // Creates libpng's structures and reads the chunks up to the image data.
  bool initiate(CIP_InputStorage* storage);
  // Alpha composited over bKGD or dropped; 16-bit samples least significant byte first.
  bool set_output_transforms();
  bool decode_process(uint8_t* row);
  bool decode_process_interlace(uint8_t* image);
  bool decode_end();

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint8_t channels() const { return channels_; }
  uint8_t bit_depth() const { return bit_depth_; }
  const CIP_ColorType* color_type() const { return color_type_; }
  const CIP_Header::CIP_Palette& palette() const { return palette_; }
  uint8_t interlace_method() const { return interlace_; }
  uint8_t filter_method() const { return filter_; }
  uint8_t png_color_type() const { return png_color_type_; }
  const uint8_t* signature() const { return signature_; }
  bool has_phys() const { return has_phys_ != 0; }
  uint32_t phys_x() const { return phys_x_; }
  uint32_t phys_y() const { return phys_y_; }
  int32_t phys_unit() const { return phys_unit_; }
  bool has_bkgd() const { return has_bkgd_ != 0; }
  bool has_gamma() const { return has_gama_ != 0; }
  double gamma() const { return gamma_; }
  bool has_srgb() const { return has_srgb_ != 0; }
  int32_t srgb_intent() const { return srgb_intent_; }
  bool has_iccp() const { return has_iccp_ != 0; }
  const CIP_PNGProfile& profile() const { return profile_; }
  bool has_sbit() const { return has_sbit_ != 0; }
  const CIP_PNGSignificantBits& significant_bits() const { return sbit_; }
  bool has_time() const { return has_time_ != 0; }
  const CIP_PNGTime& time() const { return time_; }
  const CIP_PNGBackground& background() const { return background_; }
  bool has_offset() const { return has_offs_ != 0; }
  const CIP_PNGOffset& offset() const { return offs_; }
  bool has_scale() const { return has_scal_ != 0; }
  const CIP_PNGScale& scale() const { return scal_; }
  // The last libpng error text.
  const char* message() const { return message_; }

 private:
  bool read_png_values();
  bool get_png_info();
  void read_chunk_values();
  uint64_t line_bytes() const;

  png_struct_def* png_ = nullptr;
  png_info_def* info_ = nullptr;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint8_t channels_ = 0;
  uint8_t bit_depth_ = 0;
  const CIP_ColorType* color_type_ = CIP_ColorType_none::instance();
  CIP_Header::CIP_Palette palette_;
  uint8_t interlace_ = 0;
  uint8_t filter_ = 0;
  uint8_t compression_ = 0;
  uint8_t png_color_type_ = 0;
  uint8_t signature_[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  double gamma_ = 0.0;
  uint32_t phys_x_ = 0;
  uint32_t phys_y_ = 0;
  int32_t phys_unit_ = 2;
  int32_t srgb_intent_ = 4;
  CIP_PNGProfile profile_;
  CIP_PNGSignificantBits sbit_;
  CIP_PNGTime time_;
  CIP_PNGBackground background_;
  CIP_PNGOffset offs_;
  CIP_PNGScale scal_;
  uint8_t has_gama_ = 0;
  uint8_t has_srgb_ = 0;
  uint8_t has_iccp_ = 0;
  uint8_t has_sbit_ = 0;
  uint8_t has_time_ = 0;
  uint8_t has_offs_ = 0;
  uint8_t has_scal_ = 0;
  uint8_t has_phys_ = 0;
  uint8_t has_bkgd_ = 0;
  uint8_t has_trns_ = 0;
  char message_[256] = {};
};

}  // namespace cip
