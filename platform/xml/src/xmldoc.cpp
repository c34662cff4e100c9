#include "platform/xmldoc.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>


#include "platform/utf.h"

namespace pel::xml {
namespace {

// Entities other than the predefined ones stay as they are written: the
// parser never reads a DTD, so nothing outside the text can be pulled in.
// As a fragment the parser keeps text outside the root, which WellFormed refuses.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute |
                                   pugi::parse_eol | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration |
                                   pugi::parse_fragment;

std::u16string Wide(const char* s) {
  std::u16string out;
  if (s == nullptr || !utf8_to_utf16(s, out)) return {};
  return out;
}

bool Narrow(std::u16string_view s, std::string& out) { return utf16_to_utf8(s, out); }

// A character reference names any number; one past U+10FFFF or a surrogate
// leaves bytes that are no UTF-8, and no text read back could convert.
bool Converts(const char* s) {
  std::u16string scratch;
  return utf8_to_utf16(s, scratch);
}

// A reference to no character: to U+0000, which ends the parsed value there
// and loses what follows, or to a surrogate or a number past U+10FFFF, which
// the parser writes as bytes that are no UTF-8, so the document read back
// would not convert. Comments, processing instructions and CDATA sections
// take no references; a quoted attribute value does, whatever it holds (the
// parser lets "<?" through there), so the scan follows the parser's states.
bool ReferencesNoCharacter(std::string_view s) {
  bool inTag = false;
  char quote = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (inTag) {
      if (c == '"' || c == '\'') quote = c;
      else if (c == '>') inTag = false;
      continue;
    } else if (c == '<') {
      bool skipped = false;
      for (const auto& [open, close] : {std::pair<std::string_view, std::string_view>{"<!--", "-->"},
                                        {"<![CDATA[", "]]>"},
                                        {"<?", "?>"}}) {
        if (s.compare(i, open.size(), open) != 0) continue;
        i = s.find(close, i + open.size());
        if (i == std::string_view::npos) return false;
        i += close.size() - 1;
        skipped = true;
        break;
      }
      inTag = !skipped;
      continue;
    }
    if (c != '&' || i + 1 >= s.size() || s[i + 1] != '#') continue;
    size_t j = i + 2;
    const bool hex = j < s.size() && s[j] == 'x';
    if (hex) ++j;
    const size_t digits = j;
    // The value, held at most to one past the last code point: the parser
    // turns a longer one into whatever its arithmetic wraps to.
    uint32_t value = 0;
    for (; j < s.size(); ++j) {
      const char ch = s[j];
      int d = ch >= '0' && ch <= '9' ? ch - '0' : -1;
      if (hex && d < 0) d = ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
      if (d < 0) break;
      value = std::min<uint32_t>(value * (hex ? 16 : 10) + static_cast<uint32_t>(d), 0x110000);
    }
    if (j == digits || j >= s.size() || s[j] != ';') continue;
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return true;
  }
  return false;
}

bool UniqueAttributes(pugi::xml_node n) {
  std::unordered_set<std::string_view> seen;
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
    if (!seen.insert(a.name()).second) return false;
  return true;
}

// What the parser lets through but XML forbids: more or less than one
// element at the top, text beside it, an attribute given twice, a reference
// to no character; and what the caller's rules refuse.
bool WellFormed(const pugi::xml_document& doc, const LoadRules& rules) {
  int elements = 0;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_element) ++elements;
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) return false;
    if (n.type() == pugi::node_doctype && rules.refuseDoctype) return false;
  }
  if (elements != 1) return false;
  pugi::xml_node top = doc.document_element(), n = top;
  size_t depth = 1;
  while (n) {
    if (n.type() == pugi::node_element && n.first_attribute() && !UniqueAttributes(n)) return false;
    if (n.type() == pugi::node_pcdata && !Converts(n.value())) return false;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      if (!Converts(a.value())) return false;
    if (n.first_child()) {
      n = n.first_child();
      if (rules.maxDepth != 0 && ++depth > rules.maxDepth) return false;
      continue;
    }
    while (n && n != top && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (!n || n == top) break;
    n = n.next_sibling();
  }
  return true;
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// Text as written XML. pugixml writes a carriage return of a text, and the
// tabs and line ends of an attribute, as they are; read back, they would
// come out as a line feed and as spaces. References keep them.
std::string Escaped(const char* value, bool attribute) {
  std::string out;
  for (const char* p = value; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += attribute ? "&quot;" : "\""; break;
      default:
        if (c < 0x20 && (attribute || c == '\r' || (c != '\t' && c != '\n'))) out += "&#" + std::to_string(c) + ";";
        else out += static_cast<char>(c);
    }
  }
  return out;
}

// A copy of the node's subtree with its texts and attribute values escaped
// as above, to be printed without pugixml's own escapes.
void EscapeCopy(pugi::xml_node top) {
  pugi::xml_node n = top;
  while (n) {
    if (n.type() == pugi::node_pcdata) n.set_value(Escaped(n.value(), false).c_str());
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      a.set_value(Escaped(a.value(), true).c_str());
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != top && !n.next_sibling()) n = n.parent();
    if (!n || n == top) break;
    n = n.next_sibling();
  }
}

}  // namespace

