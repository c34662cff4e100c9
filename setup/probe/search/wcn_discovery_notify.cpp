#include "search/wcn_discovery_notify.h"

#include "config/text_util.h"
#include "platform/winsync.h"
#include "search/wcn_backends.h"
#include "search/wcn_connect_notification.h"
#include "search/wcn_output.h"

namespace probe::wcn {

HRESULT BytesToHex(const uint8_t* bytes, size_t count, char16_t* out, size_t outChars) {
  if (!bytes || !out) return E_POINTER;
  if (count > 6 || count * 2 + 1 > outChars) return HRESULT_INSUFFICIENT_BUFFER;
  static const char16_t digits[] = u"0123456789ABCDEF";
  for (size_t i = 0; i < count; ++i) {
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 0xF];
  }
  out[2 * count] = 0;
  return S_OK;
}

CWcnFdDiscoveryNotify::CWcnFdDiscoveryNotify(const CTraceLog* log, std::u16string modelName)
    : log_(log), modelName_(std::move(modelName)) {}

CWcnFdDiscoveryNotify::~CWcnFdDiscoveryNotify() {
  // The query first: its end stops the calls into this object.
  query_.reset();
  discovery_.reset();
  std::lock_guard<std::mutex> lock(lock_);
  if (searchEvent_) CloseHandle(searchEvent_);
  searchEvent_ = nullptr;
  chosenInstance_.reset();
}

BOOL CWcnFdDiscoveryNotify::signal() {
  std::lock_guard<std::mutex> lock(lock_);
  return searchEvent_ && SetEvent(searchEvent_) ? TRUE : FALSE;
}

HRESULT CWcnFdDiscoveryNotify::Init(BOOL softAp) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (searchEvent_) CloseHandle(searchEvent_);
    searchEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!searchEvent_) {
      WcnLog(log_, u"ERROR: Failed to create the search event");
      return E_FAIL;
    }
  }
  HRESULT hr = CreateDiscovery(&discovery_);
  if (hr < 0 || !discovery_) {
    if (hr >= 0) hr = E_FAIL;
    WcnLog(log_, u"ERROR: Failed to create instance of IFunctionDiscovery, hr=[0x%x]", static_cast<uint32_t>(hr));
    return hr;
  }
  hr = discovery_->CreateInstanceCollectionQuery(kWcnCategory, this, &query_);
  if (hr < 0 || !query_) {
    if (hr >= 0) hr = E_FAIL;
    WcnLog(log_, u"ERROR: Failed to create Function Discovery query, hr=[0x%x]", static_cast<uint32_t>(hr));
    return hr;
  }
  if (softAp) {
    hr = query_->AddQueryConstraint(u"WCN.Discovery.SoftAP", u"TRUE");
    if (hr < 0) {
      WcnLog(log_, u"ERROR: Failed to add the softap query constraint, hr=[0x%x]", static_cast<uint32_t>(hr));
      return hr;
    }
  }
  return S_OK;
}

HRESULT CWcnFdDiscoveryNotify::StartSearch() {
  if (!query_) {
    WcnLog(log_, u"ERROR: FD Instance query is NULL");
    return E_FAIL;
  }
  WcnPrint(u"\nINFO: Stating the Function Discovery Search...");
  HRESULT hr = query_->Execute();
  if (hr == E_PENDING) return S_OK;
  if (hr < 0)
    WcnLog(log_, u"ERROR: Function Discovery query failed to run with the error hr = 0x%x", static_cast<uint32_t>(hr));
  return hr;
}

BOOL CWcnFdDiscoveryNotify::WaitForSearch(DWORD limitMs) {
  HANDLE e = nullptr;
  {
    std::lock_guard<std::mutex> lock(lock_);
    e = searchEvent_;
  }
  // Only this thread closes the event, so it stays valid for the wait.
  if (WaitForEvent(e, limitMs)) ResetEvent(e);
  if (discovery_) discovery_->RemoveInstance(0, kWcnCategory);
  std::lock_guard<std::mutex> lock(lock_);
  if (searchEvent_) CloseHandle(searchEvent_);
  searchEvent_ = nullptr;
  return TRUE;
}

BOOL CWcnFdDiscoveryNotify::GetChosenDevice(std::shared_ptr<WcnDevice>* device, std::u16string* mac) {
  std::shared_ptr<FunctionInstance> chosen;
  {
    std::lock_guard<std::mutex> lock(lock_);
    taken_ = true;
    chosen = chosenInstance_;
    if (mac) *mac = chosenMac_;
  }
  if (!chosen || !device) return FALSE;
  const HRESULT hr = chosen->QueryWcnDevice(device);
  if (hr < 0 || !*device) {
    device->reset();
    WcnLog(log_, u"ERROR: Failed to get IWCNDevice from the Function Instance, hr = 0x%x",
           static_cast<uint32_t>(hr < 0 ? hr : E_FAIL));
    return FALSE;
  }
  return TRUE;
}

