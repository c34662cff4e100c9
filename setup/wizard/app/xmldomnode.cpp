#include "app/xmldomnode.h"

#include <climits>

#include "app/xmldomnodelist.h"

std::u16string CXmlDomNode::GetName() const { return node_.Name(); }

BOOL CXmlDomNode::GetText(std::u16string& text) const {
  text.clear();
  if (node_.IsNull()) return FALSE;
  text = node_.Text();
  return TRUE;
}

std::u16string CXmlDomNode::GetText() const { return node_.Text(); }

BOOL CXmlDomNode::SetText(std::u16string_view text) { return node_.SetText(text) ? TRUE : FALSE; }

int CXmlDomNode::GetInt() {
  std::u16string text = GetText();
  if (text.empty()) {
    SetText(u"0");
    return 0;
  }
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Past the range of an int it stays at the limit.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (text[i] - u'0');
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::unique_ptr<CXmlDomNodeList> CXmlDomNode::GetChildren() const {
  bool ok = false;
  std::vector<pel::xml::Node> items = node_.Select(u"child::*", ok);
  if (!ok) return nullptr;
  return std::make_unique<CXmlDomNodeList>(std::move(items));
}

std::unique_ptr<CXmlDomNode> CXmlDomNode::SelectSingleNode(std::u16string_view xpath) const {
  bool ok = false;
  pel::xml::Node n = node_.SelectFirst(xpath, ok);
  if (n.IsNull()) return nullptr;
  return std::make_unique<CXmlDomNode>(std::move(n));
}
