// The wizard's XML string tables: texts by name and language.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/xmldomdocument.h"
#include "platform/winnls.h"
#include "platform/wintypes.h"

class CStringTables {
 public:
  struct Item {
    std::u16string name;
    std::u16string text;
  };
  struct Language {
    LANGID code = 0;
    std::vector<Item> items;
  };

  // Appends the file's languages to the unique table (searched first) or the
  // main one. A missing or malformed file adds nothing.
  void LoadFile(std::u16string_view path, BOOL unique);
  // The languages of a document already loaded.
  void LoadDocument(const CXmlDomDocument& doc, BOOL unique);
  // The text of `name` (case counts) in `language`; empty when none.
  std::u16string Lookup(std::u16string_view name, LANGID language) const;
  void Clear();

 private:
  std::vector<Language> main_;
  std::vector<Language> unique_;
};

// The process's tables, filled at start-up.
CStringTables& WizardStringTables();
