// Raw resources of the custom type "BINARY": found by number in the
// module's resources and handed out where they lie.
#include <cctype>
#include <string>

#include "platform/resitems.h"
#include "platform/winerror.h"
#include "platform/winresource.h"
#include "platform/winuser.h"

namespace {

bool is_binary_type(LPCWSTR type) {
  if (!type || IS_INTRESOURCE(type)) return false;
  const char* want = "BINARY";
  size_t i = 0;
  for (; type[i] && want[i]; ++i)
    if (type[i] > 0x7F || std::toupper(static_cast<int>(type[i])) != want[i]) return false;
  return !type[i] && !want[i];
}

}  // namespace

extern "C" HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  if (!IS_INTRESOURCE(name) || !is_binary_type(type)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  auto res = pel::module_resources(module);
  const std::string* data =
      res ? res->find(pel::ResType::Binary, static_cast<UINT>(reinterpret_cast<uintptr_t>(name))) : nullptr;
  if (!data) {
    SetLastError(res ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // module_resources keeps the file for the process, so the string stays put.
  return reinterpret_cast<HRSRC>(const_cast<std::string*>(data));
}

extern "C" HGLOBAL LoadResource(HMODULE, HRSRC resource) { return resource; }

extern "C" void* LockResource(HGLOBAL data) {
  return data ? static_cast<void*>(static_cast<std::string*>(data)->data()) : nullptr;
}

extern "C" DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource ? static_cast<DWORD>(reinterpret_cast<std::string*>(resource)->size()) : 0;
}
