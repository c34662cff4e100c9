// The USB connection with non-blocking writes and reads that poll against a
// time budget, for devices that may not answer; also the USB service the
// protocol side calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "device/usb_connect.h"

namespace probe {

class CUSBConnectEx : public CUSBConnect, public IUsbConnection {
 public:
  static constexpr int32_t kBudgetMs = 1000;
  static constexpr uint32_t kPollMs = 100;

  explicit CUSBConnectEx(const CTraceLog* trace = nullptr) : CUSBConnect(trace) {}

  BOOL OpenOverlapped(const std::u16string* path = nullptr) { return OpenDevice(path, true); }
  // 1 written, 0 not (also when the budget ran out).
  int Send(int32_t* budgetMs);
  // 0 a complete reply (it holds a form feed), 1 none yet, -1 an error.
  int Receive(int32_t* budgetMs);
  // On the current entry; 1 when a complete reply passed the reply check.
  int SendCommand(const std::u16string& command, uint32_t pauseMs, uint32_t attempts, const std::u16string& echo);
  int SendOnly(const std::u16string* path, const std::u16string& command);
  // Manufacturer, one blank and model from the current entry's device id.
  std::u16string GetModelName();
  // Fields whose key holds "MFG" or "MANUFACTURER" give the trimmed maker and
  // a blank; the first whose key holds "MDL" or "MODEL" ends the walk.
  static std::u16string ModelNameFromDeviceId(const std::u16string& id);

  // The USB service.
  bool Enumerate(std::vector<UsbDeviceRecord>* devices) override;
  std::u16string GetModelName(const std::u16string& devicePath) override;
  bool GetDeviceId(const std::u16string& devicePath, std::u16string* id) override;
  bool SendCommand(const std::u16string& devicePath, const std::u16string& command, PjlCommandBatch* batch,
                   uint32_t delayMs, uint32_t attempts, std::vector<std::u16string>* replies) override;
  bool SendOnly(const std::u16string& devicePath, const std::u16string& command) override;

 private:
  std::string reply_;
};

}  // namespace probe
