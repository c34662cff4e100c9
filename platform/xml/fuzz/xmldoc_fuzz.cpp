// Loads any bytes as a document and walks every element it holds, reading
// names, texts, attributes and written-back XML. The document written back
// loads again and writes back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xmldoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pel::xml::Document doc;
  if (!doc.LoadBytes(data, size)) return 0;
  std::vector<pel::xml::Node> pending{doc.Root()};
  size_t visited = 0;
  while (!pending.empty() && visited < 100000) {
    pel::xml::Node n = pending.back();
    pending.pop_back();
    ++visited;
    (void)n.Name();
    (void)n.Text();
    (void)n.Attributes();
    if (visited < 64) (void)n.Xml();
    bool ok = false;
    for (const pel::xml::Node& c : n.Select(u"child::*", ok)) pending.push_back(c);
  }
  bool ok = false;
  (void)doc.Top().SelectFirst(u"root/data_1/string", ok);
  const std::u16string first = doc.Top().Xml();
  pel::xml::Document again;
  if (!again.LoadUtf16(first) || again.Top().Xml() != first) __builtin_trap();
  return 0;
}
