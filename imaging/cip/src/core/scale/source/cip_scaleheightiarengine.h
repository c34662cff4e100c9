#pragma once
#include "core/scale/source/cip_scaleheightengine.h"

namespace cip {

// Integer area reduction of the height: every output line is the mean of
// factor source lines, halves rounded upward. The output block serves as the
// landing place of each source line, so only the sums are held.
template <class T, class A>
class CIP_ScaleHeightIAREngine : public CIP_ScaleHeightEngine {
 public:
  explicit CIP_ScaleHeightIAREngine(CIP_Manager* manager) : CIP_ScaleHeightEngine(manager) {}
  ~CIP_ScaleHeightIAREngine() override = default;
  using CIP_ScaleHeightEngine::initiate;
  bool terminate() override;
  bool execute() override;
  bool skip() override;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                uint64_t height) override;

 private:
  bool gather(T* out);

  uint64_t line_values_ = 0;  // samples per pixel x width
  uint64_t factor_ = 0;       // source lines per output line
  uint64_t shift_ = 0;        // log2 of factor when it is a power of two above 1, else 0
  A* sums_ = nullptr;
};

extern template class CIP_ScaleHeightIAREngine<char, long long>;
extern template class CIP_ScaleHeightIAREngine<unsigned char, unsigned long long>;
extern template class CIP_ScaleHeightIAREngine<short, long long>;
extern template class CIP_ScaleHeightIAREngine<unsigned short, unsigned long long>;

}  // namespace cip
