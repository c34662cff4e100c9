// The reader of the UTF-16 request documents: one document per parse, values
// looked up by child paths from the document element.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/wintypes.h"
#include "platform/xmldoc.h"

namespace probe {

// An element as it was found; every field empty when it was not.
struct XML_NODE {
  std::u16string xml;
  std::u16string text;
  std::u16string name;
  // (value, name) pairs in document order.
  std::vector<std::pair<std::u16string, std::u16string>> attributes;
};

class CXmlDocument {
 public:
  // Requests are a few levels deep; anything far deeper is no request.
  static constexpr size_t kMaxDepth = 32;

  CXmlDocument();
  // FALSE for a text that is not one well-formed document, that carries a
  // DOCTYPE (no entity a DTD declares is ever used) or nests too deep.
  BOOL LoadXml(const std::u16string& text);
  // The first element at a path of child steps such as "root/title";
  // blanks at the end of the path take no part.
  XML_NODE SelectNode(std::u16string path) const;

 private:
  pel::xml::Document document_;
};

}  // namespace probe
