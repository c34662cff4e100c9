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

// The ancillary chunks the reader passes on, each value meaningful when its
// flag is set.
struct CIP_PNGChunkValues {
  int32_t srgb_intent = 4;
  CIP_PNGProfile profile;
  CIP_PNGSignificantBits sbit;
  CIP_PNGTime time;
  CIP_PNGBackground background;
  CIP_PNGOffset offs;
  CIP_PNGScale scal;
  uint8_t has_srgb = 0;
  uint8_t has_iccp = 0;
  uint8_t has_sbit = 0;
  uint8_t has_time = 0;
  uint8_t has_bkgd = 0;
  uint8_t has_offs = 0;
  uint8_t has_scal = 0;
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
  bool has_gamma() const { return has_gama_ != 0; }
  double gamma() const { return gamma_; }
  const CIP_PNGChunkValues& chunks() const { return chunks_; }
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
  CIP_PNGChunkValues chunks_;
  uint8_t has_gama_ = 0;
  uint8_t has_phys_ = 0;
  uint8_t has_trns_ = 0;
  char message_[256] = {};
};

}  // namespace cip
