/*
 * Wraps the platform's XML document so that a request is loaded once and then queried by path,
 * each hit being copied into a record of its own.
 */
#include "documents/xml_document.h"

namespace probe {

CXmlDocument::CXmlDocument() : document_(pel::xml::LoadRules{true, kMaxDepth}) {}

BOOL CXmlDocument::LoadXml(const std::u16string& text) { return document_.LoadUtf16(text) ? TRUE : FALSE; }

XML_NODE CXmlDocument::SelectNode(std::u16string path) const {
  XML_NODE out;
  while (!path.empty() && path.back() == u' ') path.pop_back();
  if (!document_.Loaded() || path.empty()) return out;
  bool ok = false;
  pel::xml::Node n = document_.Top().SelectFirst(path, ok);
  // A path that cannot be read gives the same empty record as one without a match.
  if (!ok || n.IsNull()) return out;
  out.xml = n.Xml();
  out.text = n.Text();
  out.name = n.Name();
  for (pel::xml::Attribute& a : n.Attributes()) out.attributes.emplace_back(std::move(a.value), std::move(a.name));
  return out;
}

}  // namespace probe
