// One node of a wizard XML file.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/wintypes.h"
#include "platform/xmldoc.h"

class CXmlDomNodeList;

class CXmlDomNode {
 public:
  explicit CXmlDomNode(pel::xml::Node node) : node_(std::move(node)) {}

  // Empty for a null node.
  std::u16string GetName() const;
  // The text of the node and all its descendants; FALSE for a null node.
  BOOL GetText(std::u16string& text) const;
  std::u16string GetText() const;
  BOOL SetText(std::u16string_view text);
  // The text as a decimal integer (blanks, sign, digits up to the first
  // other character). An empty node is given the text "0" and reads 0.
  int GetInt();
  // Element children in document order; null for a null node.
  std::unique_ptr<CXmlDomNodeList> GetChildren() const;
  // The first node the XPath expression selects; null when none does or the
  // expression is not one.
  std::unique_ptr<CXmlDomNode> SelectSingleNode(std::u16string_view xpath) const;

  bool IsNull() const { return node_.IsNull(); }

 private:
  pel::xml::Node node_;
};
