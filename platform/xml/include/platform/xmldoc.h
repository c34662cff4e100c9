// XML documents for the installer wizard: its string tables and the plug-in's
// replies. Parsing never reads a DTD, never fetches anything and expands no
// declared entity; only the five predefined ones and character references.
// Failures are answers (false, a null node), never exceptions.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace pel::xml {

// Larger inputs are refused before anything is parsed.
constexpr size_t kMaxDocumentBytes = 16u << 20;

struct Attribute {
  std::u16string name;
  std::u16string value;
};

// A node keeps its document alive, so it stays valid after the document
// object that returned it is gone.
class Node {
 public:
  Node() = default;
  bool IsNull() const { return node_ == nullptr; }
  std::u16string Name() const;
  // The text of the node and all its descendants, in document order.
  std::u16string Text() const;
  // Replaces the node's content by one text; false for a null node or a
  // node that holds no text (a document or declaration).
  bool SetText(std::u16string_view text);
  // The node written back as XML, without added white space.
  std::u16string Xml() const;
  // In document order.
  std::vector<Attribute> Attributes() const;
  // XPath relative to this node. `ok` is false for a null node or an
  // expression that does not parse or does not select nodes.
  std::vector<Node> Select(std::u16string_view xpath, bool& ok) const;
  Node SelectFirst(std::u16string_view xpath, bool& ok) const;

 private:
  friend class Document;
  Node(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node_struct* node) : doc_(std::move(doc)), node_(node) {}
  std::shared_ptr<pugi::xml_document> doc_;
  pugi::xml_node_struct* node_ = nullptr;
};

// Stricter rules for texts that come from another party: a DOCTYPE is
// refused outright (nothing a DTD declares can then be used), and so is an
// element nested deeper than `maxDepth` (0: no limit).
struct LoadRules {
  bool refuseDoctype = false;
  size_t maxDepth = 0;
};

class Document {
 public:
  Document();
  explicit Document(LoadRules rules);
  // Text already in UTF-16: parsed as it is, whatever its prologue names.
  bool LoadUtf16(std::u16string_view text);
  // Bytes of a file: a byte-order mark or the first characters tell UTF-16
  // from UTF-8.
  bool LoadBytes(const void* data, size_t size);
  // Empties the document; nodes handed out keep the old one.
  void Clear();
  bool Loaded() const { return loaded_; }
  // The document element, null when none is loaded.
  Node Root() const;
  // The document node itself, where paths such as "root/info_type" start.
  Node Top() const;

 private:
  bool Parse(const void* data, size_t size);
  std::shared_ptr<pugi::xml_document> doc_;
  LoadRules rules_;
  bool loaded_ = false;
};

}  // namespace pel::xml
