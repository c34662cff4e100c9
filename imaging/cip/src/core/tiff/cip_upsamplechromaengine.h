#pragma once
#include "framework/engine/cip_readengine.h"
#include "framework/io/cip_inputstorage.h"

namespace cip {

// Reads subsampled YCbCr data units from an engine's output, one output row a step.
class CIP_UpsampleChromaEngine : public CIP_ReadEngine {
 public:
  explicit CIP_UpsampleChromaEngine(CIP_Manager* manager) : CIP_ReadEngine(manager) {}
  using CIP_ReadEngine::initiate;
  bool initiate(CIP_InputStorage* storage, const CIP_Header* header, CIP_DstBuffer* dst_buffer) override;
  bool terminate() override;
  bool execute() override;
  // Writes output row rows_ (row_bytes(width) bytes); false when the input ended.
  virtual bool process_row(uint8_t* out) = 0;
  // Output bytes of a row, the padding of a short last unit included.
  virtual uint64_t row_bytes(uint64_t width) const = 0;

 protected:
  // The next input byte; false at the end of the input.
  bool next(uint8_t& byte) {
    int c = storage_->get();
    if (c < 0) return false;
    byte = static_cast<uint8_t>(c);
    return true;
  }

  uint64_t rows_ = 0;
  uint64_t out_row_bytes_ = 0;
  // A whole row with the padding of a short last unit; only the image's part
  // goes out, as an output block may not be larger than the image.
  uint8_t* row_ = nullptr;
};

}  // namespace cip
