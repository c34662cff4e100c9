// The format info of JPEG streams: reads the markers up to the first scan
// through the codec and keeps the codec context for the decode engine.
#pragma once
#include "core/jpeg/source/cip_jpeginfointernal.h"
#include "core/jpeg/source/cip_jpegtableinfo.h"
#include "core/jpeg/source/cip_jpegtypes.h"
#include "framework/base/cip_formatinfo.h"
#include "framework/container/cip_vector.h"

namespace cip {

class CIP_JPEGInfo : public CIP_FormatInfo {
 public:
  explicit CIP_JPEGInfo(CIP_Manager* manager)
      : CIP_FormatInfo(manager), table_info_(manager), segments_(manager) {}
  const char* format_name() const override { return "jpeg"; }
  using CIP_FormatInfo::load;
  // Reads the stream at the storage's position asking for colour (null: as
  // stored), with tables from table_info when the stream has none.
  virtual bool load(CIP_InputStorage* storage, const CIP_ColorType* colour, const CIP_JPEGTableInfo* table_info,
                    uint8_t resync_lines);
  bool update();

  bool is_lossless() const { return internal_ && internal_->is_lossless(); }
  bool is_progressive() const { return internal_ && internal_->is_progressive(); }
  bool is_multi_scan() const { return internal_ && internal_->is_multi_scan(); }
  // Sampling bytes (h << 4 | v) of the components packed in order.
  int32_t sampling_code() const;
  bool is_scalable() const;

  bool has_jfif() const { return jfif_; }
  bool has_exif() const { return exif_; }
  bool has_g3fax() const { return g3fax_; }
  bool has_adobe() const { return adobe_; }
  const CIP_Vector<CIP_JPEGTypes::APPSegment>& segments() const { return segments_; }
  const CIP_CountedPtr<CIP_JPEGInfoInternal>& internal() const { return internal_; }

 protected:
  bool load_format(CIP_InputStorage* storage) override { return load(storage, nullptr, nullptr, 0); }

 private:
  CIP_CountedPtr<CIP_JPEGInfoInternal> internal_;
  uint64_t saved_position_ = 0;
  CIP_JPEGTableInfo table_info_;
  bool jfif_ = false, exif_ = false, g3fax_ = false, adobe_ = false;
  CIP_Vector<CIP_JPEGTypes::APPSegment> segments_;
};

}  // namespace cip
