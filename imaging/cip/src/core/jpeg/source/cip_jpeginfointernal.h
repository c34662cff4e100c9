// The codec context that read a JPEG stream's header; the decode engine goes
// on decoding from it.
#pragma once
#include "core/jpeg/jcodec.h"
#include "core/jpeg/source/cip_jpegtableinfointernal.h"
#include "framework/container/cip_countedptr.h"

namespace cip {

class CIP_ColorType;
class CIP_InputStorage;

// Owns its context and codec registration, shares the tables and borrows the storage. The
// accessors may be used only after initiate() has returned true and before terminate(): they hand
// context_ to the codec without a null test, and components() dereferences it directly.
class CIP_JPEGInfoInternal : public CIP_Object {
 public:
  using Tables = CIP_CountedPtr<CIP_JPEGTableInfoInternal>;

  explicit CIP_JPEGInfoInternal(CIP_Manager* manager) : CIP_Object(manager) {}
  ~CIP_JPEGInfoInternal() override;
  bool terminate() override;
  // Call terminate() before a second initiate(): a new read overwrites context_ without destroying
  // it.
  bool initiate(CIP_InputStorage* storage, const CIP_ColorType* colour, Tables tables, uint8_t resync_lines);
  bool get_jpeginfo(CIP_InputStorage* storage, const CIP_ColorType* colour, uint8_t resync_lines);
  void report_status(jcodec_status status, const char* method) const;

  uint16_t width() const { return jcodec_width(context_); }
  uint16_t height() const { return jcodec_height(context_); }
  int32_t sample_bits() const { return jcodec_sample_bits(context_); }
  int32_t components() const { return static_cast<int32_t>(context_->component_count); }
  int32_t color_code() const { return jcodec_output_colour(context_); }
  int32_t sampling_code() const { return jcodec_sampling_code(context_); }
  int64_t app_segment_count() const { return jcodec_app_segment_count(context_); }
  // The segment belongs to the context, so the pointer must not be used after terminate().
  const jcodec_app_segment* app_segment(int64_t index) const { return jcodec_app_segment_at(context_, index); }
  bool is_lossless() const { return jcodec_is_lossless(context_); }
  bool is_progressive() const { return jcodec_is_progressive(context_); }
  bool is_multi_scan() const { return jcodec_is_multi_scan(context_); }
  int32_t density_unit() const { return jcodec_density_unit(context_); }
  int32_t x_density() const { return jcodec_x_density(context_); }
  int32_t y_density() const { return jcodec_y_density(context_); }
  bool has_jfif_segment() const;
  bool has_exif_segment() const;
  bool has_g3fax_segment() const;
  bool has_adobe_segment() const;

  // Goes on from the header read on the same context, so nothing may move the storage in between.
  jcodec_status start_decompress() { return jcodec_start_decode(context_); }
  jcodec_status read_line(void* line) { return jcodec_read_line(context_, line); }
  jcodec_context* context() const { return context_; }

 private:
  jcodec_context* context_ = nullptr;
  CIP_InputStorage* storage_ = nullptr;
  // Keeps the tables' context alive while context_ may still use it.
  Tables tables_;
  // Keeps a repeated terminate() from unregistering twice.
  bool registered_ = false;
};

}  // namespace cip
