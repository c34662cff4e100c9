// Any bytes as a plug-in reply (UTF-16), then the paths the reply parsers
// read, numbered entries included.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/xmldocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  CXmlDocument doc;
  if (!doc.LoadXml(text)) return 0;
  XML_NODE number = doc.SelectNode(u"root/info_number");
  (void)doc.SelectNode(u"root/info_type");
  int count = 0;
  for (char16_t c : number.text) {
    if (c < u'0' || c > u'9' || count > 1000) break;
    count = count * 10 + (c - u'0');
  }
  for (int i = 1; i <= count && i <= 64; ++i) {
    std::string p = "root/data_" + std::to_string(i) + "/string";
    (void)doc.SelectNode(std::u16string(p.begin(), p.end()));
  }
  (void)doc.SelectNode(u"//*[@*]");
  return 0;
}
