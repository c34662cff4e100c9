// The pre-wireless trial over USB: the printer tries the wireless settings
// it was given ("SETPREWLPARAMSSTART") and reports how far it got.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace probe {

class CPreWirelessSetup {
 public:
  static constexpr uint32_t kPauseMs = 100;
  static constexpr uint32_t kAttempts = 30;

  virtual ~CPreWirelessSetup() = default;

  // Results: 0 done, 1 path or command empty, 2 no status out, 3 the
  // exchange failed, 4 no answer line, 7 no device at the path (unplugged
  // or never there: asking again cannot help); the status query also 5
  // without "connectstatus" and 6 without "errorstatus". Digits the printer
  // does not use come out as 255.
  static constexpr int32_t kNoDevice = 7;
  int32_t SendPreWirelessSettings(const std::u16string& devicePath, const std::u16string& command,
                                  uint8_t* status);
  int32_t GetPreWirelessStatus(const std::u16string& devicePath, uint8_t* connectStatus, uint8_t* errorStatus);
  int32_t ClearPreWirelessStatus(const std::u16string& devicePath, uint8_t* status);

 protected:
  // One exchange on a USB connection made for it; the reply's body lines.
  virtual bool Exchange(const std::u16string& devicePath, const std::u16string& command,
                        const std::u16string& echo, std::vector<std::u16string>* lines);
  // Set by a failed exchange that found no device at its path.
  bool noDevice_ = false;

 private:
  int32_t Failed() const { return noDevice_ ? kNoDevice : 3; }
};

}  // namespace probe
