// The default fax settings a model's INI proposes.
#pragma once
#include "device/records.h"
#include "platform/wintypes.h"

namespace probe {

class CPluginSetting;
struct SupportSetting;

// Starts from country -1, line type 1, tone/pulse 1, receive mode 2, DRPD
// pattern 4; FALSE only when a record is missing.
BOOL LoadFaxDefaults(FaxSettings* fax, const CPluginSetting* settings, const SupportSetting* support);

}  // namespace probe
