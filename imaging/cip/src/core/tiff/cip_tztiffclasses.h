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

// Every call goes to the storage as it comes.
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

// Consecutive bytes of a storage from start on, held in memory: the directory
// writer gathers its bytes in one before they go out, the directory reader
// takes them from one read ahead.
struct CIP_TZTIFFWindow {
  static constexpr uint32_t kBytes = 4096;
  bool open = false;
  uint64_t start = 0;
  uint32_t used = 0;    // bytes held
  uint32_t cursor = 0;  // the position, counted from start
  uint8_t bytes[kBytes];

  uint64_t position() const { return start + cursor; }
  uint32_t left() const { return used - cursor; }
  // Puts the cursor at position when it lies among the bytes held or just
  // after them; false (the cursor unmoved) elsewhere.
  bool move_to(uint64_t position) {
    if (!open || position < start || position - start > used) return false;
    cursor = static_cast<uint32_t>(position - start);
    return true;
  }
  void reset(uint64_t at, uint32_t held) {
    open = true;
    start = at;
    used = held;
    cursor = 0;
  }
};

// Reads a window ahead, so that a directory and the values near it come in one
// read call rather than one per byte, and seeks inside the window stay in
// memory. A byte the storage does not have is asked of it alone, so that it
// reports the end as before. The storage should be moved only through this
// reader while it lives: one set elsewhere drops the window and is taken as
// the position. At the end the storage stands at the reader's position.
class CIP_TZTIFFWindowInputStorage : public TZTIFF_InputStorage {
 public:
  explicit CIP_TZTIFFWindowInputStorage(CIP_InputStorage* storage) : storage_(storage) {}
  ~CIP_TZTIFFWindowInputStorage() override { leave(); }
  CIP_TZTIFFWindowInputStorage(const CIP_TZTIFFWindowInputStorage&) = delete;
  CIP_TZTIFFWindowInputStorage& operator=(const CIP_TZTIFFWindowInputStorage&) = delete;
  uint64_t seek(uint64_t position) override;
  uint64_t position() override;
  bool good() override { return storage_ != nullptr; }
  uint64_t read(void* buffer, uint64_t n) override;
  bool read_byte(uint8_t& out) override;
  // Puts the storage at the reader's position and empties the window.
  void leave();

 private:
  // Drops the window when the storage is no longer where this reader left it.
  void follow();
  // A new window from the position; false when the storage gives nothing.
  bool fill();

  CIP_InputStorage* storage_;
  // While the window is open the storage stands at ahead_, the window's end;
  // while it is closed, at the reader's position.
  int64_t ahead_ = 0;
  CIP_TZTIFFWindow window_;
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
  CIP_OutputStorage* storage_;
  bool failed_ = false;
  // While the window is open the storage stands at its start.
  CIP_TZTIFFWindow window_;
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
