#include "device/fax_settings.h"

#include <algorithm>
#include <vector>

#include "config/support_setting.h"
#include "config/text_util.h"
#include "device/fax_tables.h"
#include "platform/winmodule.h"

namespace probe {

namespace {

enum Kind : int32_t { kLine = 0, kDial = 1, kReceive = 2, kDrpd = 3, kCountry = 4 };

const char16_t kFaxFunc[] = u"@PJL DINQUIRE IWAFAXFUNC\r\n";
const char16_t kCountryInquiry[] = u"@PJL DINQUIRE FAX_SET_COUNTRY\r\n";
const char16_t* const kShortList[] = {
    kCountryInquiry,
    u"@PJL DINQUIRE FAX_SET_LINE_TYPE\r\n",
    u"@PJL DINQUIRE FAX_SET_DIAL_TYPE\r\n",
    u"@PJL DINQUIRE FAX_SET_RCV_MODE\r\n",
    u"@PJL DINQUIRE FAX_SET_DRPD\r\n",
    u"@PJL DINQUIRE FAX_SET_SD_HEAD_NAME\r\n",
    u"@PJL DINQUIRE FAX_SET_G3ID\r\n",
};

template <size_t N>
void SetField(WCHAR (&field)[N], const std::u16string& text) {
  const size_t n = std::min(text.size(), N - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), field);
  field[n] = 0;
}

bool Holds(const std::vector<int32_t>& list, int32_t code) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

// A keyword of the table whose code the model supports: code and name stored.
template <size_t N>
void TakeCoded(int32_t kind, const std::u16string& value, const std::vector<int32_t>& supported, int32_t* code,
               WCHAR (&name)[N]) {
  const int32_t found = FaxCodeFromKeyword(kind, value);
  if (found < 0 || !Holds(supported, found)) return;
  *code = found;
  SetField(name, value);
}

template <size_t N>
void FillName(int32_t kind, int32_t code, WCHAR (&name)[N]) {
  if (const char16_t* keyword = FaxKeywordFromCode(kind, code)) SetField(name, keyword);
}

}  // namespace

void BuildFaxInquiryBatch(PjlCommandBatch* batch, std::u16string* joined, int32_t inquiryMode) {
  if (!batch || !joined || (inquiryMode != 1 && inquiryMode != 0 && inquiryMode != -1)) return;
  std::vector<const char16_t*> list;
  if (inquiryMode == 1) list.push_back(kFaxFunc);
  list.insert(list.end(), std::begin(kShortList), std::end(kShortList));
  for (const char16_t* command : list) {
    *joined += command;
    batch->push_back({command, {}});
  }
}

void FillFaxSettingNames(FaxSettings* fax) {
  FillName(kCountry, fax->countryCode, fax->countryName);
  FillName(kLine, fax->lineTypeCode, fax->lineTypeName);
  FillName(kDial, fax->dialTypeCode, fax->dialTypeName);
  FillName(kReceive, fax->receiveModeCode, fax->receiveModeName);
  FillName(kDrpd, fax->drpdPatternCode, fax->drpdPatternName);
}

int32_t FaxCountryCodeFromName(const std::u16string& keyword) { return FaxCodeFromKeyword(kCountry, keyword); }

bool IsFaxCountrySupported(const SupportSetting& support, int32_t geoId) { return Holds(support.faxCountries, geoId); }

bool GetUserGeoIdFromSystem(int32_t* geoId) {
  using Fn = LONG (*)(DWORD);
  Fn get = nullptr;
  if (HMODULE kernel = LoadLibraryA("kernel32")) get = reinterpret_cast<Fn>(GetProcAddress(kernel, "GetUserGeoID"));
  const int32_t value = get ? get(16) : -1;
  if (geoId) *geoId = value;
  return value != -1;
}

