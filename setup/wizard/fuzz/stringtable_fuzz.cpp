// Any bytes (UTF-16) as a string table, then lookups in both UI languages.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/stringtables.h"

// Decodes the bytes as low-byte-first UTF-16 and, if they load as XML, feeds the one document to
// the same CStringTables twice, with FALSE and then TRUE, before looking up two names under each
// language id.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  CXmlDomDocument doc;
  doc.Create();
  if (doc.LoadXml(text) != VARIANT_TRUE) return 0;
  CStringTables tables;
  tables.LoadDocument(doc, FALSE);
  tables.LoadDocument(doc, TRUE);
  for (LANGID lang : {LANGID(1033), LANGID(1041)}) {
    (void)tables.Lookup(u"IDS_TITLE_APP", lang);
    (void)tables.Lookup(u"MSG_START_ERROR", lang);
  }
  return 0;
}
