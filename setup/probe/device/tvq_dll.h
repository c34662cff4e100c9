// The printer management library bound at run time by its path: each export
// looked up once by name, the SNMPv3 block passed by value, the two
// discovery calls wrapped in a fixed sequence with trace lines, and the MAC
// address of a host from the kernel's neighbour table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "device/services.h"
#include "pelmgmt/pelmgmt.h"
#include "platform/winmodule.h"

namespace probe {

class CTraceLog;

static_assert(sizeof(VDMUSMData) == 716, "the SNMPv3 block crosses into the library by value");

// True when both IPv4 addresses give the same network under the mask (dotted
// texts) and the mask is not "0.0.0.0"; false for a text that is no address.
bool IsSameSubnet(const char* address, const char* adapterAddress, const char* mask);

// The index of the first Ethernet or wireless adapter whose first IPv4
// address and mask hold the address; 0 when none does.
uint32_t GetInfIndexFromIP(const std::u16string& address, const CTraceLog* trace = nullptr);

class CTvqDll : public IManagementBinding {
 public:
  CTvqDll(const std::u16string& libraryPath, const CTraceLog* trace = nullptr);
  ~CTvqDll() override;
  CTvqDll(const CTvqDll&) = delete;
  CTvqDll& operator=(const CTvqDll&) = delete;

  bool Load();
  void ResetProcs();
  int32_t LastResult() const { return lastResult_; }
  void SetFindTimeout(uint32_t ms) { findTimeout_ = ms; }
  void SetFindRetries(uint32_t n) { findRetries_ = n; }

  int32_t Init(uintptr_t* handle) override;
  void UnInit(uintptr_t handle) override;
  int32_t SetFindCommunity(uintptr_t handle, const std::string& community);
  int32_t TransportAvailableRaw(int32_t protocol);
  int32_t CallFindDeviceSNMPEx(uintptr_t handle, const std::string& address, int32_t protocol, int32_t mode,
                               int* count);
  int32_t CallFindDeviceSNMPGeneric(uintptr_t handle, const std::string& address, int32_t protocol, int32_t mode,
                                    int32_t selector, int* count);
  // Nonzero while a hit is returned; each text at most 255 bytes.
  int16_t GetDeviceNext(uintptr_t handle, std::string* address, std::string* name, std::string* objectId);
  int32_t InitDeviceEx(uintptr_t handle, const std::string& address, int32_t protocol, int32_t mode,
                       uint32_t timeout, uint32_t retries);
  int32_t InitDeviceGeneric(uintptr_t handle, const std::string& address, int32_t protocol, int32_t mode,
                            uint32_t timeout, uint32_t retries);
  int32_t RefreshOptions(uintptr_t handle);
  int32_t GetSysDescrText(uintptr_t handle, uint16_t index, std::string* text);
  int32_t GetCardifExtPDIInfo3(uintptr_t handle, uint16_t index, int32_t* value);

  // The search sequences: the number of devices found, 0 on any failure.
  uint16_t FindDeviceSNMPEx(const std::string& community, uintptr_t handle, int32_t protocol, int32_t mode,
                            const std::string& address);
  uint16_t FindDeviceSNMPGeneric(const std::string& community, uintptr_t handle, int32_t protocol, int32_t mode,
                                 int32_t selector, const std::string& address);
  void SetDefaultUsm();
  // Twelve upper-case hexadecimal digits for Ethernet; empty when unresolved.
  // Family 2 IPv4, 23 IPv6: the neighbour entry is looked for on each IP
  // interface of the family in turn (an IPv4 host on an adapter's subnet on
  // that adapter).
  std::u16string GetMacAddrFromIP(const std::u16string& address, int32_t family);

  // The management binding service.
  bool Loaded() const override { return module_ != nullptr; }
  bool TransportAvailable(int32_t protocol) override { return (TransportAvailableRaw(protocol) & 0xFFFF) != 0; }
  int32_t SetCommunity(uintptr_t handle, const std::string& community) override;
  int32_t FindDevices(uintptr_t handle, int32_t protocol, int32_t snmpVersion, const std::string& target,
                      uint32_t waitMs, uint32_t retries, uint32_t* count) override;
  int32_t GetDeviceAddress(uintptr_t handle, uint32_t index, std::string* address) override;
  int32_t GetSysObjectId(uintptr_t handle, uint32_t index, std::string* oid) override;
  int32_t GetSysDescr(uintptr_t handle, uint32_t index, std::string* descr) override;
  std::string GetMacAddrFromIP(const std::string& address, int32_t family) override;

 private:
  template <typename F>
  F Proc(int slot, const char* name);
  template <typename... A>
  void Trace(const char16_t* format, const A&... args) const;
  template <typename Call>
  uint16_t Search(const char* name, const std::string& community, uintptr_t handle, int32_t protocol, int32_t mode,
                  const std::string& address, Call call);

  struct Hit {
    std::string address, name, objectId;
  };

  int32_t lastResult_ = -1;
  FARPROC procs_[26] = {};
  VDMUSMData usm_{};
  uint32_t findTimeout_ = 1000;
  uint32_t findRetries_ = 0;
  HMODULE module_ = nullptr;
  std::u16string path_;
  const CTraceLog* trace_;
  std::string community_;
  std::vector<Hit> hits_;
};

}  // namespace probe
