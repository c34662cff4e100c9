// Version texts of a program file.
#include "versioninfo.h"

#include "lu/files.h"
#include "lu/state.h"
#include "platform/winerror.h"
#include "wide.h"

namespace {

bool no_resources(const std::u16string&, const std::u16string&, std::u16string&) {
  SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return false;
}

lu::VersionQuery g_query = no_resources;

}  // namespace

void lu::set_version_query(VersionQuery query) { g_query = query ? query : no_resources; }

int TzLu_GetVersionInfo(const WCHAR* base, WCHAR* description, WCHAR* version, WCHAR* legal, HMODULE module,
                        WORD lang) {
  if (!base || !description || !version || !legal) return 0;
  const std::u16string file = TzLu_MapFileName(std::u16string(lu::view(base)) + u".exe");
  std::u16string translation, value;
  if (!g_query(file, u"\\VarFileInfo\\Translation", translation) || translation.empty()) return 0;
  const std::u16string block = u"\\StringFileInfo\\" + translation + u"\\";
  if (!g_query(file, block + u"FileDescription", value)) return 0;
  // Appended to the caller's text, but never past the buffer's 259 characters.
  lu::copy(description, std::u16string(lu::view(description)) + value);
  if (!g_query(file, block + u"FileVersion", value)) return 0;
  lu::copy(version, std::u16string(lu::view(TzLu_GetResString(module, lang, 287))) + value);
  if (!g_query(file, block + u"LegalCopyright", value)) return 0;
  lu::copy(legal, value);
  return 1;
}
