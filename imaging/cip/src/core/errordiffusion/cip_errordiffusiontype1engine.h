// Kernel type 0 with the caller's 4 weights in 256ths.
#pragma once
#include "core/errordiffusion/cip_errordiffusionengine.h"

namespace cip {

// Differs from the built-in engine in taking its shares at run time, so they are kept in the
// object.
template <class T>
class CIP_ErrorDiffusionType1Engine : public CIP_ErrorDiffusionEngine {
 public:
  explicit CIP_ErrorDiffusionType1Engine(CIP_Manager* manager) : CIP_ErrorDiffusionEngine(manager) {}
  using CIP_ErrorDiffusionEngine::initiate;
  // Only this form loads the weights and allocates the lines, so process_line depends on it; the
  // inherited three-argument form just checks and records the input.
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                const CIP_Vector<unsigned char>& weights) override;
  bool terminate() override;
  bool process_line(const uint8_t* input, uint8_t* output) override;
};

extern template class CIP_ErrorDiffusionType1Engine<unsigned char>;
extern template class CIP_ErrorDiffusionType1Engine<unsigned short>;

}  // namespace cip
