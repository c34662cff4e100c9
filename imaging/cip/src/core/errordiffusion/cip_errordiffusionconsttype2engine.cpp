/*
 * Halftones 8- or 16-bit lines with the built-in type 1 shares, which spread an error over the
 * current line and the two below it. initiate allocates what process_line uses, and lines must
 * come in order because errors carry over in the three rotating lines.
 */
#include "core/errordiffusion/cip_errordiffusionconsttype2engine.h"

#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

// The weights add up to 48, but no remainder is taken: an error of 100 gives shares of 2, 6, 10
// and 15 for weights 1, 3, 5 and 7, 98 in all, and the other 2 are dropped.
constexpr CIP_ErrorDiffusionWeights<12, 48> kType2Weights = {{1, 3, 5, 3, 1, 3, 5, 7, 5, 3, 5, 7}};

}  // namespace

template <class T>
bool CIP_ErrorDiffusionConstType2Engine<T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                                     CIP_DstBuffer* dst_buffer) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ErrorDiffusionConstType2Engine::initiate()");
    return false;
  }
  if (!CIP_ErrorDiffusionEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (!sample_bits_are(8 * sizeof(T))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ErrorDiffusionEngine::initiate()");
    return false;
  }
  // Three lines because type 1 writes two lines ahead, with margin 2 for dx -2 to +2.
  if (!allocate_lines(3, 2)) return false;
  return make_table<T, false>(kType2Weights);
}

template <class T>
bool CIP_ErrorDiffusionConstType2Engine<T>::terminate() {
  free_lines();
  return CIP_ProcessEngine::terminate();
}

template <class T>
bool CIP_ErrorDiffusionConstType2Engine<T>::process_line(const uint8_t* input, uint8_t* output) {
  diffuse<T, false>(kType2Weights,
                    [&](const auto& rows) { diffuse_type1<T>(input, output, width_, current_, next_, after_, rows); });
  rotate_lines();
  return true;
}

template class CIP_ErrorDiffusionConstType2Engine<unsigned char>;
template class CIP_ErrorDiffusionConstType2Engine<unsigned short>;

}  // namespace cip
