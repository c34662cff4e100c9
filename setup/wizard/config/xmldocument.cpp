/*
 * Keeps one parsed reply in document_ and answers path queries on it; SelectNode copies name,
 * text, raw XML and attributes into a plain XML_NODE, so the caller never handles a node of the
 * tree.
 */
#include "config/xmldocument.h"

BOOL CXmlDocument::LoadXml(std::u16string text) { return document_.LoadUtf16(text) ? TRUE : FALSE; }

XML_NODE CXmlDocument::SelectNode(std::u16string path) const {
  XML_NODE out;
  bool ok = false;
  pel::xml::Node n = document_.Top().SelectFirst(path, ok);
  if (n.IsNull()) return out;
  out.name = n.Name();
  out.text = n.Text();
  out.xml = n.Xml();
  for (pel::xml::Attribute& a : n.Attributes()) out.attributes.emplace_back(std::move(a.name), std::move(a.value));
  return out;
}

size_t CXmlDocument::CountNodes(std::u16string path) const {
  bool ok = false;
  std::vector<pel::xml::Node> nodes = document_.Top().Select(path, ok);
  return ok ? nodes.size() : 0;
}