std::u16string Node::Name() const {
  pugi::xml_node n(node_);
  switch (n.type()) {
    case pugi::node_null: return {};
    case pugi::node_document: return u"#document";
    case pugi::node_pcdata: return u"#text";
    case pugi::node_cdata: return u"#cdata-section";
    case pugi::node_comment: return u"#comment";
    default: return Wide(n.name());
  }
}

std::u16string Node::Text() const {
  pugi::xml_node top(node_);
  if (!top) return {};
  std::string text;
  // Iterative walk: a deep document must not exhaust the stack.
  pugi::xml_node n = top;
  while (n) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
    if (n.first_child() && n.type() != pugi::node_comment && n.type() != pugi::node_pi) {
      n = n.first_child();
      continue;
    }
    while (n && n != top && !n.next_sibling()) n = n.parent();
    if (!n || n == top) break;
    n = n.next_sibling();
  }
  return Wide(text.c_str());
}

bool Node::SetText(std::u16string_view text) {
  pugi::xml_node n(node_);
  std::string value;
  if (!n || !Narrow(text, value)) return false;
  if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata || n.type() == pugi::node_comment)
    return n.set_value(value.c_str());
  if (n.type() != pugi::node_element) return false;
  while (n.first_child()) n.remove_child(n.first_child());
  return n.append_child(pugi::node_pcdata).set_value(value.c_str());
}

std::u16string Node::Xml() const {
  pugi::xml_node n(node_);
  if (!n) return {};
  pugi::xml_document copy;
  if (n.type() == pugi::node_document) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) copy.append_copy(c);
  } else {
    copy.append_copy(n);
  }
  EscapeCopy(copy);
  StringWriter w;
  copy.print(w, "", pugi::format_raw | pugi::format_no_escapes, pugi::encoding_utf8);
  return Wide(w.out.c_str());
}

std::vector<Attribute> Node::Attributes() const {
  std::vector<Attribute> out;
  for (pugi::xml_attribute a = pugi::xml_node(node_).first_attribute(); a; a = a.next_attribute())
    out.push_back({Wide(a.name()), Wide(a.value())});
  return out;
}

std::vector<Node> Node::Select(std::u16string_view xpath, bool& ok) const {
  ok = false;
  std::vector<Node> out;
  std::string query;
  pugi::xml_node n(node_);
  if (!n || !Narrow(xpath, query)) return out;
  try {
    pugi::xpath_query q(query.c_str());
    if (!q || q.return_type() != pugi::xpath_type_node_set) return out;
    pugi::xpath_node_set set = q.evaluate_node_set(n);
    set.sort();
    for (const pugi::xpath_node& x : set) {
      // Attributes are read through their element, not as nodes.
      if (x.node()) out.push_back(Node(doc_, x.node().internal_object()));
    }
    ok = true;
  } catch (...) {
    out.clear();
  }
  return out;
}

Node Node::SelectFirst(std::u16string_view xpath, bool& ok) const {
  std::vector<Node> all = Select(xpath, ok);
  return all.empty() ? Node() : all.front();
}

Document::Document() : doc_(std::make_shared<pugi::xml_document>()) {}

Document::Document(LoadRules rules) : doc_(std::make_shared<pugi::xml_document>()), rules_(rules) {}

void Document::Clear() {
  doc_ = std::make_shared<pugi::xml_document>();
  loaded_ = false;
}

bool Document::Parse(const void* data, size_t size) {
  Clear();
  std::u16string check;
  // Only valid UTF-8 gets in, so every text read back converts.
  if (!utf8_to_utf16(std::string_view(static_cast<const char*>(data), size), check)) return false;
  if (ReferencesNoCharacter(std::string_view(static_cast<const char*>(data), size))) return false;
  try {
    // The DOCTYPE is kept as a node only so that it can be refused.
    const unsigned options = kParseOptions | (rules_.refuseDoctype ? pugi::parse_doctype : 0u);
    pugi::xml_parse_result r = doc_->load_buffer(data, size, options, pugi::encoding_utf8);
    loaded_ = r && WellFormed(*doc_, rules_);
  } catch (...) {
    loaded_ = false;
  }
  if (!loaded_) Clear();
  return loaded_;
}

bool Document::LoadUtf16(std::u16string_view text) {
  std::string utf8;
  Clear();
  if (text.size() > kMaxDocumentBytes / 2) return false;
  if (!text.empty() && text.front() == u'\uFEFF') text.remove_prefix(1);
  if (!Narrow(text, utf8)) return false;
  return Parse(utf8.data(), utf8.size());
}

bool Document::LoadBytes(const void* data, size_t size) {
  Clear();
  if (size > kMaxDocumentBytes || (data == nullptr && size != 0)) return false;
  const auto* b = static_cast<const unsigned char*>(data);
  bool le = size >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == '<' && b[1] == 0));
  bool be = size >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0 && b[1] == '<'));
  if (le || be) {
    if (size % 2 != 0) return false;
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
      unsigned lo = b[2 * i + (le ? 0 : 1)], hi = b[2 * i + (le ? 1 : 0)];
      text[i] = static_cast<char16_t>(lo | (hi << 8));
    }
    return LoadUtf16(text);
  }
  if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    b += 3;
    size -= 3;
  }
  return Parse(b, size);
}

Node Document::Root() const {
  if (!loaded_) return Node();
  return Node(doc_, doc_->document_element().internal_object());
}

Node Document::Top() const {
  if (!loaded_) return Node();
  return Node(doc_, doc_->internal_object());
}

}  // namespace pel::xml
