#include "app/xmldomnodelist.h"

int CXmlDomNodeList::GetCount() const { return static_cast<int>(items_.size()); }

std::unique_ptr<CXmlDomNode> CXmlDomNodeList::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return std::make_unique<CXmlDomNode>(items_[static_cast<size_t>(index)]);
}
