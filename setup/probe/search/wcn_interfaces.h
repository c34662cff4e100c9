// What the Windows Connect Now set-up asks of the system, as three
// interfaces: Native Wifi (`WlanApi`), Function Discovery with the sink it
// calls during a query (`FunctionDiscovery`), and one WCN device
// (`WcnDevice`). This system has none of them: its backends answer "not
// available" (wcn_backends.h); tests put scripted ones in.
#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/winknownfolder.h"
#include "platform/wintypes.h"

namespace probe::wcn {

constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_PENDING = static_cast<HRESULT>(0x8000000Au);
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
// HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)
constexpr HRESULT HRESULT_INSUFFICIENT_BUFFER = static_cast<HRESULT>(0x8007007Au);
// A wait's time ran out (RPC_S_CALLPENDING).
constexpr HRESULT RPC_S_CALLPENDING = static_cast<HRESULT>(0x80010115u);
constexpr DWORD ERROR_NOT_SUPPORTED_WLAN = 50;  // ERROR_NOT_SUPPORTED

// Native Wifi --------------------------------------------------------------

constexpr DWORD WLAN_AVAILABLE_NETWORK_CONNECTED = 1;
constexpr DWORD WLAN_AVAILABLE_NETWORK_HAS_PROFILE = 2;
constexpr DWORD WLAN_AVAILABLE_NETWORK_INCLUDE_ALL_MANUAL_HIDDEN_PROFILES = 2;
constexpr DWORD WLAN_PROFILE_GROUP_POLICY = 1;
constexpr DWORD WLAN_PROFILE_GET_PLAINTEXT_KEY = 4;
constexpr int32_t kWlanInterfaceConnected = 1;
constexpr int32_t kHostedNetworkUnavailable = 0;

struct WlanInterfaceInfo {
  GUID guid;
  std::u16string description;
  int32_t state;
};

struct WlanAvailableNetwork {
  std::u16string profileName;
  DWORD flags;
};

// The functions of "Wlanapi.dll" as they are bound by name: any may be
// missing. Each call answers a Win32 error code, 0 on success; the lists
// own their memory, `WlanFreeMemory` only says when the caller is done.
class WlanApi {
 public:
  enum Function {
    HostedNetworkQueryStatus,
    HostedNetworkInitSettings,
    OpenHandle,
    EnumInterfaces,
    GetAvailableNetworkList,
    CloseHandle,
    FreeMemory,
    GetProfile,
    SetProfile,
  };
  virtual ~WlanApi() = default;
  virtual bool Has(Function function) const = 0;
  virtual DWORD WlanOpenHandle(DWORD clientVersion, HANDLE* client) = 0;
  virtual DWORD WlanCloseHandle(HANDLE client) = 0;
  virtual DWORD WlanHostedNetworkInitSettings(HANDLE client) = 0;
  virtual DWORD WlanHostedNetworkQueryStatus(HANDLE client, int32_t* state) = 0;
  virtual DWORD WlanEnumInterfaces(HANDLE client, std::vector<WlanInterfaceInfo>* interfaces) = 0;
  virtual DWORD WlanGetAvailableNetworkList(HANDLE client, const GUID& interfaceGuid, DWORD flags,
                                            std::vector<WlanAvailableNetwork>* networks) = 0;
  // `flags`: the request's flags in, the profile's flags out.
  virtual DWORD WlanGetProfile(HANDLE client, const GUID& interfaceGuid, const std::u16string& profileName,
                               std::u16string* profileXml, DWORD* flags) = 0;
  virtual void WlanFreeMemory(const void* memory) = 0;
};

// Function Discovery -------------------------------------------------------

struct PropertyKey {
  GUID fmtid;
  DWORD pid;
};

constexpr uint16_t VT_EMPTY = 0;
constexpr uint16_t VT_I4 = 3;
constexpr uint16_t VT_UI1 = 17;
constexpr uint16_t VT_INT = 22;
constexpr uint16_t VT_UINT = 23;
constexpr uint16_t VT_LPWSTR = 31;
constexpr uint16_t VT_VECTOR = 0x1000;

// A property value: a number, a text or a byte vector by its type.
struct PropValue {
  uint16_t vt = VT_EMPTY;
  int64_t number = 0;
  std::u16string text;
  std::vector<uint8_t> bytes;
};

// {88190B8B-4684-11DA-A26A-0002B3988E81}, 16
constexpr PropertyKey PKEY_WCN_DeviceType_Category = {
    {0x88190B8B, 0x4684, 0x11DA, {0xA2, 0x6A, 0x00, 0x02, 0xB3, 0x98, 0x8E, 0x81}}, 16};
// {88190B89-4684-11DA-A26A-0002B3988E81}, 11
constexpr PropertyKey PKEY_WCN_ConfigState = {
    {0x88190B89, 0x4684, 0x11DA, {0xA2, 0x6A, 0x00, 0x02, 0xB3, 0x98, 0x8E, 0x81}}, 11};
// {656A3BB3-ECC0-43FD-8477-4AE0404A96CD}, 8192 / 8194 / 12294
constexpr PropertyKey PKEY_PNPX_Manufacturer = {
    {0x656A3BB3, 0xECC0, 0x43FD, {0x84, 0x77, 0x4A, 0xE0, 0x40, 0x4A, 0x96, 0xCD}}, 8192};
constexpr PropertyKey PKEY_PNPX_ModelName = {
    {0x656A3BB3, 0xECC0, 0x43FD, {0x84, 0x77, 0x4A, 0xE0, 0x40, 0x4A, 0x96, 0xCD}}, 8194};
constexpr PropertyKey PKEY_PNPX_PhysicalAddress = {
    {0x656A3BB3, 0xECC0, 0x43FD, {0x84, 0x77, 0x4A, 0xE0, 0x40, 0x4A, 0x96, 0xCD}}, 12294};

inline bool SameKey(const PropertyKey& a, const PropertyKey& b) {
  return a.pid == b.pid && a.fmtid.Data1 == b.fmtid.Data1 && a.fmtid.Data2 == b.fmtid.Data2 &&
         a.fmtid.Data3 == b.fmtid.Data3 &&
         std::equal(std::begin(a.fmtid.Data4), std::end(a.fmtid.Data4), std::begin(b.fmtid.Data4));
}

constexpr int32_t QUA_ADD = 0;
constexpr DWORD FD_EVENTID_SEARCHCOMPLETE = 1000;
constexpr char16_t kWcnCategory[] = u"Provider\\Microsoft.Networking.WCN";

class WcnDevice;

// One function instance that a query found.
class FunctionInstance {
 public:
  virtual ~FunctionInstance() = default;
  // Opens the property store for reading.
  virtual HRESULT OpenPropertyStore() = 0;
  // A property that the store lacks reads as VT_EMPTY with S_OK.
  virtual HRESULT GetValue(const PropertyKey& key, PropValue* value) = 0;
  // QueryService for the WCN provider's device.
  virtual HRESULT QueryWcnDevice(std::shared_ptr<WcnDevice>* device) = 0;
};

// The sink of a query (IFunctionDiscoveryNotification): called from the
// service's own threads while the search waits.
class FunctionDiscoveryNotification {
 public:
  virtual ~FunctionDiscoveryNotification() = default;
  virtual HRESULT OnUpdate(int32_t action, uint64_t context, std::shared_ptr<FunctionInstance> instance) = 0;
  virtual HRESULT OnError(HRESULT error, uint64_t context, const std::u16string& provider) = 0;
  virtual HRESULT OnEvent(DWORD eventId, uint64_t context, const std::u16string& provider) = 0;
};

// A query made for one sink: the sink outlives it, and destroying the query
// ends every call into the sink.
class FunctionInstanceCollectionQuery {
 public:
  virtual ~FunctionInstanceCollectionQuery() = default;
  virtual HRESULT AddQueryConstraint(const std::u16string& name, const std::u16string& value) = 0;
  // Starts the query; E_PENDING while it runs. Results come to the sink.
  virtual HRESULT Execute() = 0;
};

// The Function Discovery object (CLSID_FunctionDiscovery).
class FunctionDiscovery {
 public:
  virtual ~FunctionDiscovery() = default;
  virtual HRESULT CreateInstanceCollectionQuery(const std::u16string& category, FunctionDiscoveryNotification* sink,
                                                std::unique_ptr<FunctionInstanceCollectionQuery>* query) = 0;
  virtual HRESULT RemoveInstance(int32_t visibility, const std::u16string& category) = 0;
};

// Windows Connect Now ------------------------------------------------------

constexpr int32_t WCN_TYPE_CONFIG_METHODS = 5;
constexpr int32_t WCN_TYPE_DEVICE_NAME = 12;
constexpr int32_t WCN_TYPE_MAC_ADDRESS = 27;
constexpr int32_t WCN_TYPE_MANUFACTURER = 28;
constexpr int32_t WCN_TYPE_MODEL_NAME = 30;
constexpr int32_t WCN_PASSWORD_TYPE_PIN = 1;

// The outcome of a Connect (IWCNConnectNotify), called on WCN's own thread.
class WcnConnectNotify {
 public:
  virtual ~WcnConnectNotify() = default;
  virtual HRESULT ConnectSucceeded() = 0;
  virtual HRESULT ConnectFailed(HRESULT error) = 0;
};

// One WCN device (IWCNDevice).
class WcnDevice {
 public:
  virtual ~WcnDevice() = default;
  // A text of at most `maxChars` characters with its end; a longer one fails.
  virtual HRESULT GetStringAttribute(int32_t type, size_t maxChars, std::u16string* text) = 0;
  // At most `maxBytes` bytes.
  virtual HRESULT GetAttribute(int32_t type, size_t maxBytes, std::vector<uint8_t>* bytes) = 0;
  virtual HRESULT GetIntegerAttribute(int32_t type, uint32_t* value) = 0;
  virtual HRESULT SetNetworkProfile(const std::u16string& profileXml) = 0;
  virtual HRESULT SetPassword(int32_t type, const std::vector<uint8_t>& password) = 0;
  virtual HRESULT Connect(std::shared_ptr<WcnConnectNotify> notify) = 0;
};

}  // namespace probe::wcn
