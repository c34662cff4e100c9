// Any UTF-16 texts as the record texts of every answer writer; each answer
// must parse back as one well-formed document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "documents/answer_documents.h"
#include "platform/xmldoc.h"

namespace {

template <size_t N>
void put(WCHAR (&field)[N], const std::u16string& text) {
  std::memset(field, 0, sizeof field);
  // At most N - 1 units are copied, so the last one stays 0 from the memset and the field is
  // terminated. The count is doubled because memcpy takes bytes and a unit has two.
  std::memcpy(field, text.data(), std::min(text.size(), N - 1) * 2);
}

void mustParse(const std::u16string& doc) {
  pel::xml::Document parsed;
  if (!parsed.LoadUtf16(doc)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Texts separated by U+0000; the numbers come from the first bytes.
  std::vector<std::u16string> texts(1);
  // The list is padded to 13 texts afterwards, so the fixed indexes up to 11 below exist for an
  // empty input too.
  for (size_t i = 0; i + 1 < size; i += 2) {
    const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == 0) texts.emplace_back();
    else texts.back() += c;
  }
  while (texts.size() < 13) texts.emplace_back();
  // The same four bytes also form the first two units of the texts. FF FF FF FF gives -1.
  const int32_t number = size >= 4 ? static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24) : 0;
  std::u16string doc;

  probe::TargetInfo t{};
  put(t.modelName, texts[0]);
  put(t.macText, texts[1]);
  put(t.macValue, texts[2]);
  put(t.ipv4Text, texts[3]);
  put(t.ipv4Value, texts[4]);
  put(t.ipv6Text, texts[5]);
  put(t.ipv6Value, texts[6]);
  put(t.portName, texts[7]);
  put(t.usbPortName, texts[8]);
  put(t.nodeName, texts[9]);
  put(t.uncName, texts[10]);
  put(t.existPortName, texts[11]);
  t.usingWsd = number;
  probe::BuildDeviceXml(t, doc);
  mustParse(doc);

  probe::FaxSettings f{};
  put(f.countryName, texts[0]);
  put(f.lineTypeName, texts[1]);
  put(f.dialTypeName, texts[2]);
  put(f.receiveModeName, texts[3]);
  put(f.drpdPatternName, texts[4]);
  put(f.headerName, texts[5]);
  put(f.g3Id, texts[6]);
  f.countryCode = number;
  probe::BuildCurrentFaxSettingsXml(f, doc);
  mustParse(doc);

  probe::AccessPointInfo ap{};
  put(ap.ssid, texts[0]);
  ap.channel = number;
  // The complement cannot overflow, as negating the lowest value would: -1 gives 0.
  ap.signal = ~number;  // every value, the lowest too
  // Masking keeps this within 1 to 4 for negative numbers too: -1 & 3 is 3, giving 4. The writer
  // must therefore accept the record, and a refusal aborts.
  ap.security = 1 + (number & 3);
  if (!probe::BuildAccessPointXml(ap, doc)) std::abort();
  mustParse(doc);

  probe::BuildInfoXml(texts, doc);
  mustParse(doc);
  probe::BuildResultXml(number, doc);
  mustParse(doc);
  std::vector<int32_t> codes;
  std::vector<uint16_t> langs;
  // At most 32 codes are taken, each from 0 to 11.
  for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
    codes.push_back(data[i] % 12);
    langs.push_back(static_cast<uint16_t>(data[i] | data[i + 1] << 8));
  }
  probe::BuildPanelLanguageListXml(langs, doc);
  mustParse(doc);
  probe::BuildFaxCountryListXml(codes, doc);
  mustParse(doc);
  probe::BuildFaxReceiveModeListXml(codes, doc);
  mustParse(doc);
  // This writer may refuse a list, and its document is then not parsed.
  if (probe::BuildWirelessProtocolListXml(codes.data(), codes.size(), doc)) mustParse(doc);
  return 0;
}