std::shared_ptr<FunctionInstance> CWcnFdDiscoveryNotify::ChosenInstance() {
  std::lock_guard<std::mutex> lock(lock_);
  return chosenInstance_;
}

int32_t CWcnFdDiscoveryNotify::ChosenConfigured() {
  std::lock_guard<std::mutex> lock(lock_);
  return chosenConfigured_;
}

HRESULT CWcnFdDiscoveryNotify::OnUpdate(int32_t action, uint64_t, std::shared_ptr<FunctionInstance> instance) {
  if (action != QUA_ADD) return S_OK;
  HRESULT hr = instance ? instance->OpenPropertyStore() : E_POINTER;
  if (hr < 0) {
    WcnLog(log_, u"ERROR: Failed to open PropertyStore for FI");
    return hr;
  }
  PropValue value;
  hr = instance->GetValue(PKEY_WCN_DeviceType_Category, &value);
  if (hr < 0) {
    WcnLog(log_, u"ERROR: Failed to Get Device Type Category Value");
    return hr;
  }
  if (value.vt != VT_UINT && value.vt != VT_INT) return S_FALSE;
  if (value.number != 3) {
    WcnLog(log_, u"INFO: Get Device Type Category is not Printer");
    return S_FALSE;
  }
  WcnPrint(u"\nSUCCESS: Get Device Type Category is Printer");

  PropValue maker;
  hr = instance->GetValue(PKEY_PNPX_Manufacturer, &maker);
  if (hr < 0) {
    WcnLog(log_, u"ERROR: Failed to Get Device Manufacturer Value");
    return hr;
  }
  const std::u16string manufacturer = maker.vt == VT_LPWSTR ? maker.text : std::u16string();
  PropValue model;
  hr = instance->GetValue(PKEY_PNPX_ModelName, &model);
  if (hr < 0) {
    WcnLog(log_, u"ERROR: Failed to Get Device Model Name Value");
    return hr;
  }
  if (model.vt != VT_LPWSTR) return S_OK;
  if (model.text.empty()) {
    WcnLog(log_, u"ERROR: The device model name is empty");
    return S_OK;
  }
  const bool prefixed = !manufacturer.empty() && model.text.compare(0, manufacturer.size(), manufacturer) == 0;
  const std::u16string fullName =
      manufacturer.empty() || prefixed ? model.text : manufacturer + u" " + model.text;
  if (!EqualsNoCase(modelName_, model.text) && !EqualsNoCase(modelName_, fullName)) {
    WcnLog(log_, u"INFO: The printer %s is not supported", model.text);
    return S_OK;
  }
  WcnPrint(u"\nSUCCESS: Found right printer");

  std::u16string mac;
  PropValue address;
  if (instance->GetValue(PKEY_PNPX_PhysicalAddress, &address) >= 0 && address.vt == (VT_VECTOR | VT_UI1)) {
    char16_t hex[14];
    // More than 6 bytes is no MAC address: this printer then has none.
    if (BytesToHex(address.bytes.data(), address.bytes.size(), hex) == S_OK) {
      mac = hex;
      WcnLog(log_, u"INFO: Mac Address is %s", mac);
    }
  }
  PropValue state;
  int32_t configured = 0;
  if (instance->GetValue(PKEY_WCN_ConfigState, &state) < 0) {
    WcnLog(log_, u"ERROR: Failed to Get Device ConfigState Value");
  } else if ((state.vt == VT_UINT || state.vt == VT_INT || state.vt == VT_I4) && state.number == 2) {
    configured = 1;
  }

  std::lock_guard<std::mutex> lock(lock_);
  if (taken_) return S_OK;
  if (!chosenInstance_ || !configured) {
    chosenInstance_ = std::move(instance);
    chosenConfigured_ = configured;
    // The address belongs to the printer chosen, never to one passed over.
    chosenMac_ = mac;
    if (searchEvent_) SetEvent(searchEvent_);
  }
  return S_OK;
}

HRESULT CWcnFdDiscoveryNotify::OnError(HRESULT error, uint64_t, const std::u16string& provider) {
  const BOOL signalled = signal();
  WcnLog(log_, u"ERROR: Provider [%s] returned error code [0x%x]", provider, static_cast<uint32_t>(error));
  return signalled ? S_OK : S_FALSE;
}

HRESULT CWcnFdDiscoveryNotify::OnEvent(DWORD eventId, uint64_t, const std::u16string&) {
  if (eventId == FD_EVENTID_SEARCHCOMPLETE) {
    WcnPrint(u"\nINFO: FD_EVENTID_SEARCHCOMPLETE");
    signal();
  }
  return S_OK;
}

}  // namespace probe::wcn
