// Any UTF-16 text as a request to every request parser.
#include <cstddef>
#include <cstdint>
#include <string>

#include "documents/param_deserializer.h"

// Results are ignored: a run fails through a crash or a sanitizer report, not through a wrong
// answer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string request;
  for (size_t i = 0; i + 1 < size; i += 2) request += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  // One parser serves all the calls, so state kept from one request would meet the next.
  probe::CParamDeserializer p;
  int32_t code = 0;
  std::u16string subnet;
  probe::SearchRequestOptions options;
  probe::TargetInfo target;
  probe::IsRequest is;
  p.XMLEnumTarget(request, code);
  p.XMLEnumTargetCommunityName(request, subnet, options);
  p.XMLSetTarget(request, target);
  p.XMLIs(request, is);
  p.XMLGet(request, code);
  p.XMLEnum(request, code);
  p.XMLSet(request, code);
  p.XMLAction(request, code);
  probe::IPAddressSettingsRequest ip;
  probe::WirelessSettingsRequest wireless;
  probe::FaxSettingsRequest fax;
  probe::InstallInfo install;
  probe::SoftwareRequest software;
  uint16_t lang = 0;
  p.XMLSetIPAddressSettings(request, ip);
  p.XMLSetWirelessNetworkSettings(request, wireless);
  // The record still holds what the settings parser put there, so this call also covers reading
  // into a used record. The same goes for lang and software below, and for code above.
  p.XMLStartWirelessNetworkConnectionTest(request, wireless);
  p.XMLSetFaxSettings(request, fax);
  p.XMLSetPanelLanguage(request, lang);
  p.XMLSetInstallationLanguage(request, lang);
  p.XMLActionInstallPrinterDriver(request, install);
  p.XMLActionInstallSoftware(request, software);
  p.XMLActionUpdateSoftware(request, software);
  return 0;
}