int32_t GetCurrentFaxSettings(DeviceEntry& device, int32_t* flag, const FaxSettings& defaults,
                              const SupportSetting& support, int32_t inquiryMode, IUsbConnection& usb,
                              INetConnection& net) {
  PjlCommandBatch batch;
  std::u16string joined;
  BuildFaxInquiryBatch(&batch, &joined, inquiryMode);
  FaxSettings& fax = device.fax;
  fax = FaxSettings{};
  int32_t result = 0;
  if (device.connection == 1) {
    result = usb.SendCommand(device.usbDevicePath, joined, &batch, 100, 30, nullptr) ? 1 : 0;
  } else if (device.connection == 2) {
    const std::u16string& address = (device.useIpv6 & 0xFFFF) == 1 ? device.ipv6Address : device.ipv4Address;
    result = net.SendCommands(address, &batch) ? 1 : 0;
  } else {
    if (flag) *flag = 0;
    return 0;
  }
  fax.faxFunction = defaults.faxFunction;
  fax.countryCode = defaults.countryCode;
  fax.lineTypeCode = defaults.lineTypeCode;
  fax.dialTypeCode = defaults.dialTypeCode;
  fax.receiveModeCode = defaults.receiveModeCode;
  fax.drpdPatternCode = defaults.drpdPatternCode;
  FillFaxSettingNames(&fax);
  std::copy(std::begin(defaults.headerName), std::end(defaults.headerName), fax.headerName);
  std::copy(std::begin(defaults.g3Id), std::end(defaults.g3Id), fax.g3Id);

  for (const PjlBatchEntry& entry : batch) {
    const std::u16string value = entry.replies.empty() ? std::u16string() : entry.replies.front();
    if (entry.replies.empty()) result = 0;
    const bool country = entry.command == kCountryInquiry;
    if (entry.replies.empty() && !country) continue;
    if (entry.command == kFaxFunc) {
      if (EqualsNoCase(value, u"ON")) fax.faxFunction = 1;
      else if (EqualsNoCase(value, u"OFF")) fax.faxFunction = 0;
    } else if (country) {
      if (fax.faxFunction) {
        // Without an answer the default stays, as for every other field.
        if (entry.replies.empty()) continue;
        fax.countryCode = FaxCountryCodeFromName(value);
        SetField(fax.countryName, value);
      } else {
        int32_t geo = -1;
        if (GetUserGeoIdFromSystem(&geo) && IsFaxCountrySupported(support, geo)) {
          fax.countryCode = geo;
          FillName(kCountry, geo, fax.countryName);
        }
      }
    } else if (entry.command == kShortList[1]) {
      TakeCoded(kLine, value, support.faxLineTypes, &fax.lineTypeCode, fax.lineTypeName);
    } else if (entry.command == kShortList[2]) {
      TakeCoded(kDial, value, support.faxDialTypes, &fax.dialTypeCode, fax.dialTypeName);
    } else if (entry.command == kShortList[3]) {
      TakeCoded(kReceive, value, support.faxReceiveModes, &fax.receiveModeCode, fax.receiveModeName);
    } else if (entry.command == kShortList[4]) {
      TakeCoded(kDrpd, value, support.faxDrpdPatterns, &fax.drpdPatternCode, fax.drpdPatternName);
    } else if (entry.command == kShortList[5]) {
      SetField(fax.headerName, value);
    } else if (entry.command == kShortList[6]) {
      SetField(fax.g3Id, value);
    } else {
      result = 0;
    }
  }
  if (flag) *flag = result;
  return result;
}

int32_t BuildFaxSettingsCommands(std::u16string* text, const FaxSettings& fax, int32_t callerDrpdCode) {
  if (!text) return 0;
  if (fax.faxFunction == 0) return 1;
  const std::u16string header(fax.headerName, std::find(std::begin(fax.headerName), std::end(fax.headerName), 0));
  const std::u16string number(fax.g3Id, std::find(std::begin(fax.g3Id), std::end(fax.g3Id), 0));
  if (!IsPjlQuotedValue(header) || !IsPjlQuotedValue(number)) return 0;
  const char16_t* country = FaxKeywordFromCode(kCountry, fax.countryCode);
  const char16_t* line = FaxKeywordFromCode(kLine, fax.lineTypeCode);
  const char16_t* dial = FaxKeywordFromCode(kDial, fax.dialTypeCode);
  const char16_t* receive = FaxKeywordFromCode(kReceive, fax.receiveModeCode);
  const char16_t* drpd = FaxKeywordFromCode(kDrpd, fax.receiveModeCode == 5 ? fax.drpdPatternCode : callerDrpdCode);
  // The tables hold the only keywords the printer takes: any other code refuses the batch.
  if (!country || !line || !dial || !receive || !drpd) return 0;
  std::u16string out = u"@PJL DEFAULT IWAFAXFUNCSAVE=ON\r\n";
  out += u"@PJL DEFAULT FAX_SET_COUNTRY_SAVE=" + std::u16string(country) + u"\r\n";
  out += u"@PJL DEFAULT FAX_SET_LINE_TYPE_SAVE=" + std::u16string(line) + u"\r\n";
  out += u"@PJL DEFAULT FAX_SET_DIAL_TYPE_SAVE=" + std::u16string(dial) + u"\r\n";
  out += u"@PJL DEFAULT FAX_SET_RCV_MODE_SAVE=" + std::u16string(receive) + u"\r\n";
  out += u"@PJL DEFAULT FAX_SET_DRPD_SAVE=" + std::u16string(drpd) + u"\r\n";
  out += u"@PJL DEFAULT FAX_SET_SD_HEAD_NAME_SAVE=\"" + header + u"\"\r\n";
  out += u"@PJL DEFAULT FAX_SET_G3ID_SAVE=\"" + number + u"\"\r\n";
  out += u"@PJL NVMINIT FAXSAVE\r\n";
  *text += out;
  return 1;
}

}  // namespace probe
