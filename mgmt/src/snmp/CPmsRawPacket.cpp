#include "snmp/CPmsRawPacket.h"

#include <cstdlib>
#include <new>

#include "util/PmcStatus.h"

void CPmsRawPacket::release() {
  if (begin_) {
    if (mode_ == kOwnDelete) delete[] begin_;
    else if (mode_ == kOwnFree) std::free(begin_);
  }
  begin_ = start_ = nullptr;
  size_ = 0;
}

void CPmsRawPacket::attach(uint8_t* area, uint32_t size, int32_t mode) {
  release();
  begin_ = start_ = area;
  size_ = area ? size : 0;
  mode_ = mode;
}

uint8_t* CPmsRawPacket::detach(uint32_t* size) {
  uint8_t* area = begin_;
  if (size) *size = size_;
  begin_ = start_ = nullptr;
  size_ = 0;
  return area;
}

bool CPmsRawPacket::allocate(uint32_t n) {
  auto* area = new (std::nothrow) uint8_t[n ? n : 1];
  if (!area) return false;
  attach(area, n, kOwnDelete);
  return true;
}

CPmsRawPacket* pmc_create_raw_packet(int32_t* status) {
  auto* p = new (std::nothrow) CPmsRawPacket;
  pmc::put_status(status, p ? 0 : pmc::kNoMemory);
  return p;
}
