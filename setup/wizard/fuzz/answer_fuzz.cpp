// Any bytes as a plug-in answer (UTF-16), given to every answer reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/answerxml.h"

// Turns the input bytes into one UTF-16 text and hands that same text to each answer reader in
// turn, each with a fresh output object; a reader may refuse it, and the run goes on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  // Low byte first: 41 00 gives u'A'. An odd last byte is dropped by size / 2.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  WIZARD_TARGET target;
  (void)ParseDeviceXml(text, target);
  std::vector<LANGID> languages;
  (void)ParsePanelLanguageListXml(text, languages);
  BOOL (*const arrays[])(std::u16string, CodeArray&) = {
      ParseWirelessProtocolListXml, ParseIPModeListXml,     ParseIPv4ModeListXml, ParseFaxCountryListXml,
      ParseFaxLineTypeListXml,      ParseFaxTonePulseListXml, ParseWirelessConnectTestResultXml};
  for (auto parse : arrays) {
    CodeArray out;
    if (parse(text, out) && out.count > 0 && !out.codes) __builtin_trap();
  }
  std::vector<std::u16string> items;
  (void)ParseStringListXml(text, items);
  FAX_SETTINGS fax;
  (void)ParseCurrentFaxSettingsXml(text, fax);
  ACCESS_POINT point;
  (void)ParseAccessPointXml(text, point);
  return 0;
}
