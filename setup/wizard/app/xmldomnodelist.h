// The element children of a wizard XML node.
#pragma once
#include <memory>
#include <vector>

#include "app/xmldomnode.h"

class CXmlDomNodeList {
 public:
  explicit CXmlDomNodeList(std::vector<pel::xml::Node> items) : items_(std::move(items)) {}
  int GetCount() const;
  // Null for an index outside the list.
  std::unique_ptr<CXmlDomNode> GetItem(int index) const;

 private:
  std::vector<pel::xml::Node> items_;
};
