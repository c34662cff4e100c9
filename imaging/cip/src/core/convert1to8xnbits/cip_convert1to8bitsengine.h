// Expands each input byte of a 1-bit line to 8 pixels of N samples of T
// through a table built once per engine.
#pragma once
#include "framework/container/cip_vector.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

class CIP_ColorType;

template <int N, class T>
class CIP_Convert1To8BitsEngine : public CIP_ProcessLineToLineEngine {
 public:
  explicit CIP_Convert1To8BitsEngine(CIP_Manager* manager)
      : CIP_ProcessLineToLineEngine(manager), color0_(manager), color1_(manager) {}
  using CIP_ProcessLineToLineEngine::initiate;
  bool terminate() override;
  bool process_line(const uint8_t* input, uint8_t* output) override;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        const CIP_ColorType* color_type, const CIP_Vector<unsigned int>& color0,
                        const CIP_Vector<unsigned int>& color1);

 protected:
  uint16_t bits_ = 8 * sizeof(T);
  CIP_Vector<unsigned int> color0_;
  CIP_Vector<unsigned int> color1_;
  T* table_ = nullptr;
  uint64_t partial_pixels_ = 0;
  uint64_t whole_bytes_ = 0;

 private:
  // The colour given, or gray (0 or the maximum) turned into the target type.
  bool take_color(const CIP_Vector<unsigned int>& given, unsigned int gray, const CIP_ColorType* target,
                  CIP_Vector<unsigned int>& out);
};

}  // namespace cip
