// Recognises and describes PNG files through libpng.
#pragma once
#include "framework/base/cip_formatinfo.h"
#include "framework/container/cip_countedptr.h"
#include "wrapper/png/source/cip_pnginfointernal.h"

namespace cip {

class CIP_PNGInfo : public CIP_FormatInfo {
 public:
  explicit CIP_PNGInfo(CIP_Manager* manager) : CIP_FormatInfo(manager) {}
  const char* format_name() const override { return "png"; }
  // True when recognised; libpng has then read up to the image data, and
  // the engine must read on from the same storage.
  bool load(CIP_InputStorage* storage) override;

  const CIP_CountedPtr<CIP_PNGInfoInternal>& internal() const { return internal_; }
  // The PNG colour type 0, 2, 3, 4 or 6; 7 before loading.
  int32_t color_type_code() const { return color_type_code_; }
  int32_t interlaced() const { return interlaced_; }
  double gamma() const { return gamma_; }
  bool has_gamma() const { return has_gama_ != 0; }
  bool has_phys() const { return has_phys_ != 0; }
  int32_t filter_method() const { return filter_method_; }
  const uint8_t* signature() const { return signature_; }
  // Chunk values, each meaningful when its flag is set.
  bool has_srgb() const { return chunks_.has_srgb != 0; }
  int32_t srgb_intent() const { return chunks_.srgb_intent; }
  bool has_iccp() const { return chunks_.has_iccp != 0; }
  const CIP_PNGProfile& profile() const { return chunks_.profile; }
  bool has_sbit() const { return chunks_.has_sbit != 0; }
  const CIP_PNGSignificantBits& significant_bits() const { return chunks_.sbit; }
  bool has_time() const { return chunks_.has_time != 0; }
  const CIP_PNGTime& time() const { return chunks_.time; }
  bool has_background() const { return chunks_.has_bkgd != 0; }
  const CIP_PNGBackground& background() const { return chunks_.background; }
  bool has_offset() const { return chunks_.has_offs != 0; }
  const CIP_PNGOffset& offset() const { return chunks_.offs; }
  bool has_scale() const { return chunks_.has_scal != 0; }
  const CIP_PNGScale& scale() const { return chunks_.scal; }

 private:
  void copy_png_info();

  CIP_CountedPtr<CIP_PNGInfoInternal> internal_;
  int32_t color_type_code_ = 7;
  int32_t interlaced_ = 0;
  int32_t filter_method_ = 0;
  double gamma_ = 0.0;
  CIP_PNGChunkValues chunks_;
  uint8_t signature_[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  uint8_t has_gama_ = 0;
  uint8_t has_phys_ = 0;
};

}  // namespace cip
