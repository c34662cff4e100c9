// A wizard XML file (the string tables) or text, loaded whole.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "app/xmldomnode.h"
#include "platform/wintypes.h"
#include "platform/xmldoc.h"

typedef short VARIANT_BOOL;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

class CXmlDomDocument {
 public:
  // The version the document answers for the one parser it has.
  static constexpr int kVersion = 60;

  // Discards any document and makes a new empty one.
  BOOL Create();
  // FALSE when the file cannot be opened (nothing is created then) or does
  // not hold one well-formed document (an empty one is kept with the path).
  BOOL Open(std::u16string_view path);
  void Close();
  // The document element; null when no document is loaded.
  std::unique_ptr<CXmlDomNode> GetRootNode() const;
  // Parses a text in place of the document: VARIANT_TRUE when it parsed.
  VARIANT_BOOL LoadXml(std::u16string_view text);
  // Paths such as "root/info_type" start at the document itself.
  std::unique_ptr<CXmlDomNode> SelectSingleNode(std::u16string_view xpath) const;

  int GetVersion() const { return version_; }
  const std::u16string& GetPath() const { return path_; }

 private:
  std::unique_ptr<pel::xml::Document> document_;
  std::u16string path_;
  int version_ = 0;
};
