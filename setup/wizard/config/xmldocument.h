// A plug-in reply (a small UTF-16 XML text) and the nodes read from it.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/wintypes.h"
#include "platform/xmldoc.h"

struct XML_NODE {
  std::u16string name;
  std::u16string text;
  std::u16string xml;
  std::vector<std::pair<std::u16string, std::u16string>> attributes;
};

class CXmlDocument {
 public:
  // TRUE when the text holds one well-formed document.
  BOOL LoadXml(std::u16string text);
  // The first node at a path such as "root/data_1/string"; every field
  // empty when nothing matches or nothing is loaded.
  XML_NODE SelectNode(std::u16string path) const;
  // How many nodes a path selects; 0 when it is no valid path.
  size_t CountNodes(std::u16string path) const;

 private:
  pel::xml::Document document_;
};
