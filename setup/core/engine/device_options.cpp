#include "engine/device_options.h"

#include <cstdlib>
#include <cstring>

#include "bindings/devdata_dll.h"
#include "platform/wintime.h"
#include "system/ansi_text.h"

namespace setupcore {

namespace {

struct OptionItem {
  DWORD item;
  const char* key;
};

// The items in the order they are read and written; 826 and 785 both take
// the fax type.
constexpr OptionItem kOptionItems[] = {
    {826, "FAXType"},         {827, "FAXSIPStatus"},          {783, "FAXLineSwitchKit"},
    {784, "FAXISDNG4Kit"},    {804, "PaperSizeGroupSetting"}, {806, "PaperSize8KSetting"},
    {797, "FAXUnit"},         {771, "HardDisk"},              {785, "FAXType"},
    {812, "UserPromptSetting"}, {811, "MinPasswordLength"}};

constexpr DWORD kSnmpModeItem = 1673;
constexpr DWORD kAddressItem = 1427;
constexpr DWORD kCommunityItem = 1556;
constexpr int32_t kNotThisType = -5;
constexpr int32_t kProtocolIpv4 = 1;
constexpr int32_t kProtocolIpv6 = 5;

std::u16string widened(const std::string& ansi) { return std::u16string(ansi.begin(), ansi.end()); }

template <size_t N>
std::u16string field(const char16_t (&text)[N]) {
  size_t n = 0;
  while (n < N && text[n]) ++n;
  return std::u16string(text, n);
}

}  // namespace

CDeviceOptions::CDeviceOptions(CModelTables& tables, CTraceLog& trace) : tables_(tables), trace_(trace) {
  for (const OptionItem& o : kOptionItems) items_.push_back(o.item);
  types_.assign(items_.size(), kUnread);
}

CDeviceOptions::~CDeviceOptions() { release(); }

void CDeviceOptions::release() {
  if (tvq_ && handle_) tvq_->VDMUnInit(handle_);
  handle_ = nullptr;
  tvq_.reset();
}

std::string CDeviceOptions::GetDeviceOptionKey(DWORD item) {
  for (const OptionItem& o : kOptionItems)
    if (o.item == item) return o.key;
  return {};
}

long CDeviceOptions::ConvertDeviceOptionValue(DWORD item, long v) {
  switch (item) {
    case 785:
      return v == 1 ? 1 : 0;
    case 804:
      switch (v) {
        case 2: return 4;
        case 3: return 0;
        case 4: return 2;
        case 5: return 3;
        default: return 1;
      }
    case 806:
      return v == 2 ? 1 : 0;
    case 812:
      return v == 0 ? 3 : v == 3 ? 0 : v;
    case 826:
      return v == 0 ? 0 : (v == 1 || v == 2) ? 1 : v;
    case 827:
      return v == 2 || v == 3 ? 1 : 0;
    default:
      return v;
  }
}

BOOL CDeviceOptions::UpdateDeviceOptionsByInstaller(const PhysicalPrinterInfo& physical,
                                                     const LogicalPrinterInfo& logical) {
  BOOL result = GetValueFromDeviceUsingSNMP(physical);
  if (result) result = WriteDeviceOptions(physical, logical);
  return physical.bManualEntry ? TRUE : result;
}

BOOL CDeviceOptions::GetValueFromDeviceUsingSNMP(const PhysicalPrinterInfo& physical) {
  TraceStream stream = trace_.OpenStream();
  trace_.Write(stream, true, true, u"%s start", u"CTargetPrinter::GetValueFromDeviceUsingSNMP");
  const ULONGLONG started = GetTickCount64();
  if (items_.empty()) return TRUE;
  if (types_.size() < items_.size()) return FALSE;
  const int32_t protocol = field(physical.szDeviceName).find(u"-IPv6") != std::u16string::npos ? kProtocolIpv6
                                                                                               : kProtocolIpv4;
  tables_.GetManagementLibraryPath(field(physical.szModelName));
  if (!tvq_) {
    tvq_ = std::make_unique<CTvqDll>(tables_.ManagementLibraryPath(), &trace_);
    if (!tvq_->Load()) {
      trace_.Write(stream, true, true, u"%s", tables_.ManagementLibraryPath());
      tvq_.reset();
      return FALSE;
    }
    if (tvq_->VDMInit(&handle_) != 0) {
      trace_.Write(stream, true, true, u"Cannot init Talvern dll");
      release();
      return FALSE;
    }
  }
  const int32_t timeout = tables_.DeviceTimeout();
  trace_.Write(stream, true, true, u"value: %d", timeout);
  if (timeout == 0) return FALSE;
  if (physical.dwSnmpVersion != 0) {
    // Empty names and pass phrases: the library takes its own SNMPv3 user.
    tvq_->SetDefaultUsmData();
  } else {
    std::string community;
    ToAnsi(&community, field(physical.szCommunityName));
    if (!community.empty()) {
      const int32_t set = tvq_->VDMCommandString(handle_, "CmdSetCommunityGetOption", community.c_str());
      trace_.Write(stream, true, true, u"value: %d", set);
      if (set != 0) {
        release();
        return FALSE;
      }
    }
  }
  std::string address;
  ToAnsi(&address, field(physical.szIPv4Address));
  trace_.Write(stream, true, true, u"InitDeviceEx Start");
  const int32_t opened = tvq_->VDMInitDeviceEx(handle_, address.c_str(), protocol,
                                               static_cast<int32_t>(physical.dwSnmpVersion),
                                               static_cast<uint32_t>(timeout));
  trace_.Write(stream, true, true, u"InitDeviceEx end");
  trace_.Write(stream, true, true, u"value: %d", opened);
  if (opened != 0) {
    release();
    return FALSE;
  }
  const int32_t refreshed = tvq_->VDMRefreshOptions(handle_);
  trace_.Write(stream, true, true, u"RefreshOptions error code: %d", refreshed);
  // The binding and handle stay for the next read (or the destructor).
  if (refreshed != 0) return FALSE;

  values_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    const std::string key = GetDeviceOptionKey(items_[i]);
    if (key.empty()) {
      release();
      return FALSE;
    }
    std::string text;
    char buffer[260] = {};
    int32_t rc = tvq_->VDMGetOptionValueString(handle_, key.c_str(), 0, buffer);
    if (rc == 0) {
      types_[i] = kString;
      text.assign(buffer, strnlen(buffer, sizeof buffer));
    } else if (rc == kNotThisType) {
      int32_t integer = -1;
      rc = tvq_->VDMGetOptionValueInteger(handle_, key.c_str(), 0, &integer);
      if (rc == 0) {
        types_[i] = kInteger;
        text = std::to_string(integer);
      } else if (rc == kNotThisType) {
        int16_t boolean = 0;
        rc = tvq_->VDMGetOptionValueBoolean(handle_, key.c_str(), 0, &boolean);
        if (rc == 0) {
          types_[i] = kBoolean;
          text = (static_cast<uint16_t>(boolean) & 0xFFFF) != 0 ? "1" : "0";
        } else if (rc == kNotThisType) {
          uint32_t unsignedValue = 0;
          rc = tvq_->VDMGetOptionValueUInteger(handle_, key.c_str(), 0, &unsignedValue);
          if (rc == 0) {
            types_[i] = kUnsigned;
            text = std::to_string(unsignedValue);
          }
        }
      }
    }
    values_.push_back(text);
    const std::u16string wideKey = widened(key), wideText = widened(text);
    if (rc == 0)
      trace_.Write(stream, true, true, u"%d. (Type=%d)\t%s = %s", static_cast<int>(i + 1), types_[i], wideKey,
                   wideText);
    else
      trace_.Write(stream, true, true, u"%d. (Type=%d)\t%s = EMPTY (Errorcode=%d)", static_cast<int>(i + 1),
                   types_[i], wideKey, rc);
  }
  // How long the device took, library load to the last option, for slow networks.
  trace_.Write(stream, true, true, u"Read in %d ms", static_cast<int>(GetTickCount64() - started));
  trace_.Write(stream, true, true, u"%s end", u"CTargetPrinter::GetValueFromDeviceUsingSNMP");
  release();
  return TRUE;
}

