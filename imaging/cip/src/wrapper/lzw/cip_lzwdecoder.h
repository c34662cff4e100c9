// The LZW code decoder as its users see it: the TIFF LZW engine and the GIF reader.
#pragma once
#include "framework/base/cip_root.h"
#include "framework/container/cip_vector.h"

namespace cip {

class CIP_InputStorage;

class CIP_LZWDecoder : public CIP_Object {
 public:
  explicit CIP_LZWDecoder(CIP_Manager* manager) : CIP_Object(manager) {}
  // Fills out with *length bytes; those after an end code or a failure are 0.
  // On failure *length is 0 when the input ended; with strip byte counts a
  // failure is a warning and answers true.
  virtual bool decode(uint8_t* out, uint64_t* length) = 0;
  // Moves to the start of the next strip.
  virtual void next_strip() = 0;
  // bit_order 1 reads codes least significant bit first; tiff selects early
  // change and plain input, else GIF sub-blocks. Without strip byte counts
  // (null or empty) the input is one coded stream.
  virtual bool initiate(CIP_InputStorage* input, uint64_t min_code_size, int32_t bit_order, bool tiff,
                        const CIP_Vector<unsigned int>* strip_byte_counts) = 0;
};

}  // namespace cip
