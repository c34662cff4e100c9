/*
 * Halftones lines with type 0 and the caller's weights. initiate stores the weights in k_ and
 * builds the 8-bit table from them, and process_line sets up the same weights again for every
 * line, so k_ must not change in between.
 */
#include "core/errordiffusion/cip_errordiffusiontype1engine.h"

#include "framework/manager/cip_manager.h"

namespace cip {

template <class T>
bool CIP_ErrorDiffusionType1Engine<T>::initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer,
                                                CIP_DstBuffer* dst_buffer, const CIP_Vector<unsigned char>& weights) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_ErrorDiffusionType1Engine::initiate()");
    return false;
  }
  if (!CIP_ErrorDiffusionEngine::initiate(src_header, src_buffer, dst_buffer)) return false;
  if (!sample_bits_are(8 * sizeof(T))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ErrorDiffusionEngine::initiate()");
    return false;
  }
  // Comes before make_table, which needs k_ filled.
  if (!take_weights(weights, 4, "CIP_ErrorDiffusionType1Engine::initiate()")) return false;
  if (!allocate_lines(2, 1)) return false;
  // In 256ths, weight 112 equals 7/16: an error of 100 gives (11200 + 128) / 256 = 44.
  CIP_ErrorDiffusionWeights<4, 256> w;
  for (int i = 0; i < 4; ++i) w.k[i] = k_[i];
  return make_table<T, true>(w);
}

template <class T>
bool CIP_ErrorDiffusionType1Engine<T>::terminate() {
  free_lines();
  return CIP_ProcessEngine::terminate();
}

template <class T>
bool CIP_ErrorDiffusionType1Engine<T>::process_line(const uint8_t* input, uint8_t* output) {
  CIP_ErrorDiffusionWeights<4, 256> w;
  // 8-bit samples need these only for values outside the table's range; 16-bit samples compute
  // every share from them.
  for (int i = 0; i < 4; ++i) w.k[i] = k_[i];
  diffuse<T, true>(w, [&](const auto& rows) { diffuse_type0<T>(input, output, width_, current_, next_, rows); });
  rotate_lines();
  return true;
}

template class CIP_ErrorDiffusionType1Engine<unsigned char>;
template class CIP_ErrorDiffusionType1Engine<unsigned short>;

}  // namespace cip
