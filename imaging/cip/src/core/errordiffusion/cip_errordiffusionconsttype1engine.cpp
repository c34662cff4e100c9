/*
 * Halftones 8- or 16-bit lines with the built-in type 0 shares. initiate sets up the error lines
 * and, for 8-bit samples, the share table that process_line then uses. Lines must arrive in order,
 * because each adds in the errors left by the one before.
 */
#include "core/errordiffusion/cip_errordiffusionconsttype1engine.h"

#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// Slot 0 is overwritten by the remainder: an error of 100 gives 44, 19 and 31 for weights 7, 3 and
// 5, which leaves 6 for slot 0.
constexpr CIP_ErrorDiffusionWeights<4, 16> kType1Weights = {{0, 5, 3, 7}};

}  // namespace

template <class T>
bool CIP_ErrorDiffusionConstType1Engine<T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                                     CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ErrorDiffusionConstType1Engine::initiate()");
    return false;
  }
  if (!CIP_ErrorDiffusionEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (!sample_bits_are(8 * sizeof(T))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ErrorDiffusionEngine::initiate()");
    return false;
  }
  // Type 0 reaches one line down and one pixel to each side, hence two lines with margin 1.
  if (!allocate_lines(2, 1)) return false;
  return make_table<T, true>(kType1Weights);
}

template <class T>
bool CIP_ErrorDiffusionConstType1Engine<T>::terminate() {
  free_lines();
  return CIP_ProcessEngine::terminate();
}

template <class T>
bool CIP_ErrorDiffusionConstType1Engine<T>::process_line(const uint8_t* input, uint8_t* output) {
  diffuse<T, true>(kType1Weights, [&](const auto& rows) { diffuse_type0<T>(input, output, width_, current_, next_, rows); });
  rotate_lines();
  return true;
}

template class CIP_ErrorDiffusionConstType1Engine<unsigned char>;
template class CIP_ErrorDiffusionConstType1Engine<unsigned short>;

}  // namespace cip
