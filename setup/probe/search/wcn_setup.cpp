#include "search/wcn_setup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/wintime.h"
#include "search/wcn_backends.h"
#include "search/wcn_output.h"

namespace probe::wcn {

namespace {

template <size_t N>
void putText(WCHAR (&field)[N], const std::u16string& text) {
  const size_t n = std::min(text.size(), N - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), field);
  field[n] = 0;
}

void wipe(std::u16string* text) {
  std::fill(text->begin(), text->end(), u'\0');
  text->clear();
}

std::u16string guidText(const GUID& g) {
  char text[48];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return std::u16string(text, text + std::strlen(text));
}

const char16_t* stateWord(int32_t state) {
  switch (state) {
    case 0: return u"Not ready\n";
    case 1: return u"Connected\n";
    case 2: return u"First node in a ad hoc network\n";
    case 3: return u"Disconnecting\n";
    case 4: return u"Not connected\n";
    case 5: return u"Attempting to associate with a network\n";
    case 6: return u"Auto configuration is discovering settings for the network\n";
    case 7: return u"In process of authenticating\n";
    default: return nullptr;
  }
}

}  // namespace

WcnState& State() {
  static WcnState state;
  return state;
}

void ResetState() {
  WcnState& s = State();
  const CTraceLog* log = s.log;
  wipe(&s.profileXml);
  std::memset(s.password, 0, sizeof s.password);
  std::memset(s.config.pin, 0, sizeof s.config.pin);
  s = WcnState();
  s.log = log;
}

void SetTraceLog(const CTraceLog* log) { State().log = log; }

