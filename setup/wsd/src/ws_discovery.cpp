/*
 * Turns discovery requests into SOAP text and turns replies back into plain structs. Outgoing
 * messages are strings put together by one envelope helper. Incoming bytes pass through parse,
 * which checks size and root, and build, which copies the document into a tree of Element with
 * namespaces already resolved. ParseMatches and ParseMetadata then walk that tree by namespace and
 * local name and copy out what they need. Nothing is shared between calls, and the pointers used
 * while walking live no longer than the local root element.
 */
#include "wsd/ws_discovery.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <random>

#include "platform/utf.h"
#include "platform/xmldoc.h"

namespace wsd {

namespace {

// Peers' documents: no DTD, and no nesting a SOAP message never needs.
constexpr size_t kMaxDepth = 32;

// The XML layer hands out UTF-16; all text past this point is UTF-8.
std::string narrow(const std::u16string& s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

// Text made only of blanks ends with a equal to b and gives an empty string.
std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Splits at runs of white space, as the list values Types and XAddrs are written. The j > i test
// drops the empty word that trailing blanks would leave, so " a  b " gives "a" and "b".
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t j = i;
    while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

using Scope = std::map<std::string, std::string>;

// An element with its name resolved and the declarations in scope at it.
struct Element {
  QName name;
  // A full copy for each element: a declaration made in one child does not reach its siblings, and
  // a QName in text can still be resolved once the XML document is gone.
  Scope scope;
  std::string text;  // its own and its descendants' text
  std::vector<Element> children;

  // First direct child of that name, or null. The pointer leads into this element's own vector and
  // is valid only while the tree stands unchanged.
  const Element* child(const char* ns, const char* local) const {
    for (const Element& c : children)
      if (c.name.ns == ns && c.name.local == local) return &c;
    return nullptr;
  }
  std::vector<const Element*> all(const char* ns, const char* local) const {
    std::vector<const Element*> out;
    for (const Element& c : children)
      if (c.name.ns == ns && c.name.local == local) out.push_back(&c);
    return out;
  }
  // A QName in text content resolves against the scope of its element.
  bool resolve(const std::string& qname, QName* out) const {
    // "wprt:PrintDeviceType" splits at index 4 into the prefix "wprt" and the local name behind
    // the colon. A name without a colon looks up the empty prefix, under which build stores the
    // default namespace.
    const size_t colon = qname.find(':');
    const std::string prefix = colon == std::string::npos ? std::string() : qname.substr(0, colon);
    const auto it = scope.find(prefix);
    if (it == scope.end()) return false;
    out->ns = it->second;
    out->local = colon == std::string::npos ? qname : qname.substr(colon + 1);
    // A name that ends in its colon has a namespace but no local part and is refused.
    return !out->local.empty();
  }
};

// Copies a node and its descendants into out. One bad name or too deep a nesting anywhere fails
// the whole document, so callers never see a partly resolved tree.
bool build(const pel::xml::Node& node, const Scope& outer, size_t depth, Element* out) {
  if (depth > kMaxDepth) return false;
  // Inherited declarations come first and the element's own overwrite them. Both must be in place
  // before the name is resolved, because an element may use a prefix that it declares itself.
  out->scope = outer;
  for (const pel::xml::Attribute& a : node.Attributes()) {
    const std::string name = narrow(a.name);
    // An empty xmlns value is stored as an empty URI and so takes unprefixed names below it out of
    // the outer default namespace.
    if (name == "xmlns") out->scope[""] = narrow(a.value);
    else if (name.compare(0, 6, "xmlns:") == 0 && name.size() > 6) out->scope[name.substr(6)] = narrow(a.value);
  }
  const std::string qname = narrow(node.Name());
  if (!out->resolve(qname, &out->name)) {
    // An unprefixed name without a default namespace is in no namespace.
    if (qname.find(':') != std::string::npos) return false;
    out->name = {"", qname};
  }
  out->text = narrow(node.Text());
  bool ok = true;
  for (const pel::xml::Node& c : node.Select(u"*", ok)) {
    // The child is built in place. The reference stays valid during the recursion, which adds only
    // to the child's own vector and not to this one.
    out->children.emplace_back();
    if (!build(c, out->scope, depth + 1, &out->children.back())) return false;
  }
  return ok;
}

// The common entry for received bytes. A message of exactly kMaxMessageBytes is still read, and
// one byte more is refused before the XML parser sees it.
bool parse(const void* data, size_t size, Element* root) {
  if (!data || size == 0 || size > kMaxMessageBytes) return false;
  pel::xml::Document doc(pel::xml::LoadRules{true, kMaxDepth});
  if (!doc.LoadBytes(data, size)) return false;
  const pel::xml::Node top = doc.Root();
  if (top.IsNull()) return false;
  Scope scope;
  // The prefix xml is bound by the namespace standard itself and may be used without a
  // declaration.
  scope["xml"] = "http://www.w3.org/XML/1998/namespace";
  // Only the SOAP 1.2 envelope passes; the same local name in another namespace is refused.
  return build(top, scope, 0, root) && root->name == QName{kSoap, "Envelope"};
}

// Joins its arguments into the markup as they are. Callers escape any value that may hold markup
// characters, and a body may use only the prefixes declared here.
std::string envelope(const std::string& to, const std::string& action, const std::string& messageId,
                     const std::string& body, bool replyTo) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  out += "<soap:Envelope xmlns:soap=\"" + std::string(kSoap) + "\" xmlns:wsa=\"" + kAddressing +
         "\" xmlns:wsd=\"" + kDiscovery + "\" xmlns:wsdp=\"" + kDevices + "\" xmlns:wprt=\"" + kPrint + "\">";
  out += "<soap:Header><wsa:To>" + to + "</wsa:To><wsa:Action>" + action + "</wsa:Action><wsa:MessageID>" +
         messageId + "</wsa:MessageID>";
  if (replyTo)
    out += "<wsa:ReplyTo><wsa:Address>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous"
           "</wsa:Address></wsa:ReplyTo>";
  out += "</soap:Header><soap:Body>" + body + "</soap:Body></soap:Envelope>";
  return out;
}

// Works in a single pass, so the ampersand of a replacement is not escaped a second time.
std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// The text of the first child of that name that has one.
std::string firstText(const Element& parent, const char* ns, const char* local) {
  // An absent element and one that holds only blanks look the same to the caller: both give an
  // empty string.
  for (const Element* e : parent.all(ns, local)) {
    const std::string t = trim(e->text);
    if (!t.empty()) return t;
  }
  return {};
}

}  // namespace

// The resolved form of the type that ProbeMessage asks for. The two must agree, since answers are
// filtered by comparing their types with this name.
QName ProbeType(ProbeKind kind) {
  return kind == ProbeKind::kPrinter ? QName{kPrint, "PrintDeviceType"} : QName{kDevices, "Device"};
}

std::string ProbeMessage(ProbeKind kind, const std::string& messageId) {
  // wsdd and others compare the type text itself: the usual prefixes.
  const char* types = kind == ProbeKind::kPrinter ? "wprt:PrintDeviceType" : "wsdp:Device";
  return envelope(kDiscoveryTo, std::string(kDiscovery) + "/Probe", messageId,
                  std::string("<wsd:Probe><wsd:Types>") + types + "</wsd:Types></wsd:Probe>", false);
}

// The endpoint may be text that a peer sent in a match, so it is escaped before it goes into the
// message.
std::string ResolveMessage(const std::string& endpoint, const std::string& messageId) {
  return envelope(kDiscoveryTo, std::string(kDiscovery) + "/Resolve", messageId,
                  "<wsd:Resolve><wsa:EndpointReference><wsa:Address>" + escaped(endpoint) +
                      "</wsa:Address></wsa:EndpointReference></wsd:Resolve>",
                  false);
}

// The device is named in the To header and the request is carried by the action alone, hence the
// empty body. This is the one message that asks for a ReplyTo.
std::string GetMessage(const std::string& endpoint, const std::string& messageId) {
  return envelope(escaped(endpoint), kTransferGet, messageId, "", true);
}

// Checks run from the header inward, and out is left alone until the list element is found. After
// that the result is true even when no usable match is in the list.
bool ParseMatches(const void* data, size_t size, const std::string& relatesTo, std::vector<Match>* out,
                  std::string* relatesOut) {
  Element root;
  if (!parse(data, size, &root)) return false;
  const Element* header = root.child(kSoap, "Header");
  const Element* body = root.child(kSoap, "Body");
  if (!header || !body) return false;
  const std::string action = firstText(*header, kAddressing, "Action");
  const std::string relates = firstText(*header, kAddressing, "RelatesTo");
  if (!relatesTo.empty() && relates != relatesTo) return false;
  // Set before the action is looked at, so a caller may find it filled although the call returns
  // false.
  if (relatesOut) *relatesOut = relates;
  const char* list = nullptr;
  const char* one = nullptr;
  // The action picks the names of both the list and its entries, so a body that does not fit its
  // action yields no list and is refused.
  if (action == std::string(kDiscovery) + "/ProbeMatches") {
    list = "ProbeMatches";
    one = "ProbeMatch";
  } else if (action == std::string(kDiscovery) + "/ResolveMatches") {
    list = "ResolveMatches";
    one = "ResolveMatch";
  } else {
    return false;
  }
  const Element* matches = body->child(kDiscovery, list);
  if (!matches) return false;
  out->clear();
  for (const Element* m : matches->all(kDiscovery, one)) {
    Match match;
    if (const Element* ref = m->child(kAddressing, "EndpointReference"))
      match.endpoint = firstText(*ref, kAddressing, "Address");
    // A match without an address cannot be told from others or asked again, so it is dropped and
    // the rest of the list is kept.
    if (match.endpoint.empty()) continue;
    if (const Element* types = m->child(kDiscovery, "Types"))
      for (const std::string& w : words(types->text)) {
        QName q;
        // A type whose prefix is not declared is left out without failing the match.
        if (types->resolve(w, &q)) match.types.push_back(q);
      }
    if (const Element* x = m->child(kDiscovery, "XAddrs")) match.xaddrs = words(x->text);
    out->push_back(std::move(match));
  }
  return true;
}

bool ParseMetadata(const void* data, size_t size, DeviceMetadata* out) {
  Element root;
  if (!parse(data, size, &root)) return false;
  const Element* body = root.child(kSoap, "Body");
  const Element* metadata = body ? body->child(kMex, "Metadata") : nullptr;
  if (!metadata) return false;
  bool any = false;
  *out = {};
  // The sections may come in any order, and a field is taken from the last section that has its
  // parent element. A section counts as found even when its fields are empty.
  for (const Element* section : metadata->all(kMex, "MetadataSection")) {
    if (const Element* model = section->child(kDevices, "ThisModel")) {
      out->manufacturer = firstText(*model, kDevices, "Manufacturer");
      out->modelName = firstText(*model, kDevices, "ModelName");
      any = true;
    }
    if (const Element* device = section->child(kDevices, "ThisDevice")) {
      out->friendlyName = firstText(*device, kDevices, "FriendlyName");
      any = true;
    }
  }
  return any;
}

// Four 32-bit draws fill the 16 bytes of a random UUID, the low byte of each draw first.
std::string NewMessageId() {
  std::random_device random;
  uint8_t b[16];
  for (size_t i = 0; i < 16; i += 4) {
    const uint32_t r = random();
    for (size_t k = 0; k < 4; ++k) b[i + k] = static_cast<uint8_t>(r >> (8 * k));
  }
  // Marks the UUID as version 4: 0xE7 becomes 0x47, so the third group starts with 4.
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  // Sets the two top bits to the standard variant: 0xFF becomes 0xBF, so the fourth group starts
  // with 8, 9, a or b.
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  char text[64];
  std::snprintf(text, sizeof text,
                "urn:uuid:%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
                b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

// Nine characters of prefix and 36 of UUID, 45 in all. The length is checked first, which keeps
// the index 9 + i inside the string. Hex digits may be in either case, the prefix only in lower
// case.
bool ValidEndpoint(const std::string& e) {
  if (e.size() != 9 + 36 || e.compare(0, 9, "urn:uuid:") != 0) return false;
  for (size_t i = 0; i < 36; ++i) {
    const char c = e[9 + i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Maker and model are joined with nothing between them: "ACME" and "Jet 5" give
// "WSDPRINT\ACMEJet_5".
std::string HardwareId(const DeviceMetadata& m) {
  std::string id = "WSDPRINT\\" + m.manufacturer + m.modelName;
  for (char& c : id)
    if (c == ' ') c = '_';
  return id;
}

}  // namespace wsd
