// The "WPS Static-PIN Connection" search: the Windows Connect Now search of
// each configured model in turn, with the plug-in's static PIN, until one
// finds its printer.
#include <cstring>

#include "protocol/communication.h"
#include "search/wcn_backends.h"
#include "search/wcn_setup.h"

namespace probe {

namespace {

// The PinDummy setting when it is a decimal number of 32 bits. Its digits
// are kept as written: a PIN may begin with 0.
std::string staticPin(const std::string& setting) {
  if (setting.empty() || setting.size() > 10) return {};
  uint64_t value = 0;
  for (char c : setting) {
    if (c < '0' || c > '9') return {};
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value <= 0x7FFFFFFFu ? setting : std::string();
}

}  // namespace

int CCommunicationIml::wpsSearch() {
  wps_ = 0;
  const HRESULT com = wcn::InitializeCom();
  if (com < 0 && com != wcn::RPC_E_CHANGED_MODE) return 0;
  const std::string pin = settings_ ? staticPin(settings_->pinDummy) : std::string();
  if (pin.empty()) {
    // No PIN is built in: without one the search finds nothing.
    trace(u"WPS search: no static PIN in [Setting] PinDummy");
  } else if (settings_) {
    for (const std::u16string& model : settings_->modelNames) {
      currentModel_ = model;
      wcn::State().wcnModelName = model;
      if (wcn::SearchWcnDevice(pin.c_str()) != 0) continue;
      const wcn::WcnDeviceInfo& info = wcn::State().deviceInfo;
      DeviceEntry d;
      d.selected = 0;
      d.connection = 2;
      d.networkKind = 1;
      d.macAddress = std::u16string(reinterpret_cast<const char16_t*>(info.macAddress));
      d.modelName = std::u16string(reinterpret_cast<const char16_t*>(info.manufacturer)) + u" " +
                    std::u16string(reinterpret_cast<const char16_t*>(info.modelName));
      found_.push_back(d);
      targets_.push_back(std::make_unique<TargetInfo>(MakeTargetInfo(d)));
      wps_ = 1;
      break;
    }
  }
  if (com >= 0) wcn::UninitializeCom();
  return static_cast<int>(targets_.size());
}

}  // namespace probe
