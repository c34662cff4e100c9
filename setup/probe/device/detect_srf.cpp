#include "device/detect_srf.h"

#include "platform/pnp.h"

namespace probe {

namespace {

HDEVINFO setOf(void* p) { return static_cast<HDEVINFO>(p); }

std::u16string trimmed(std::u16string s) {
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  return s.substr(i);
}

}  // namespace

CDetectSRF::~CDetectSRF() {
  if (deviceInfoSet_) SetupDiDestroyDeviceInfoList(setOf(deviceInfoSet_));
}

void CDetectSRF::SetTargetInfo(DriverModelEntry, uint32_t, uint32_t) {}

BOOL CDetectSRF::EnumPresentDevices() {
  if (deviceInfoSet_) SetupDiDestroyDeviceInfoList(setOf(deviceInfoSet_));
  deviceInfoSet_ = nullptr;
  presentDevices_.clear();
  HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
  if (set == INVALID_DEVINFO_HANDLE) return FALSE;
  deviceInfoSet_ = set;
  SP_DEVINFO_DATA data{};
  data.cbSize = sizeof data;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &data); ++i) {
    ULONG status = 0, problem = 0;
    if (CM_Get_DevNode_Status(&status, &problem, data.DevInst, 0) == CR_SUCCESS) presentDevices_.push_back(data.DevInst);
  }
  return TRUE;
}

std::u16string CDetectSRF::instanceId(uint32_t devInst) const {
  SP_DEVINFO_DATA data{sizeof(SP_DEVINFO_DATA), {}, devInst, 0};
  WCHAR id[260] = {};
  if (!SetupDiGetDeviceInstanceIdW(setOf(deviceInfoSet_), &data, id, 260, nullptr)) return {};
  return std::u16string(id);
}

// A property that cannot be read is empty and matches nothing.
std::u16string CDetectSRF::property(uint32_t devInst, bool busRelations) const {
  SP_DEVINFO_DATA data{sizeof(SP_DEVINFO_DATA), {}, devInst, 0};
  WCHAR buffer[512] = {};
  DEVPROPTYPE type = 0;
  if (!SetupDiGetDevicePropertyW(setOf(deviceInfoSet_), &data,
                                 busRelations ? &DEVPKEY_Device_BusRelations : &DEVPKEY_Device_BusReportedDeviceDesc,
                                 &type, reinterpret_cast<BYTE*>(buffer), sizeof buffer - sizeof(WCHAR), nullptr, 0))
    return {};
  return trimmed(std::u16string(buffer));
}

void CDetectSRF::RemoveStaleUsbPrinters() {
  if (modelName_.empty() || !deviceInfoSet_) return;
  std::u16string busForm = modelName_;
  for (char16_t& c : busForm)
    if (c == u' ') c = u'_';
  for (uint32_t device : presentDevices_) {
    if (instanceId(device).find(u"USB") == std::u16string::npos) continue;
    if (removeMatchingDevices_ && property(device, false).find(modelName_) != std::u16string::npos) {
      RemoveDevice(device);
      continue;
    }
    if (removeMatchingDevices_ && property(device, true).find(busForm) != std::u16string::npos) RemoveDevice(device);
  }
}

void CDetectSRF::RemoveOrphanScannerDevices() {
  if (scannerVidPid_.empty() || !deviceInfoSet_) return;
  for (uint32_t device : presentDevices_) {
    if (instanceId(device).find(scannerVidPid_) == std::u16string::npos) continue;
    SP_DEVINFO_DATA data{sizeof(SP_DEVINFO_DATA), {}, device, 0};
    DWORD needed = 1;
    if (!SetupDiGetDeviceRegistryPropertyW(setOf(deviceInfoSet_), &data, SPDRP_CLASS, nullptr, nullptr, 0, &needed) &&
        needed == 0)
      RemoveDevice(device);
  }
}

BOOL CDetectSRF::RemoveDevice(uint32_t devInst) {
  if (!deviceInfoSet_) return FALSE;
  SP_DEVINFO_DATA data{sizeof(SP_DEVINFO_DATA), {}, devInst, 0};
  return SetupDiRemoveDevice(setOf(deviceInfoSet_), &data);
}

BOOL CDetectSRF::ReenumerateDevices() {
  DEVINST root = 0;
  if (CM_Locate_DevNodeW(&root, nullptr, 0) != CR_SUCCESS) return FALSE;
  CM_Reenumerate_DevNode(root, 0);
  return CM_Reenumerate_DevNode(root, CM_REENUMERATE_RETRY_INSTALLATION) == CR_SUCCESS ? TRUE : FALSE;
}

}  // namespace probe