BOOL CheckWirelessProfile() {
  WcnState& s = State();
  WlanApi& wlan = Wlan();
  for (WlanApi::Function f : {WlanApi::OpenHandle, WlanApi::EnumInterfaces, WlanApi::GetAvailableNetworkList,
                              WlanApi::CloseHandle, WlanApi::FreeMemory, WlanApi::GetProfile, WlanApi::SetProfile})
    if (!wlan.Has(f)) return FALSE;
  // The configuration starts again: no PIN, no profile name.
  std::memset(s.config.pin, 0, sizeof s.config.pin);
  s.config = WcnConfiguration();
  int32_t found = 0, versionOk = 1, hostedOk = 0;
  DWORD major = 0, minor = 0;
  if (WindowsVersion(&major, &minor)) versionOk = major > 6 || (major == 6 && minor >= 1) ? 1 : 0;

  HANDLE client = nullptr;
  bool opened = false;
  std::vector<WlanInterfaceInfo> interfaces;
  bool listed = false;
  DWORD error = wlan.WlanOpenHandle(2, &client);
  if (error != 0) {
    WcnLog(s.log, u"ERROR: WlanOpenHandle failed with error: %lu", error);
  } else {
    opened = true;
    if (wlan.Has(WlanApi::HostedNetworkInitSettings)) error = wlan.WlanHostedNetworkInitSettings(client);
    if (error == 0) error = wlan.WlanEnumInterfaces(client, &interfaces);
    listed = error == 0;
  }
  const WlanInterfaceInfo* chosen = nullptr;
  if (!listed) {
    WcnLog(s.log, u"ERROR: WlanEnumInterfaces failed with error: %lu", error);
    hostedOk = 0;
  } else {
    WcnPrint(u"WLAN_INTERFACE_INFO_LIST for this system\n");
    WcnPrint(u"Num Entries: %ld\n", static_cast<int32_t>(interfaces.size()));
    WcnPrint(u"Current Index: %ld\n\n", 0);
    for (size_t i = 0; i < interfaces.size(); ++i) {
      const WlanInterfaceInfo& w = interfaces[i];
      const uint32_t n = static_cast<uint32_t>(i);
      WcnPrint(u"  Interface Index[%lu]:\t %lu\n", n, n);
      WcnPrint(u"  InterfaceGUID[%lu]: %s\n", n, guidText(w.guid));
      WcnPrint(u"  Interface Description[%lu]: %s", n, w.description);
      WcnPrint(u"\n");
      WcnPrint(u"  Interface State[%lu]:\t ", n);
      if (const char16_t* word = stateWord(w.state)) WcnPrint(word);
      else WcnPrint(u"Unknown state %ld\n", w.state);
      if (w.state == kWlanInterfaceConnected) chosen = &w;
    }
    WcnPrint(u"\n\n");
    if (wlan.Has(WlanApi::HostedNetworkQueryStatus)) {
      int32_t hosted = kHostedNetworkUnavailable;
      const DWORD e = wlan.WlanHostedNetworkQueryStatus(client, &hosted);
      if (e != 0) {
        WcnLog(s.log, u"ERROR: WlanHostedNetworkQueryStatus: %lu", e);
      } else if (hosted == kHostedNetworkUnavailable) {
        WcnLog(s.log, u"wlan_hosted_network_unavailable");
      } else {
        hostedOk = 1;
      }
    } else {
      WcnLog(s.log, u"ERROR: F_WlanHostedNetworkQueryStatus: %lu", 0);
      WcnLog(s.log, u"ERROR: WlanHostedNetworkQueryStatus: %lu", 1);
    }
  }

  std::vector<WlanAvailableNetwork> networks;
  const DWORD listError = chosen && opened ? wlan.WlanGetAvailableNetworkList(
                                                 client, chosen->guid,
                                                 WLAN_AVAILABLE_NETWORK_INCLUDE_ALL_MANUAL_HIDDEN_PROFILES, &networks)
                                           : ERROR_NOT_SUPPORTED_WLAN;
  if (listError != 0) {
    WcnLog(s.log, u"ERROR: WlanGetAvailableNetworkList failed with error: %lu", listError);
  } else {
    WcnPrint(u"WLAN_AVAILABLE_NETWORK_LIST for this interface\n");
    WcnPrint(u"  Num Entries: %lu\n\n", static_cast<uint32_t>(networks.size()));
    for (const WlanAvailableNetwork& n : networks) {
      if (!(n.flags & WLAN_AVAILABLE_NETWORK_HAS_PROFILE)) continue;
      WcnPrint(u"\nSUCCESS: OS has profile of %s.\n", n.profileName);
      if (!(n.flags & WLAN_AVAILABLE_NETWORK_CONNECTED)) continue;
      WcnPrint(u"\nSUCCESS: %s is currently connected.\n", n.profileName);
      s.config.hasProfileName = true;
      s.config.profileName = n.profileName;
      s.wcnProfileName = n.profileName;
      found = 1;
      break;
    }
    wlan.WlanFreeMemory(&networks);
  }
  if (opened) wlan.WlanCloseHandle(client);
  if (listed) wlan.WlanFreeMemory(&interfaces);
  WcnLog(s.log, u"bChecK_foundSSID: %d, %d, %d", found, versionOk, hostedOk);
  return found && versionOk && hostedOk ? TRUE : FALSE;
}

