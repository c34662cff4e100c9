// The per-product feature switches, identification lists, fax lists and
// wireless time-outs of the plug-in INI, filled once at initialisation.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace probe {

class CPluginSetting;

constexpr uint32_t kFeatureIp = 1u << 0;
constexpr uint32_t kFeatureWireless = 1u << 1;
constexpr uint32_t kFeatureFax = 1u << 2;
constexpr uint32_t kFeaturePanel = 1u << 3;
constexpr uint32_t kConnectionUsb = 1u << 0;
constexpr uint32_t kConnectionNet = 1u << 1;

struct SupportSetting {
  uint32_t features = 0;
  uint32_t connectionTypes = 0;
  uint32_t ipCompareModes = 0;  // bit 0 MUSBWL, 1 LUSBWL, 2 LUSBLANIP
  uint32_t connectTestModes = 0;  // bit 0 MUSBWL, 1 LUSBWL
  int32_t connectTestIntervalMs = 5000;
  int32_t version = 0;
  std::vector<std::u16string> deviceIds;
  std::vector<std::u16string> netModelNames;
  std::vector<std::u16string> sysObjectIds;
  std::vector<std::u16string> usbLocations;
  std::vector<std::u16string> usbIds;
  std::vector<uint16_t> panelLanguages;
  std::vector<int32_t> faxCountries, faxLineTypes, faxDialTypes, faxReceiveModes, faxDrpdPatterns;
  int32_t checkWlStick = 0, apUsbDiscovery = 0, checkWirelessSetting = 0, checkWpsPbc = 0, checkWlanIcon = 0,
          supportWep = 0;
  int32_t timeoutSendMs = 20000, waitPreWlStatusMs = 2000, timeoutTotalMs = 90000, timeoutInitialMs = 5000,
          timeoutScanningMs = 30000, timeoutConnectingMs = 40000;

  // FALSE at the first required key that is absent or malformed; what was
  // read before it stays.
  BOOL Load(const CPluginSetting& settings);
};

// The panel languages a PANEL_LANG_%u value may name.
bool IsPanelLanguage(uint16_t langId);

}  // namespace probe