BOOL CDeviceOptions::WriteDeviceOptions(const PhysicalPrinterInfo& physical, const LogicalPrinterInfo& logical) {
  if (items_.empty()) return TRUE;
  if (values_.size() < items_.size() || types_.size() < items_.size()) return FALSE;
  if (!tables_.GetDevdataLibraryPath()) return FALSE;
  CDevdataDll dll(&trace_);
  if (!dll.Load(tables_.DevdataLibraryPath())) return FALSE;
  HANDLE h = dll.InitializeExW(logical.szPrinterName, 0);
  if (!h) return FALSE;
  bool written = false;
  for (size_t i = 0; i < items_.size(); ++i) {
    if ((items_[i] & 0xFFFF) == 0 || values_[i].empty()) continue;
    BOOL stored = FALSE;
    if (types_[i] == kString) {
      stored = dll.SetStringData(h, items_[i], values_[i].c_str(), static_cast<DWORD>(values_[i].size() + 1));
    } else if (types_[i] != kUnread) {
      const long v = std::strtol(values_[i].c_str(), nullptr, 10);
      stored = dll.SetValue(h, items_[i], static_cast<DWORD>(ConvertDeviceOptionValue(items_[i], v)));
    }
    if (stored == TRUE) written = true;
  }
  const std::u16string address = field(physical.szIPv4Address), community = field(physical.szCommunityName);
  std::string ansiAddress, ansiCommunity;
  ToAnsi(&ansiAddress, address);
  ToAnsi(&ansiCommunity, community);
  bool connection = dll.SetValue(h, kSnmpModeItem, physical.dwSnmpVersion) == TRUE;
  connection = connection && dll.SetStringData(h, kAddressItem, ansiAddress.c_str(),
                                               static_cast<DWORD>(address.size() + 1)) == TRUE;
  connection = connection && dll.SetStringData(h, kCommunityItem, ansiCommunity.c_str(),
                                               static_cast<DWORD>(community.size() + 1)) == TRUE;
  BOOL result = FALSE;
  if (connection || written) result = dll.SaveData(h) == TRUE ? TRUE : FALSE;
  dll.Termination(h);
  return result;
}

}  // namespace setupcore
