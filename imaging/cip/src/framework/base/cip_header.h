// The attributes of an image: size, sample layout, types and palette.
#pragma once
#include "framework/base/cip_colortype.h"
#include "framework/base/cip_datatype.h"
#include "framework/base/cip_encodetype.h"
#include "framework/base/cip_root.h"

namespace cip {

class CIP_Header : public CIP_Utility {
 public:
  class CIP_Palette : public CIP_Utility {
   public:
    explicit CIP_Palette(CIP_Manager* manager) : CIP_Utility(manager) {}
    CIP_Palette(const CIP_Palette&) = delete;
    ~CIP_Palette() override;

    // Sets the table; byte_count must be bits * channels * entries / 8, and 0
    // exactly when table is null.
    bool value(const uint8_t* table, uint64_t byte_count);
    bool empty() const { return bits == 0 && channels == 0 && entries == 0 && !table_; }
    bool is_valid() const;
    bool operator=(const CIP_Palette& other);
    bool operator!=(const CIP_Palette& other) const;
    bool operator==(const CIP_Palette& other) const { return !(*this != other); }
    const uint8_t* table() const { return table_; }
    uint64_t table_bytes() const { return static_cast<uint64_t>(bits) * channels * entries / 8; }

    uint16_t bits = 0;
    uint16_t channels = 0;
    uint32_t entries = 0;

   private:
    uint8_t* table_ = nullptr;
  };

  explicit CIP_Header(CIP_Manager* manager) : CIP_Utility(manager), palette_(manager) {}
  CIP_Header(const CIP_Header&) = delete;

  bool is_valid() const;

  const CIP_DataType* data_type() const { return data_type_; }
  const CIP_EncodeType* encode_type() const { return encode_type_; }
  const CIP_ColorType* color_type() const { return color_type_; }
  bool data_type(const CIP_DataType* type);
  bool encode_type(const CIP_EncodeType* type);
  bool color_type(const CIP_ColorType* type);

  const CIP_Palette& palette() const { return palette_; }
  CIP_Palette& palette() { return palette_; }
  bool palette(const CIP_Palette& other) { return palette_ = other; }

  bool operator=(const CIP_Header& other);
  bool operator!=(const CIP_Header& other) const;
  bool operator==(const CIP_Header& other) const { return !(*this != other); }

  bool is_raw() const { return encode_type_ == CIP_EncodeType_raw::instance(); }
  // Bytes of one uncoded line, (samples * bits * width + 7) / 8; 0 on overflow.
  uint64_t line_bytes() const;
  // Bytes of an uncoded plane, line bytes * height; 0 on overflow.
  uint64_t plane_bytes() const;

  uint64_t width = 0;
  uint64_t height = 0;
  uint16_t bits_per_sample = 0;
  uint16_t samples_per_pixel = 0;

 private:
  const CIP_DataType* data_type_ = CIP_DataType_u_integer::instance();
  const CIP_EncodeType* encode_type_ = CIP_EncodeType_raw::instance();
  const CIP_ColorType* color_type_ = CIP_ColorType_none::instance();
  CIP_Palette palette_;
};

// Resolution with its unit: 1 inch, 2 millimetre, 3 centimetre, 4 metre, 0 none.
class CIP_ResolutionInfo {
 public:
  CIP_ResolutionInfo(double x = 0.0, double y = 0.0, int32_t unit = 0) : x_(x), y_(y), unit_(unit) {}
  virtual ~CIP_ResolutionInfo() = default;
  void set(double x, double y, int32_t unit) {
    x_ = x;
    y_ = y;
    unit_ = unit;
  }
  // Dots per asked unit; 300 dpi stands in for an unknown resolution.
  double x_resolution(int32_t unit) const { return convert(x_, unit); }
  double y_resolution(int32_t unit) const { return convert(y_, unit); }
  double x() const { return x_; }
  double y() const { return y_; }
  int32_t unit() const { return unit_; }

  static double factor(int32_t from, int32_t to);

 private:
  double convert(double value, int32_t unit) const;
  double x_;
  double y_;
  int32_t unit_;
};

}  // namespace cip
