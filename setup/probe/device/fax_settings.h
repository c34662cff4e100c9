// A printer's fax settings over PJL: the DINQUIRE batch that reads them,
// and the DEFAULT ..._SAVE batch that stores them.
#pragma once
#include <cstdint>
#include <string>

#include "device/records.h"
#include "device/services.h"

namespace probe {

struct SupportSetting;

// Mode 1 the full list (with "IWAFAXFUNC"), 0 or -1 the list without it,
// anything else nothing. Each command is queued and joined.
void BuildFaxInquiryBatch(PjlCommandBatch* batch, std::u16string* joined, int32_t inquiryMode);

// Reads the printer's settings into `device.fax` over USB (connection 1)
// or the network (2), starting from `defaults`; codes a model does not
// support are never stored. 1 (also in `*flag`) when every inquiry was
// answered.
int32_t GetCurrentFaxSettings(DeviceEntry& device, int32_t* flag, const FaxSettings& defaults,
                              const SupportSetting& support, int32_t inquiryMode, IUsbConnection& usb,
                              INetConnection& net);

// Appends the store batch when the fax function is on; the DRPD pattern is
// the settings' own with receive mode DRPD, else `callerDrpdCode`. 0 with
// nothing appended for a missing text, a code that no table has, or a
// header name or fax number that cannot stand between quotes.
int32_t BuildFaxSettingsCommands(std::u16string* text, const FaxSettings& fax, int32_t callerDrpdCode);

// Each code's keyword into its name; a code in no table leaves its name.
void FillFaxSettingNames(FaxSettings* fax);
int32_t FaxCountryCodeFromName(const std::u16string& keyword);
bool IsFaxCountrySupported(const SupportSetting& support, int32_t geoId);
// The user's nation (GetUserGeoID of "kernel32", found by name); -1 and
// false when it is missing or unknown.
bool GetUserGeoIdFromSystem(int32_t* geoId);

}  // namespace probe
