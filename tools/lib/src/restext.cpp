// Texts by number from the resource module (LuRes.res).
#include <memory>

#include "lu/state.h"
#include "platform/resitems.h"
#include "wide.h"

namespace {
WCHAR g_text[255];
}  // namespace

const WCHAR* TzLu_GetResString(HMODULE module, WORD lang, UINT id) {
  g_text[0] = 0;
  if (!module) return g_text;
  auto res = pel::module_resources(module);
  if (!res) return g_text;
  // The requested language first, then the file's own choice.
  const std::string* data = res->find(pel::ResType::String, id, lang);
  if (!data) return g_text;
  size_t n = data->size() / 2;
  if (n > 254) n = 254;
  for (size_t i = 0; i < n; ++i)
    g_text[i] = static_cast<WCHAR>(static_cast<unsigned char>((*data)[2 * i]) |
                                   static_cast<unsigned char>((*data)[2 * i + 1]) << 8);
  g_text[n] = 0;
  return g_text;
}
