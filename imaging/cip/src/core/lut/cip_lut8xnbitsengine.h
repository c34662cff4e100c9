// Line engine that replaces every sample by the table element it indexes.
#pragma once
#include <cstring>

#include "core/lut/cip_lutdata.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/engine/cip_processengine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// In: input sample type (8 or 16 bits, signed or not); Out: table element type.
template <class In, class Out>
class CIP_Lut8xNbitsEngine : public CIP_ProcessLineToLineWSEngine {
 public:
  explicit CIP_Lut8xNbitsEngine(CIP_Manager* manager) : CIP_ProcessLineToLineWSEngine(manager) {}
  using CIP_ProcessLineToLineWSEngine::initiate;
  bool terminate() override;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        const CIP_LutData* lut, const CIP_ColorType* color_type);

 protected:
  uint32_t entries_ = 0;
  uint64_t width_ = 0;
  uint16_t samples_ = 0;
  Out* table_ = nullptr;
  // One biased pointer per sample of a pixel, so a signed sample indexes directly.
  const Out** channels_ = nullptr;
  // Position in a table of the element for sample value 0, which is 0 for unsigned input. A class
  // for signed input has to set it before calling this initiate, which builds it into channels_.
  uint32_t bias_ = 0;
};

// Checks the record against the header, then prepares what process_line uses without further
// checks. A failure part way can leave one array allocated; terminate frees whichever exists.
template <class In, class Out>
bool CIP_Lut8xNbitsEngine<In, Out>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                             CIP_DstBuffer* dst_buffer, const CIP_LutData* lut,
                                             const CIP_ColorType* color_type) {
  static constexpr const char* kWhere = "CIP_Lut8xNbitsEngine::initiate()";
  if (!CIP_ProcessLineToLineEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (src_header->bits_per_sample != sizeof(In) * 8 || !src_header->palette().empty()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, kWhere);
    return false;
  }
  const uint16_t samples = src_header->samples_per_pixel;
  // The table() test turns away the wholly empty record, which is_valid accepts. entries must
  // cover every value of In, 256 for 8 bits or 65536 for 16, because process_line indexes without
  // a range check.
  if (!lut || !lut->table() || !lut->is_valid() || (lut->channels != 1 && lut->channels != samples) ||
      lut->bits != sizeof(Out) * 8 || lut->entries != (1u << (sizeof(In) * 8))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
    return false;
  }
  if (color_type) {
    // A shared table of one channel says nothing about the pixel's channel count, so only
    // per-channel tables are checked here.
    if (lut->channels > 1 && !color_type->check_channels(lut->channels)) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, kWhere);
      return false;
    }
    if (!header_.color_type(color_type)) return false;
  }
  header_.bits_per_sample = lut->bits;
  if (!header_.data_type(lut->data_type)) return false;
  entries_ = lut->entries;
  width_ = header_.width;
  samples_ = samples;
  const uint64_t table_bytes = lut->table_bytes();
  table_ = static_cast<Out*>(manager_->allocate(table_bytes));
  if (!table_) return false;
  channels_ = static_cast<const Out**>(manager_->callocate(sizeof(const Out*) * samples));
  if (!channels_) return false;
  memcpy(table_, lut->table(), table_bytes);
  for (uint16_t i = 0; i < samples; ++i) {
    const uint64_t k = lut->channels == 1 ? 0 : i;
    // Signed 8-bit samples with three channels: bias_ 128 puts channel 1 at element 128 + 256 =
    // 384, so -128 reads element 256 and 127 reads 511. A shared table gives every channel the
    // same pointer.
    channels_[i] = table_ + bias_ + k * entries_;
  }
  return dst_buffer->block_bytes(header_.line_bytes());
}

// Walks the line once per channel, stepping over whole pixels, so each pass stays with one table.
// With three 8-bit samples, channel 1 reads bytes 1, 4, 7 and so on.
template <class In, class Out>
bool CIP_Lut8xNbitsEngine<In, Out>::process_line(const uint8_t* input, uint8_t* output) {
  // Lines may sit at any byte offset, so samples are moved with memcpy.
  for (uint16_t i = 0; i < samples_; ++i) {
    const Out* table = channels_[i];
    const uint8_t* in = input + sizeof(In) * i;
    uint8_t* out = output + sizeof(Out) * i;
    for (uint64_t x = 0; x < width_; ++x) {
      In sample;
      memcpy(&sample, in, sizeof(In));
      // The sample keeps the sign of In, so a negative value steps back from the biased pointer
      // into the table's lower half.
      memcpy(out, table + sample, sizeof(Out));
      in += sizeof(In) * samples_;
      out += sizeof(Out) * samples_;
    }
  }
  return true;
}

// Clearing both pointers lets a repeated call pass over them instead of freeing them twice.
template <class In, class Out>
bool CIP_Lut8xNbitsEngine<In, Out>::terminate() {
  if (table_) manager_->deallocate(table_);
  if (channels_) manager_->deallocate(const_cast<Out**>(channels_));
  table_ = nullptr;
  channels_ = nullptr;
  return CIP_ProcessEngine::terminate();
}

// Creates and initiates the instance of Engine<In, Out> whose Out the record's
// element width and data type choose; null when it cannot be made or refuses.
template <template <class, class> class Engine, class In>
CIP_Engine* cip_create_lut_engine(CIP_Manager* manager, const CIP_Header* header, CIP_SrcBuffer* src,
                                  CIP_DstBuffer* dst, const CIP_LutData* lut, const CIP_ColorType* color_type) {
  const CIP_DataType* type = lut ? lut->data_type : nullptr;
  const bool u = type == CIP_DataType_u_integer::instance();
  // A null record gives 0 and goes to the default case, where the double instance's initiate is
  // left to refuse it.
  switch (lut ? lut->bits : 0) {
    case 8:
      if (u) return manager->create_initiated<Engine<In, uint8_t>>(header, src, dst, lut, color_type);
      return manager->create_initiated<Engine<In, int8_t>>(header, src, dst, lut, color_type);
    case 16:
      if (u) return manager->create_initiated<Engine<In, uint16_t>>(header, src, dst, lut, color_type);
      return manager->create_initiated<Engine<In, int16_t>>(header, src, dst, lut, color_type);
    case 32:
      if (u) return manager->create_initiated<Engine<In, uint32_t>>(header, src, dst, lut, color_type);
      if (type == CIP_DataType_s_integer::instance())
        return manager->create_initiated<Engine<In, int32_t>>(header, src, dst, lut, color_type);
      return manager->create_initiated<Engine<In, float>>(header, src, dst, lut, color_type);
    // Takes 64-bit elements and every odd width: a record of 12 bits arrives here and initiate
    // refuses it, since 12 is not sizeof(double) * 8.
    default:
      return manager->create_initiated<Engine<In, double>>(header, src, dst, lut, color_type);
  }
}

}  // namespace cip
