// Kernel type 2 with the built-in shares 8, 1, 1, 2 and 4 of 16.
#pragma once
#include "core/errordiffusion/cip_errordiffusionengine.h"

namespace cip {

// The shares add up to 16, so apart from rounding the whole error is passed on.
template <class T>
class CIP_ErrorDiffusionConstType3Engine : public CIP_ErrorDiffusionEngine {
 public:
  explicit CIP_ErrorDiffusionConstType3Engine(CIP_Manager* manager) : CIP_ErrorDiffusionEngine(manager) {}
  using CIP_ErrorDiffusionEngine::initiate;
  // Hides the base form of the same signature; the using line keeps the other initiate overloads
  // callable.
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool terminate() override;
  bool process_line(const uint8_t* input, uint8_t* output) override;
};

// Stops each including source from instantiating the template again.
extern template class CIP_ErrorDiffusionConstType3Engine<unsigned char>;
extern template class CIP_ErrorDiffusionConstType3Engine<unsigned short>;

}  // namespace cip
