// Where the Windows Connect Now set-up takes its system services from. The
// defaults are this system's: no Native Wifi functions, no Function
// Discovery class, a thread needing no COM apartment, the version that
// GetVersionExW reports. A test replaces any of them.
#pragma once
#include <functional>
#include <memory>

#include "search/wcn_interfaces.h"

namespace probe::wcn {

struct WcnEnvironment {
  // The bound Native Wifi functions; the object lives as long as the module.
  std::function<WlanApi*()> wlan;
  // CoCreateInstance of CLSID_FunctionDiscovery.
  std::function<HRESULT(std::unique_ptr<FunctionDiscovery>*)> createDiscovery;
  // CoInitializeEx (multithreaded, OLE1 DDE off) and CoUninitialize.
  std::function<HRESULT()> initializeCom;
  std::function<void()> uninitializeCom;
  // False when the version cannot be read.
  std::function<bool(DWORD* major, DWORD* minor)> version;
};

WcnEnvironment& WcnBackends();

// The services as this system answers them.
WlanApi* SystemWlanApi();
HRESULT SystemCreateDiscovery(std::unique_ptr<FunctionDiscovery>* out);
HRESULT SystemInitializeCom();
void SystemUninitializeCom();
bool SystemVersion(DWORD* major, DWORD* minor);

// The calls through the environment (the system's where a test set none).
WlanApi& Wlan();
HRESULT CreateDiscovery(std::unique_ptr<FunctionDiscovery>* out);
HRESULT InitializeCom();
void UninitializeCom();
bool WindowsVersion(DWORD* major, DWORD* minor);

}  // namespace probe::wcn
