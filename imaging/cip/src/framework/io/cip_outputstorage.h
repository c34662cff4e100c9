// Random-access byte sinks at the end of a pipeline.
#pragma once
#include "framework/io/cip_inputstorage.h"

namespace cip {

class CIP_OutputStream : public CIP_Object, public CIP_Stream {
 public:
  explicit CIP_OutputStream(CIP_Manager* manager) : CIP_Object(manager) {}
};

class CIP_OutputStorage : public CIP_OutputStream {
 public:
  explicit CIP_OutputStorage(CIP_Manager* manager) : CIP_OutputStream(manager) {}
  virtual bool is_null() const = 0;
  // Writes one byte; answers it, or -1.
  virtual int put(uint8_t byte) = 0;
  virtual int64_t write(const void* data, int64_t n) = 0;
  // Advances n bytes, writing zeros where the data ends.
  virtual int64_t skip(int64_t n) = 0;
  // A new input storage over what was written.
  virtual CIP_InputStorage* create_input() = 0;
  virtual int64_t move(int64_t delta) = 0;
  virtual bool seek(int64_t pos) { return to_begin() && (pos < 1 || move(pos) > 0); }
  virtual bool seek_end(int64_t delta) { return to_end() && (delta >= 0 || move(delta) < 0); }
  virtual int64_t position() const = 0;
  virtual int64_t size() const = 0;
  virtual bool to_begin() = 0;
  virtual bool to_end() = 0;
};

}  // namespace cip
