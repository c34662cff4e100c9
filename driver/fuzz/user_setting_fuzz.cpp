// A stored user-settings record of any bytes: upgraded and applied to the
// printer data without running past the record or the printer data.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "CrUsrReg.h"
#include "SettingsBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  USERSETTINGINFO stored;
  memset(&stored, 0, sizeof stored);
  memcpy(&stored, data, size < sizeof stored ? size : sizeof stored);
  if (stored.version == 1) stored.version = 2;  // no secret keys here: keep to the copy path
  USERSETTINGINFO out;
  memset(&out, 0, sizeof out);
  if (!CrUsrReg_UpgradeUserSettingInfo(&stored, &out)) CrUsrReg_InitUserSettingInfo(&out);
  PRINTERDATA pd;
  memset(&pd, 0, sizeof pd);
  CrUsrReg_ApplyUserSettingInfo(&pd, &out);
  USERSETTINGINFO back;
  CrUsrReg_BuildUserSettingInfo(nullptr, &pd, &back);
  return 0;
}
