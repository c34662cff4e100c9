#include "search/wcn_backends.h"

#include "platform/winsysinfo.h"

namespace probe::wcn {

namespace {

// Native Wifi has no counterpart here: the library binds no function, so
// every user finds each one absent.
class AbsentWlanApi : public WlanApi {
 public:
  bool Has(Function) const override { return false; }
  DWORD WlanOpenHandle(DWORD, HANDLE*) override { return ERROR_NOT_SUPPORTED_WLAN; }
  DWORD WlanCloseHandle(HANDLE) override { return ERROR_NOT_SUPPORTED_WLAN; }
  DWORD WlanHostedNetworkInitSettings(HANDLE) override { return ERROR_NOT_SUPPORTED_WLAN; }
  DWORD WlanHostedNetworkQueryStatus(HANDLE, int32_t*) override { return ERROR_NOT_SUPPORTED_WLAN; }
  DWORD WlanEnumInterfaces(HANDLE, std::vector<WlanInterfaceInfo>*) override { return ERROR_NOT_SUPPORTED_WLAN; }
  DWORD WlanGetAvailableNetworkList(HANDLE, const GUID&, DWORD, std::vector<WlanAvailableNetwork>*) override {
    return ERROR_NOT_SUPPORTED_WLAN;
  }
  DWORD WlanGetProfile(HANDLE, const GUID&, const std::u16string&, std::u16string*, DWORD*) override {
    return ERROR_NOT_SUPPORTED_WLAN;
  }
  void WlanFreeMemory(const void*) override {}
};

}  // namespace

WcnEnvironment& WcnBackends() {
  static WcnEnvironment environment;
  return environment;
}

WlanApi* SystemWlanApi() {
  static AbsentWlanApi api;
  return &api;
}

// No WCN registrar for printers is registered on this system.
HRESULT SystemCreateDiscovery(std::unique_ptr<FunctionDiscovery>* out) {
  if (out) out->reset();
  return REGDB_E_CLASSNOTREG;
}

HRESULT SystemInitializeCom() { return S_OK; }

void SystemUninitializeCom() {}

bool SystemVersion(DWORD* major, DWORD* minor) {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExW(&v)) return false;
  *major = v.dwMajorVersion;
  *minor = v.dwMinorVersion;
  return true;
}

WlanApi& Wlan() {
  WcnEnvironment& e = WcnBackends();
  WlanApi* api = e.wlan ? e.wlan() : nullptr;
  return api ? *api : *SystemWlanApi();
}

HRESULT CreateDiscovery(std::unique_ptr<FunctionDiscovery>* out) {
  WcnEnvironment& e = WcnBackends();
  return e.createDiscovery ? e.createDiscovery(out) : SystemCreateDiscovery(out);
}

HRESULT InitializeCom() {
  WcnEnvironment& e = WcnBackends();
  return e.initializeCom ? e.initializeCom() : SystemInitializeCom();
}

void UninitializeCom() {
  WcnEnvironment& e = WcnBackends();
  if (e.uninitializeCom) e.uninitializeCom();
  else SystemUninitializeCom();
}

bool WindowsVersion(DWORD* major, DWORD* minor) {
  WcnEnvironment& e = WcnBackends();
  return e.version ? e.version(major, minor) : SystemVersion(major, minor);
}

}  // namespace probe::wcn
