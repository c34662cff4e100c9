// The run store: reads a whole tz_rle input on first access and then answers
// any line in any order.
#pragma once
#include "core/tzrle/cip_tzrlebufferbase.h"
#include "core/tzrle/cip_tzrleruniterator.h"

namespace cip {

class CIP_TZRLEBuffer : public CIP_TZRLEBufferBase {
 public:
  // The runs of one line; default-constructible so that lines can be held in
  // a vector (the default one has no manager and never grows).
  class RunList : public CIP_TZRLERunIterator::Runs {
   public:
    RunList() : CIP_TZRLERunIterator::Runs(nullptr) {}
    explicit RunList(CIP_Manager* manager) : CIP_TZRLERunIterator::Runs(manager) {}
    RunList(const RunList&) = default;
    RunList(RunList&&) noexcept = default;
    RunList& operator=(const RunList&) = default;
    RunList& operator=(RunList&&) noexcept = default;
  };

  explicit CIP_TZRLEBuffer(CIP_Manager* manager) : CIP_TZRLEBufferBase(manager), lines_(manager) {}
  ~CIP_TZRLEBuffer() override;
  bool terminate() override;
  bool initiate(CIP_SrcBuffer* src_buffer, const CIP_Header* header) override;

  // A cursor at the first run of the line; empty when the input is damaged
  // or the line does not exist.
  CIP_TZRLERunIterator read_runs(uint64_t line);
  // A cursor placed after the last run of the line.
  CIP_TZRLERunIterator append_runs(uint64_t line);
  uint64_t line_count() const { return line_count_; }

  bool regist_runarray(CIP_SrcBuffer* src_buffer, const CIP_Header* header);

 private:
  bool registered();

  CIP_Vector<RunList> lines_;
  uint64_t line_count_ = 0;
  bool registered_ = false;
};

}  // namespace cip
