// Binds the TIFF structure library to the image library: manager memory,
// storages and the error handler.
#pragma once
#include "core/tiff/tztiff_inputstorage.h"
#include "core/tiff/tztiff_outputstorage.h"
#include "framework/io/cip_outputstorage.h"

namespace cip {

class CIP_TZTIFFAllocator : public TZTIFF_Allocator {
 public:
  explicit CIP_TZTIFFAllocator(CIP_Manager* manager) : manager_(manager) {}
  void* allocate(size_t bytes) override;
  void free(void* block) override;
  void* allocate_zeroed(size_t bytes) override;

 private:
  CIP_Manager* manager_;
};

class CIP_TZTIFFInputStorage : public TZTIFF_InputStorage {
 public:
  explicit CIP_TZTIFFInputStorage(CIP_InputStorage* storage) : storage_(storage) {}
  uint64_t seek(uint64_t position) override;
  uint64_t position() override;
  bool good() override { return storage_ != nullptr; }
  uint64_t read(void* buffer, uint64_t n) override;
  bool read_byte(uint8_t& out) override;

 private:
  CIP_InputStorage* storage_;
};

// Values are put byte by byte; they gather in a window of consecutive bytes
// that goes to the storage in one write when the writer seeks outside it, the
// window is full, or at flush, so that a directory costs a few system calls
// rather than one per byte. Seeks inside the window (a tag going back to fill
// in its value offset) only move in memory.
class CIP_TZTIFFOutputStorage : public TZTIFF_OutputStorage {
 public:
  explicit CIP_TZTIFFOutputStorage(CIP_OutputStorage* storage) : storage_(storage) {}
  ~CIP_TZTIFFOutputStorage() override { flush(); }
  CIP_TZTIFFOutputStorage(const CIP_TZTIFFOutputStorage&) = delete;
  CIP_TZTIFFOutputStorage& operator=(const CIP_TZTIFFOutputStorage&) = delete;
  uint64_t seek(uint64_t position) override;
  uint64_t position() override;
  bool good() override { return storage_ != nullptr; }
  uint64_t write(const void*, uint64_t) override { return 0; }
  bool write_byte(uint8_t value) override;
  bool flush() override;

 private:
  static constexpr uint32_t kWindowBytes = 4096;
  CIP_OutputStorage* storage_;
  // The window holds the bytes from start_ on; the storage stands at start_.
  bool open_ = false;
  bool failed_ = false;
  uint64_t start_ = 0;
  uint32_t used_ = 0;
  uint32_t cursor_ = 0;
  uint8_t window_[kWindowBytes];
};

class CIP_TZTIFFStatus : public TZTIFF_Status {
 public:
  CIP_TZTIFFStatus(CIP_Manager* manager, const TZTIFF_Status& status) : TZTIFF_Status(status), manager_(manager) {}
  // Reports a failed code with text; a bad mark and a failed allocation stay silent.
  void report(const char* text) const;
  // The library status a failed code stands for, 0 when it is not reported.
  static CIP_StatusCode mapped(int32_t code);

 private:
  CIP_Manager* manager_;
};

}  // namespace cip