int32_t ReadWcnDeviceInfo(WcnDevice& device) {
  WcnState& s = State();
  WcnDeviceInfo& info = s.deviceInfo;
  std::u16string text;
  HRESULT hr = device.GetStringAttribute(WCN_TYPE_DEVICE_NAME, 65, &text);
  if (hr < 0) {
    WcnLog(s.log, u"ERROR: Failed to get the Device Name from the IWCNDevice instance, hr=[0x%x]",
           static_cast<uint32_t>(hr));
    return 1;
  }
  putText(info.deviceName, text);
  WcnLog(s.log, u"\nINFO: Device Name: [%s]", std::u16string(info.deviceName));
  hr = device.GetStringAttribute(WCN_TYPE_MANUFACTURER, 129, &text);
  if (hr < 0) {
    WcnLog(s.log, u"ERROR: Failed to get the device manufacturer from the ICWNDevice instance, hr=[0x%x]",
           static_cast<uint32_t>(hr));
    return 1;
  }
  putText(info.manufacturer, text);
  WcnLog(s.log, u"\nINFO: Manufacturer Name: [%s]", std::u16string(info.manufacturer));
  hr = device.GetStringAttribute(WCN_TYPE_MODEL_NAME, 129, &text);
  if (hr < 0) {
    WcnLog(s.log, u"ERROR: Failed to get the device model name from the ICWNDevice instance, hr=[0x%x]",
           static_cast<uint32_t>(hr));
    return 1;
  }
  putText(info.modelName, text);
  WcnLog(s.log, u"\nINFO: Model Name: [%s]", std::u16string(info.modelName));
  std::vector<uint8_t> mac;
  hr = device.GetAttribute(WCN_TYPE_MAC_ADDRESS, 6, &mac);
  if (hr >= 0 && mac.size() == 6) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    s.wcnMacAddress.assign(digits, digits + 12);
    putText(info.macAddress, s.wcnMacAddress);
  } else if (!s.wcnMacAddress.empty()) {
    putText(info.macAddress, s.wcnMacAddress);
    WcnLog(s.log, u"INFO: Mac Address is %s", s.wcnMacAddress);
  } else {
    WcnLog(s.log, u"ERROR: Failed to get the device mac address from the ICWNDevice instance, hr=[0x%x]",
           static_cast<uint32_t>(hr < 0 ? hr : E_FAIL));
    return 1;
  }
  hr = device.GetIntegerAttribute(WCN_TYPE_CONFIG_METHODS, &info.configMethods);
  if (hr < 0) {
    WcnLog(s.log, u"ERROR: Failed to get the device config methods from the ICWNDevice instance, hr=[0x%x]",
           static_cast<uint32_t>(hr));
    return 1;
  }
  return 0;
}

int32_t SearchWcnDevice(const char* pin) {
  WcnState& s = State();
  if (!pin || !*pin) return 1;
  std::memset(s.config.pin, 0, sizeof s.config.pin);
  std::strncpy(s.config.pin, pin, sizeof s.config.pin - 1);
  std::memset(s.password, 0, sizeof s.password);
  // Nothing of an earlier search carries over: the device reported by this
  // search is the only one a configuration may hand the key to.
  s.device.reset();
  s.deviceInfo = WcnDeviceInfo{};
  s.wcnMacAddress.clear();
  wipe(&s.profileXml);

  WlanApi& wlan = Wlan();
  if (s.clientOpen) wlan.WlanCloseHandle(s.client);
  s.clientOpen = false;
  DWORD error = wlan.Has(WlanApi::OpenHandle) ? wlan.WlanOpenHandle(2, &s.client) : ERROR_NOT_SUPPORTED_WLAN;
  if (error != 0) {
    WcnLog(s.log, u"ERROR: WlanOpenHandle failed with the following error code [0x%d]", error);
    return 1;
  }
  s.clientOpen = true;
  std::vector<WlanInterfaceInfo> interfaces;
  error = wlan.Has(WlanApi::EnumInterfaces) ? wlan.WlanEnumInterfaces(s.client, &interfaces)
                                            : ERROR_NOT_SUPPORTED_WLAN;
  if (error != 0) {
    WcnLog(s.log, u"ERROR: WlanEnumInterfaces failed with the following error code [0x%d]", error);
    return 1;
  }
  if (interfaces.empty()) {
    WcnLog(s.log, u"ERROR: No wireless network adapters on the system");
    return 1;
  }
  const GUID guid = interfaces.front().guid;
  bool read = false;
  DWORD flags = 0;
  for (int attempt = 1; attempt <= kProfileAttempts && !read; ++attempt) {
    flags = WLAN_PROFILE_GET_PLAINTEXT_KEY;
    read = wlan.Has(WlanApi::GetProfile) &&
           wlan.WlanGetProfile(s.client, guid, s.config.profileName, &s.profileXml, &flags) == 0;
    if (!read && attempt < kProfileAttempts) Sleep(kProfilePauseMs);
  }
  if (!read) return 1;
  if (flags & WLAN_PROFILE_GROUP_POLICY) {
    wipe(&s.profileXml);
    return 1;
  }

  s.connectNotify = std::make_shared<WcnConnectNotification>();
  s.discoveryNotify = std::make_shared<CWcnFdDiscoveryNotify>(s.log, s.wcnModelName);
  if (s.connectNotify->Init() != S_OK) {
    WcnLog(s.log, u"ERROR: Creating a connection notification event failed with the following error hr=[0x%x]",
           static_cast<uint32_t>(E_FAIL));
    return E_FAIL;
  }
  HRESULT hr = s.discoveryNotify->Init(s.config.softApConstraint ? TRUE : FALSE);
  if (hr < 0) {
    WcnLog(s.log, u"ERROR: Initializing Function Discovery notify failed with the following error hr=[0x%x]",
           static_cast<uint32_t>(hr));
    return hr;
  }
  hr = s.discoveryNotify->StartSearch();
  if (hr != 0) {
    WcnLog(s.log, u"ERROR: Function Discovery search failed to start with the following error hr=[0x%x]",
           static_cast<uint32_t>(hr));
    return hr;
  }
  s.discoveryNotify->WaitForSearch(kSearchWaitMs);
  std::u16string mac;
  if (!s.discoveryNotify->GetChosenDevice(&s.device, &mac)) {
    WcnLog(s.log, u"ERROR: WCN Device was NOT found by Function Discovery");
    return 1;
  }
  s.wcnMacAddress = mac;
  WcnPrint(u"\nINFO: The following Device was found by Function Discovery.");
  if (ReadWcnDeviceInfo(*s.device) != 0) {
    WcnLog(s.log, u"ERROR: Failed to get the Device information from the IWCNDevice Instance, hr=[0x%x]", 1);
    s.device.reset();
    return 1;
  }
  return 0;
}

