// A USB printer-class device: the device list, the IEEE 1284 device id and
// blocking PJL exchanges. Each exchange opens the device and closes it
// before it returns.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/trace_log.h"
#include "device/services.h"
#include "documents/pjl_command.h"
#include "platform/wintypes.h"

namespace probe {

struct DeviceIdField {
  std::u16string key;
  std::u16string value;
};

class CUSBConnect {
 public:
  // The waits of one exchange for the device (its reads and its write) last
  // this long in all; once it is spent a read only takes what is already
  // there, so a silent device costs an exchange this bound plus the
  // caller's pauses, however many reads and attempts it makes.
  static constexpr uint32_t kReadBoundMs = 5000;
  // A reply larger than this is refused.
  static constexpr size_t kMaxReplyBytes = 1 << 20;
  // Opens a device file (non-blocking when overlapped): a descriptor or -1.
  using Opener = std::function<int(const std::string& devicePath, bool overlapped)>;

  explicit CUSBConnect(const CTraceLog* trace = nullptr);
  virtual ~CUSBConnect();
  CUSBConnect(const CUSBConnect&) = delete;
  CUSBConnect& operator=(const CUSBConnect&) = delete;

  BOOL EnumPrinters();
  const std::vector<UsbDeviceRecord>& Devices() const { return devices_; }
  void SetCurrent(int32_t index) { current_ = index; }
  int32_t Current() const { return current_; }
  BOOL GetLocation(std::u16string* location) const;
  BOOL GetDevicePath(std::u16string* path) const;

  // Without a path, the current entry's device.
  BOOL Open(const std::u16string* path = nullptr);
  // The last open failed because nothing is at the path (no such file, or
  // its device is gone): waiting for it is pointless.
  bool NoDevice() const { return noDevice_; }
  void CloseDevice();
  BOOL WriteCommand();
  BOOL ReadUntilFormFeed();
  BOOL ReadUntilParsed(std::vector<PJLReplySection>* sections);
  // An echo text, when given, is what the reply must begin with.
  BOOL Exchange(const std::u16string* path, const std::u16string& command, uint32_t pauseMs, uint32_t attempts,
                const std::u16string& echo = {});
  BOOL ExchangeParsed(const std::u16string* path, const std::u16string& command,
                      std::vector<PJLReplySection>* sections, uint32_t pauseMs, uint32_t attempts);
  // A batch: each command gets its reply frame's lines.
  BOOL ExchangeBatch(const std::u16string* path, const std::u16string& command, PjlCommandBatch* batch,
                     uint32_t pauseMs, uint32_t attempts);

  // The open device's id; empty when it cannot be read.
  std::u16string ReadDeviceId();
  // Fields closed by a semicolon, split at their first colon, untrimmed.
  size_t ParseDeviceId(const std::u16string& id);
  const std::vector<DeviceIdField>& Fields() const { return fields_; }
  // The first field keyed exactly "MDL" or "MODEL".
  std::u16string GetModelFromDeviceId(const std::u16string& id);
  // The current entry's first field keyed exactly "MFG" or "MANUFACTURER".
  std::u16string GetManufacturer();

  CPJLCommand& Pjl() { return pjl_; }
  // Test hook: how device files are opened (default: the platform's).
  void SetOpener(Opener opener) { opener_ = std::move(opener); }

 protected:
  // 1 ready, 0 `ms` passed, -1 the wait failed; a monotonic clock in ms;
  // tests put a clock of their own behind these three.
  virtual int WaitReady(bool forRead, uint32_t ms);
  virtual void Pause(uint32_t ms);
  virtual uint32_t TickMs() const;
  BOOL OpenDevice(const std::u16string* path, bool overlapped);
  // A wait for the device off the exchange's bound: what WaitReady gives.
  int WaitOffBound(bool forRead);
  // An exchange that got no answer and used its bound says so.
  void NoteSilence(BOOL result);
  // Reads until `complete` says the reply is whole (TRUE), the device ends
  // the data (TRUE), a wait runs out (TRUE when something came), or on an
  // error or a reply past the cap (FALSE).
  // `complete` gets the reply so far and how many bytes just came.
  BOOL ReadReply(const std::function<bool(const std::string&, size_t)>& complete);
  template <typename... A>
  void Trace(const char16_t* format, const A&... args) const {
    if (!trace_) return;
    TraceStream stream = trace_->OpenStream();
    trace_->WriteLine(stream, true, format, args...);
  }
  std::u16string CurrentPath() const;

  const CTraceLog* trace_;
  CPJLCommand pjl_;
  int fd_ = -1;
  std::string openPath_;
  std::vector<UsbDeviceRecord> devices_;
  std::vector<DeviceIdField> fields_;
  int32_t current_ = -1;
  bool noDevice_ = false;
  Opener opener_;
  // What is left of kReadBoundMs for the exchange under way.
  uint32_t waitLeftMs_ = kReadBoundMs;
};

}  // namespace probe
