// A message buffer: an area, where the message starts in it, and how the
// area is released.
#pragma once
#include <cstdint>

class CPmsRawPacket {
 public:
  // Release modes: the object's delete[], the C runtime's free, else not owned.
  static constexpr int32_t kOwnDelete = 1;
  static constexpr int32_t kOwnFree = 2;

  CPmsRawPacket() = default;
  CPmsRawPacket(const CPmsRawPacket&) = delete;
  CPmsRawPacket& operator=(const CPmsRawPacket&) = delete;
  virtual ~CPmsRawPacket() { release(); }

  virtual void destroy() { delete this; }
  virtual void attach(uint8_t* area, uint32_t size, int32_t mode);
  virtual uint8_t* detach(uint32_t* size);
  virtual uint8_t* begin() const { return begin_; }
  virtual uint8_t* begin2() const { return begin_; }
  virtual uint32_t size() const { return size_; }
  virtual bool allocate(uint32_t n);
  virtual uint8_t* start() const { return start_; }
  virtual void set_start_offset(uint32_t n) { start_ = begin_ + n; }
  virtual uint32_t data_length() const { return uint32_t(begin_ + size_ - start_); }

 private:
  void release();

  uint8_t* begin_ = nullptr;
  uint8_t* start_ = nullptr;
  uint32_t size_ = 0;
  int32_t mode_ = kOwnDelete;
};

CPmsRawPacket* pmc_create_raw_packet(int32_t* status);
