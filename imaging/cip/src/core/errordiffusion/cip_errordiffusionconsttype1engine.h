// Kernel type 0 with the built-in shares 7, 3 and 5 of 16 and the remainder.
#pragma once
#include "core/errordiffusion/cip_errordiffusionengine.h"

namespace cip {

// The member functions are defined outside this header, so T can only be one of the two types
// instantiated there.
template <class T>
class CIP_ErrorDiffusionConstType1Engine : public CIP_ErrorDiffusionEngine {
 public:
  explicit CIP_ErrorDiffusionConstType1Engine(CIP_Manager* manager) : CIP_ErrorDiffusionEngine(manager) {}
  using CIP_ErrorDiffusionEngine::initiate;
  // Has to succeed before process_line runs, which relies on the lines and table it allocates.
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  // Gives back the error lines and the table before the base class ends its own work.
  bool terminate() override;
  bool process_line(const uint8_t* input, uint8_t* output) override;
};

extern template class CIP_ErrorDiffusionConstType1Engine<unsigned char>;
extern template class CIP_ErrorDiffusionConstType1Engine<unsigned short>;

}  // namespace cip
