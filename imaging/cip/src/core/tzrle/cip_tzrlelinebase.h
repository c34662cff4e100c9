// One run-length line at a time: either read from a source buffer into the run
// vector (get_next_line), or written from the run vector to a destination
// buffer (write_line). The initiate overload chosen decides which.
#pragma once
#include "core/tzrle/cip_tzrlerun.h"
#include "core/tzrle/cip_tzrlerunvector.h"
#include "framework/base/cip_header.h"
#include "framework/buffer/cip_srcbuffer.h"

namespace cip {

template <class Run, class RunVector>
class CIP_TZRLELineBase : public CIP_Object {
 public:
  explicit CIP_TZRLELineBase(CIP_Manager* manager) : CIP_Object(manager), runs_(manager) {}
  bool terminate() override;
  // Writer: sets dst's block size to the largest line of the header's width.
  virtual bool initiate(CIP_DstBuffer* dst_buffer, const CIP_Header* header);
  // Reader: sets src's block size to the largest line of the header's width.
  virtual bool initiate(CIP_SrcBuffer* src_buffer, const CIP_Header* header);
  // Width and height within 32 bits.
  virtual bool check(const CIP_Header* header) const;

  // Reads the next line into the run vector; false at the end of the input or
  // on damaged blocks.
  bool get_next_line();
  // Writes the run vector (from its cursor) as one line and empties it.
  bool write_line();

  RunVector& runs() { return runs_; }
  const RunVector& runs() const { return runs_; }

 protected:
  RunVector runs_;
  CIP_DstBuffer* dst_ = nullptr;
  CIP_SrcBuffer* src_ = nullptr;
  const uint8_t* block_ = nullptr;  // src block held until the next line is read
  uint64_t entry_ = 0;
  uint64_t entries_ = 0;
};

extern template class CIP_TZRLELineBase<CIP_TZRLERun, CIP_TZRLERunVector>;

}  // namespace cip
