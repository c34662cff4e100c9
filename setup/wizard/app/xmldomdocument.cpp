#include "app/xmldomdocument.h"

#include <vector>

#include "platform/winfile.h"
#include "platform/winsync.h"

BOOL CXmlDomDocument::Create() {
  Close();
  document_ = std::make_unique<pel::xml::Document>();
  version_ = kVersion;
  return TRUE;
}

BOOL CXmlDomDocument::Open(std::u16string_view path) {
  std::u16string name(path);
  HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD high = 0;
  DWORD low = GetFileSize(file, &high);
  std::vector<char> bytes;
  bool readable = high == 0 && low != INVALID_FILE_SIZE && low <= pel::xml::kMaxDocumentBytes;
  if (readable) {
    bytes.resize(low);
    DWORD got = 0;
    readable = low == 0 || (ReadFile(file, bytes.data(), low, &got, nullptr) && got == low);
  }
  CloseHandle(file);
  if (!Create()) return FALSE;
  path_ = name;
  return readable && document_->LoadBytes(bytes.data(), bytes.size()) ? TRUE : FALSE;
}

void CXmlDomDocument::Close() {
  document_.reset();
  path_.clear();
  version_ = 0;
}

std::unique_ptr<CXmlDomNode> CXmlDomDocument::GetRootNode() const {
  if (!document_ || !document_->Loaded()) return nullptr;
  return std::make_unique<CXmlDomNode>(document_->Root());
}

VARIANT_BOOL CXmlDomDocument::LoadXml(std::u16string_view text) {
  if (!document_) return VARIANT_FALSE;
  return document_->LoadUtf16(text) ? VARIANT_TRUE : VARIANT_FALSE;
}

std::unique_ptr<CXmlDomNode> CXmlDomDocument::SelectSingleNode(std::u16string_view xpath) const {
  if (!document_ || !document_->Loaded()) return nullptr;
  return CXmlDomNode(document_->Top()).SelectSingleNode(xpath);
}