int32_t ConfigureWcnDevice() {
  WcnState& s = State();
  if (!s.device || !s.connectNotify) return 1;
  HRESULT hr = s.device->SetNetworkProfile(s.profileXml);
  if (hr < 0) {
    WcnLog(s.log, u"ERROR: IWCNDevice::SetNetworkProfile failed with error code [0x%x]", static_cast<uint32_t>(hr));
    return 1;
  }
  WcnPrint(u"\nINFO: IWCNDevice::SetNetworkProfile() succeeded with result [0x%lx]", static_cast<uint32_t>(hr));
  if (!s.config.pin[0]) {
    WcnLog(s.log, u"ERROR: Pin must not be 0 when doing a pin configuration");
    return 1;
  }
  std::memset(s.password, 0, sizeof s.password);
  // A bounded copy that gcc's truncation check can follow; the buffer was zeroed.
  std::memcpy(s.password, s.config.pin, strnlen(s.config.pin, sizeof s.password - 1));
  const size_t length = std::strlen(s.password);
  std::vector<uint8_t> bytes(s.password, s.password + length);
  hr = s.device->SetPassword(s.config.passwordType, bytes);
  std::fill(bytes.begin(), bytes.end(), 0);
  if (hr < 0) {
    WcnLog(s.log, u"ERROR: IWCNDevice::SetPassword failed with error code [0x%x]", static_cast<uint32_t>(hr));
    return 1;
  }
  WcnPrint(u"\nINFO: IWCNDevice::SetPassword succeeded with result [0x%lx]", static_cast<uint32_t>(hr));
  hr = s.device->Connect(s.connectNotify);
  if (hr < 0) {
    WcnLog(s.log, u"ERROR: IWCNDevice::Connect failed with error code [0x%lx]", static_cast<uint32_t>(hr));
    return 1;
  }
  WcnPrint(u"\nINFO: IWCNDevice::Connect succeeded with result [0x%lx]", static_cast<uint32_t>(hr));
  const int32_t waited = s.connectNotify->WaitforconnectionResult(kConnectWaitMs);
  if (waited != 0) {
    WcnLog(s.log, u"ERROR: WaitforconnectionResult returned the following error [0x%x]", waited);
    return 1;
  }
  if (s.connectNotify->Succeeded()) {
    WcnPrint(u"\nINFO: IWCNConnectNotify::ConnectSucceeded was invoked");
  } else if (s.connectNotify->Failed()) {
    WcnLog(s.log, u"ERROR: IWCNConnectNotify::ConnectFailed was invoked");
    return 1;
  }
  WcnPrint(u"\nINFO: Profile SSID Used: [%s]", s.config.profileName);
  return 0;
}

}  // namespace probe::wcn
