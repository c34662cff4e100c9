// A stored per-user settings record: upgraded and applied to printer data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CrUsrReg.h"
#include "SettingsBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  USERSETTINGINFO stored{};
  // Longer input is cut at the record's size, and shorter input leaves the rest zero.
  std::memcpy(stored.bytes, data, size < sizeof stored ? size : sizeof stored);
  USERSETTINGINFO record{};
  CrUsrReg_InitUserSettingInfo(&record);
  // A refused record never reaches the printer data, and the vector ends exactly where that block
  // does.
  if (CrUsrReg_UpgradeUserSettingInfo(&stored, &record)) {
    std::vector<BYTE> pd(TZ_PRINTERDATA_BYTES);
    CrUsrReg_ApplyUserSettingInfo(pd.data(), &record);
  }
  return 0;
}
