// The access points a printer sees, asked over its USB connection
// ("@PJL IWAWLSERCHRESULTGET") and walked one record at a time.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "device/records.h"
#include "device/services.h"

namespace probe {

class AccessPointList {
 public:
  static constexpr uint32_t kPauseMs = 100;
  static constexpr uint32_t kAttempts = 30;

  // TRUE when the reply holds DATASTATUS 1 and at least one complete access
  // point; WEP access points are stored only when `listWep` is set.
  BOOL Scan(IUsbConnection& usb, const std::u16string& devicePath, BOOL listWep);
  // The index of the record copied out, -1 past the last (the walk then
  // starts again) or when there is none.
  int32_t GetNextEntry(AccessPointInfo* out);
  void SetPosition(int32_t position) { position_ = position; }

  // The scan's steps.
  BOOL BuildRequest(std::u16string* command, PjlCommandBatch* batch) const;
  // "key=value" lines; a key keeps its first value.
  BOOL ParseReply(const std::vector<std::u16string>& lines);
  BOOL FindValue(const std::u16string& key, std::u16string* value) const;
  BOOL GetIntValue(const std::u16string& key, int32_t* value) const;
  BOOL ReadDataStatus();
  // The number of complete access points (stored or not), -1 without a
  // usable "FINDDATANUM".
  int32_t BuildEntries(BOOL listWep);

  int32_t DataStatus() const { return dataStatus_; }
  const std::vector<AccessPointInfo>& Entries() const { return entries_; }

 private:
  int32_t position_ = -1;
  int32_t dataStatus_ = -1;
  std::vector<AccessPointInfo> entries_;
  std::map<std::u16string, std::u16string> replyValues_;
};

}  // namespace probe
