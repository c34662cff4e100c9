#include "app/stringtables.h"

#include <sys/stat.h>

#include <memory>
#include <string>

#include "app/xmldomdocument.h"
#include "app/xmldomnodelist.h"
#include "platform/utf.h"

namespace {

bool IsFolder(std::u16string_view path) {
  std::string name;
  struct stat st {};
  return pel::utf16_to_utf8(path, name) && stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? a[i] + 32 : a[i];
    char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? b[i] + 32 : b[i];
    if (x != y) return false;
  }
  return true;
}

// An item needs two children at least and both a name and a text.
bool ReadItem(const CXmlDomNode& item, CStringTables::Item& out) {
  std::unique_ptr<CXmlDomNodeList> parts = item.GetChildren();
  if (!parts || parts->GetCount() < 2) return false;
  bool haveName = false, haveText = false;
  for (int i = 0; i < parts->GetCount(); ++i) {
    std::unique_ptr<CXmlDomNode> part = parts->GetItem(i);
    std::u16string tag = part->GetName();
    if (tag == u"name" && !haveName) {
      out.name = part->GetText();
      haveName = true;
    } else if (tag == u"localizeString" && !haveText) {
      out.text = part->GetText();
      haveText = true;
    }
  }
  return !out.name.empty() && !out.text.empty();
}

}  // namespace

void CStringTables::LoadFile(std::u16string_view path, BOOL unique) {
  if (path.empty() || IsFolder(path)) return;
  CXmlDomDocument doc;
  if (doc.Open(path)) LoadDocument(doc, unique);
}

void CStringTables::LoadDocument(const CXmlDomDocument& doc, BOOL unique) {
  std::unique_ptr<CXmlDomNode> root = doc.GetRootNode();
  std::unique_ptr<CXmlDomNodeList> languages = root ? root->GetChildren() : nullptr;
  if (!languages) return;
  std::vector<Language>& table = unique ? unique_ : main_;
  for (int i = 0; i < languages->GetCount(); ++i) {
    std::unique_ptr<CXmlDomNode> lan = languages->GetItem(i);
    if (!SameIgnoringCase(lan->GetName(), u"lan")) continue;
    std::unique_ptr<CXmlDomNodeList> entries = lan->GetChildren();
    if (!entries) continue;
    Language language;
    int code = 0;
    bool haveCode = false;
    for (int j = 0; j < entries->GetCount(); ++j) {
      std::unique_ptr<CXmlDomNode> entry = entries->GetItem(j);
      std::u16string tag = entry->GetName();
      if (tag == u"code" && !haveCode) {
        code = entry->GetInt();
        haveCode = true;
      } else if (tag == u"item") {
        Item item;
        if (ReadItem(*entry, item)) language.items.push_back(std::move(item));
      }
    }
    // Ids are 16 bits; anything else names no language.
    if (code <= 0 || code > 0xFFFF) continue;
    language.code = static_cast<LANGID>(code);
    table.push_back(std::move(language));
  }
}

std::u16string CStringTables::Lookup(std::u16string_view name, LANGID language) const {
  if (name.empty() || language == 0) return {};
  for (const std::vector<Language>* table : {&unique_, &main_}) {
    for (const Language& l : *table) {
      if (l.code != language) continue;
      for (const Item& item : l.items)
        if (item.name == name) return item.text;
    }
  }
  return {};
}

void CStringTables::Clear() {
  main_.clear();
  unique_.clear();
}

CStringTables& WizardStringTables() {
  static CStringTables tables;
  return tables;
}
