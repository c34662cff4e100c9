#include "device/tvq_dll.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "config/text_util.h"
#include "config/trace_log.h"
#include "platform/iphlpapi.h"
#include "platform/moduletrust.h"
#include "platform/utf.h"

namespace probe {

namespace {

enum Slot {
  kInit, kUnInit, kGetDeviceNext, kTransportAvailable, kCommandString, kFindEx, kFindGeneric, kRefresh,
  kOptionString, kOptionInteger, kInitDeviceEx, kInitDeviceGeneric
};

std::u16string Wide(const std::string& s) {
  std::u16string out;
  pel::utf8_to_utf16(s, out);
  return out;
}

}  // namespace

CTvqDll::CTvqDll(const std::u16string& libraryPath, const CTraceLog* trace) : path_(libraryPath), trace_(trace) {}

CTvqDll::~CTvqDll() {
  if (module_) {
    ResetProcs();
    FreeLibrary(module_);
    module_ = nullptr;
  }
}

template <typename... A>
void CTvqDll::Trace(const char16_t* format, const A&... args) const {
  if (!trace_) return;
  TraceStream stream = trace_->OpenStream();
  trace_->WriteLine(stream, true, format, args...);
}

void CTvqDll::ResetProcs() {
  for (FARPROC& p : procs_) p = nullptr;
}

bool CTvqDll::Load() {
  if (module_) return true;
  // Only a library no one else could have replaced is loaded into the process.
  if (!PelIsTrustedModuleFileW(reinterpret_cast<const WCHAR*>(path_.c_str()))) return false;
  module_ = LoadLibraryExW(reinterpret_cast<const WCHAR*>(path_.c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ResetProcs();
  return module_ != nullptr;
}

template <typename F>
F CTvqDll::Proc(int slot, const char* name) {
  if (!Load()) return nullptr;
  if (!procs_[slot]) procs_[slot] = GetProcAddress(module_, name);
  return reinterpret_cast<F>(procs_[slot]);
}

int32_t CTvqDll::Init(uintptr_t* handle) {
  auto f = Proc<int32_t (*)(VDMHANDLE*)>(kInit, "VDMInit");
  lastResult_ = -1;
  if (!f || !handle) return -1;
  VDMHANDLE h = nullptr;
  lastResult_ = f(&h);
  *handle = reinterpret_cast<uintptr_t>(h);
  return lastResult_;
}

void CTvqDll::UnInit(uintptr_t handle) {
  if (auto f = Proc<void (*)(VDMHANDLE)>(kUnInit, "VDMUnInit")) f(reinterpret_cast<VDMHANDLE>(handle));
}

int32_t CTvqDll::SetFindCommunity(uintptr_t handle, const std::string& community) {
  auto f = Proc<int32_t (*)(VDMHANDLE, const char*, const char*, void*)>(kCommandString, "VDMCommandString");
  return f ? f(reinterpret_cast<VDMHANDLE>(handle), "CmdSetCommunityFind", community.c_str(), nullptr) : -1;
}

int32_t CTvqDll::TransportAvailableRaw(int32_t protocol) {
  auto f = Proc<int16_t (*)(int32_t)>(kTransportAvailable, "VDMTransportAvailable");
  return f ? f(protocol) : 0;
}

int32_t CTvqDll::CallFindDeviceSNMPEx(uintptr_t handle, const std::string& address, int32_t protocol, int32_t mode,
                                      int* count) {
  auto f = Proc<int32_t (*)(VDMHANDLE, const char*, int32_t, int32_t, VDMUSMData, uint32_t, uint32_t, int*)>(
      kFindEx, "VDMFindDeviceSNMPEx");
  lastResult_ = -1;
  if (!f) return -1;
  lastResult_ = f(reinterpret_cast<VDMHANDLE>(handle), address.c_str(), protocol, mode, usm_, findTimeout_,
                  findRetries_, count);
  return lastResult_;
}

int32_t CTvqDll::CallFindDeviceSNMPGeneric(uintptr_t handle, const std::string& address, int32_t protocol,
                                           int32_t mode, int32_t selector, int* count) {
  auto f = Proc<int32_t (*)(VDMHANDLE, const char*, int32_t, int32_t, VDMUSMData, uint32_t, uint32_t, int*, int)>(
      kFindGeneric, "VDMFindDeviceSNMPGeneric");
  lastResult_ = -1;
  if (!f) return -1;
  lastResult_ = f(reinterpret_cast<VDMHANDLE>(handle), address.c_str(), protocol, mode, usm_, findTimeout_,
                  findRetries_, count, selector);
  return lastResult_;
}

int16_t CTvqDll::GetDeviceNext(uintptr_t handle, std::string* address, std::string* name, std::string* objectId) {
  auto f = Proc<int16_t (*)(VDMHANDLE, char*, char*, char*, char*)>(kGetDeviceNext, "VDMGetDeviceNext");
  if (!f) return 0;
  char a[256] = {}, n[256] = {}, spare[256] = {}, o[256] = {};
  const int16_t r = f(reinterpret_cast<VDMHANDLE>(handle), a, n, spare, o);
  a[255] = n[255] = o[255] = 0;
  if (address) *address = a;
  if (name) *name = n;
  if (objectId) *objectId = o;
  return r;
}

int32_t CTvqDll::InitDeviceEx(uintptr_t handle, const std::string& address, int32_t protocol, int32_t mode,
                              uint32_t timeout, uint32_t retries) {
  auto f = Proc<int32_t (*)(VDMHANDLE, const char*, int32_t, int32_t, VDMUSMData, uint32_t, uint32_t)>(
      kInitDeviceEx, "VDMInitDeviceEx");
  lastResult_ = -1;
  if (!f) return -1;
  lastResult_ = f(reinterpret_cast<VDMHANDLE>(handle), address.c_str(), protocol, mode, usm_, timeout, retries);
  return lastResult_;
}

int32_t CTvqDll::InitDeviceGeneric(uintptr_t handle, const std::string& address, int32_t protocol, int32_t mode,
                                   uint32_t timeout, uint32_t retries) {
  auto f = Proc<int32_t (*)(VDMHANDLE, const char*, int32_t, int32_t, const VDMUSMData*, uint32_t, uint32_t,
                            uint32_t)>(kInitDeviceGeneric, "VDMInitDeviceGeneric");
  lastResult_ = -1;
  if (!f) return -1;
  lastResult_ = f(reinterpret_cast<VDMHANDLE>(handle), address.c_str(), protocol, mode, &usm_, 1, timeout, retries);
  return lastResult_;
}

int32_t CTvqDll::RefreshOptions(uintptr_t handle) {
  auto f = Proc<int32_t (*)(VDMHANDLE)>(kRefresh, "VDMRefreshOptions");
  lastResult_ = -1;
  if (!f) return -1;
  lastResult_ = f(reinterpret_cast<VDMHANDLE>(handle));
  return lastResult_;
}

int32_t CTvqDll::GetSysDescrText(uintptr_t handle, uint16_t index, std::string* text) {
  auto f = Proc<int32_t (*)(VDMHANDLE, const char*, uint16_t, char*)>(kOptionString, "VDMGetOptionValueString");
  lastResult_ = -1;
  if (!f || !text) return -1;
  // The library writes at most its option length; room to spare.
  char buffer[4096] = {};
  lastResult_ = f(reinterpret_cast<VDMHANDLE>(handle), "SysDescr", index, buffer);
  buffer[sizeof buffer - 1] = 0;
  *text = buffer;
  return lastResult_;
}

int32_t CTvqDll::GetCardifExtPDIInfo3(uintptr_t handle, uint16_t index, int32_t* value) {
  auto f = Proc<int32_t (*)(VDMHANDLE, const char*, uint16_t, int32_t*)>(kOptionInteger, "VDMGetOptionValueInteger");
  lastResult_ = -1;
  if (!f || !value) return -1;
  lastResult_ = f(reinterpret_cast<VDMHANDLE>(handle), "CardifExtPDIInfo3", index, value);
  return lastResult_;
}

void CTvqDll::SetDefaultUsm() {
  std::memset(&usm_, 0, sizeof usm_);
  usm_.security_level = 2;
  usm_.auth_protocol = 1;
  usm_.priv_protocol = 1;
}

template <typename Call>
uint16_t CTvqDll::Search(const char* name, const std::string& community, uintptr_t handle, int32_t protocol,
                         int32_t mode, const std::string& address, Call call) {
  Trace(u"TransportAvailable start");
  if ((TransportAvailableRaw(protocol) & 0xFFFF) == 0) return 0;
  Trace(u"TransportAvailable end");
  if (mode == 0) {
    if (!community.empty() && SetFindCommunity(handle, community) != 0) return 0;
  } else {
    SetDefaultUsm();
  }
  const std::u16string wideName = Wide(name);
  Trace(u"%s start", wideName);
  Trace(u"protocol: %s", protocol == 5 ? u"IPV6" : u"IPV4");
  Trace(u"snmp ver: %s", mode == 2 ? u"3" : u"1/2");
  Trace(u"pszIpAddress: %s", Wide(address));
  int count = 0;
  call(&count);
  Trace(u"nNumPrinter: %d", count);
  Trace(u"%s End", wideName);
  return static_cast<uint16_t>(count);
}

uint16_t CTvqDll::FindDeviceSNMPEx(const std::string& community, uintptr_t handle, int32_t protocol, int32_t mode,
                                   const std::string& address) {
  return Search("FindDeviceSNMPEx", community, handle, protocol, mode, address,
                [&](int* count) { CallFindDeviceSNMPEx(handle, address, protocol, mode, count); });
}

uint16_t CTvqDll::FindDeviceSNMPGeneric(const std::string& community, uintptr_t handle, int32_t protocol,
                                        int32_t mode, int32_t selector, const std::string& address) {
  return Search("FindDeviceSNMPGeneric", community, handle, protocol, mode, address,
                [&](int* count) { CallFindDeviceSNMPGeneric(handle, address, protocol, mode, selector, count); });
}

std::u16string CTvqDll::GetMacAddrFromIP(const std::u16string& address, int32_t family) {
  Trace(u"    %s start", u"CTvqDll::GetMacAddrFromIP");
  std::string narrow;
  WideToAnsi(address, &narrow);
  PEL_IPNET_ROW2 row{};
  bool parsed = false;
  if (family == 2) {
    WS_SOCKADDR_IN a{};
    a.sin_family = 2;
    parsed = inet_pton(AF_INET, narrow.c_str(), &a.sin_addr) == 1;
    std::memcpy(&row.Address, &a, sizeof a);
  } else if (family == 23) {
    WS_SOCKADDR_IN6 a{};
    a.sin6_family = 23;
    // A zone ("fe80::1%eth0") names the interface.
    const size_t percent = narrow.find('%');
    if (percent != std::string::npos) {
      row.InterfaceIndex = if_nametoindex(narrow.c_str() + percent + 1);
      narrow.resize(percent);
    }
    parsed = inet_pton(AF_INET6, narrow.c_str(), a.sin6_addr) == 1;
    a.sin6_scope_id = row.InterfaceIndex;
    std::memcpy(&row.Address, &a, sizeof a);
  }
  auto resolve = reinterpret_cast<PFN_ResolveIpNetEntry2>(pel_iphlpapi_proc("ResolveIpNetEntry2"));
  std::u16string mac;
  if (parsed && resolve && resolve(&row, &row.Address) == 0 && row.PhysicalAddressLength > 0) {
    Trace(u"ResolveIpNetEntry2\t%ld", static_cast<long>(row.InterfaceIndex));
    char text[3];
    for (DWORD i = 0; i < row.PhysicalAddressLength; ++i) {
      std::snprintf(text, sizeof text, "%.2X", row.PhysicalAddress[i]);
      mac += Wide(text);
    }
  }
  Trace(u"    %s end", u"CTvqDll::GetMacAddrFromIP");
  if (!mac.empty()) Trace(u"MacAddress: %s", mac);
  return mac;
}

int32_t CTvqDll::SetCommunity(uintptr_t handle, const std::string& community) {
  community_ = community;
  return 0;
}

int32_t CTvqDll::FindDevices(uintptr_t handle, int32_t protocol, int32_t snmpVersion, const std::string& target,
                             uint32_t waitMs, uint32_t retries, uint32_t* count) {
  findTimeout_ = waitMs;
  findRetries_ = retries;
  hits_.clear();
  const uint16_t n = FindDeviceSNMPGeneric(community_, handle, protocol, snmpVersion, -1, target);
  Hit h;
  for (uint16_t i = 0; i < n && GetDeviceNext(handle, &h.address, &h.name, &h.objectId) & 0xFFFF; ++i)
    hits_.push_back(h);
  if (count) *count = static_cast<uint32_t>(hits_.size());
  return n > 0 ? 0 : -1;
}

int32_t CTvqDll::GetDeviceAddress(uintptr_t, uint32_t index, std::string* address) {
  if (!address || index >= hits_.size()) return -1;
  *address = hits_[index].address;
  return 0;
}

int32_t CTvqDll::GetSysObjectId(uintptr_t, uint32_t index, std::string* oid) {
  if (!oid || index >= hits_.size()) return -1;
  *oid = hits_[index].objectId;
  return 0;
}

int32_t CTvqDll::GetSysDescr(uintptr_t handle, uint32_t index, std::string* descr) {
  return GetSysDescrText(handle, static_cast<uint16_t>(index), descr);
}

std::string CTvqDll::GetMacAddrFromIP(const std::string& address, int32_t family) {
  std::string out;
  pel::utf16_to_utf8(GetMacAddrFromIP(Wide(address), family), out);
  return out;
}

}  // namespace probe
