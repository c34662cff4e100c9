// Raw resources of the custom type "BINARY" (and, in one language, of the
// standard types): found by number in the module's resources and handed out
// where they lie.
#include "resdata.h"

#include <cctype>
#include <map>
#include <mutex>
#include <string>

#include "platform/resitems.h"
#include "platform/winerror.h"
#include "platform/winmessage.h"
#include "platform/winresource.h"
#include "platform/winuser.h"

namespace {

// A numeric type is a small integer in a pointer's place, so it must be ruled out before any
// character is read. Case is ignored, and both strings have to end together: "binary" matches,
// "BINARYX" does not.
bool is_binary_type(LPCWSTR type) {
  if (!type || IS_INTRESOURCE(type)) return false;
  const char* want = "BINARY";
  size_t i = 0;
  // The 0x7F test comes first so that toupper only gets values it is defined for.
  for (; type[i] && want[i]; ++i)
    if (type[i] > 0x7F || std::toupper(static_cast<int>(type[i])) != want[i]) return false;
  return !type[i] && !want[i];
}

// The standard types the layer's resources hold.
bool res_type_of(LPCWSTR type, pel::ResType& out) {
  if (is_binary_type(type)) return out = pel::ResType::Binary, true;
  if (!type || !IS_INTRESOURCE(type)) return false;
  switch (reinterpret_cast<uintptr_t>(type)) {
    case 1: out = pel::ResType::Cursor; return true;
    case 2: out = pel::ResType::Bitmap; return true;
    case 4: out = pel::ResType::Menu; return true;
    case 5: out = pel::ResType::Dialog; return true;
    case 6: out = pel::ResType::String; return true;
    case 9: out = pel::ResType::Accelerators; return true;
    case 12: out = pel::ResType::GroupCursor; return true;
    case 14: out = pel::ResType::Icon; return true;
  }
  return false;
}

std::mutex g_lockedGuard;
// Maps the first byte of a locked resource to the string that owns it. Allocated with new and not
// deleted here, so lookups during static destruction still find a live map. Use it only under
// g_lockedGuard.
std::map<const void*, const std::string*>* g_locked = new std::map<const void*, const std::string*>;

}  // namespace

namespace pel::user {

// Only the exact pointer LockResource returned is found; an address further into the data gives
// null.
const std::string* locked_resource(const void* at) {
  std::lock_guard<std::mutex> guard(g_lockedGuard);
  auto it = g_locked->find(at);
  return it == g_locked->end() ? nullptr : it->second;
}

}  // namespace pel::user

// A nonzero language must match exactly through find_exact, while language 0 goes through the
// general find. The last error tells the failures apart: unsupported type or a name that isn't a
// number, no resources for the module, language not found, name not found.
extern "C" HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  pel::ResType t{};
  if (!IS_INTRESOURCE(name) || !res_type_of(type, t)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  auto res = pel::module_resources(module);
  const UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
  const std::string* data = !res ? nullptr : language ? res->find_exact(t, id, language) : res->find(t, id, 0);
  if (!data) {
    SetLastError(!res ? ERROR_RESOURCE_DATA_NOT_FOUND : language ? ERROR_RESOURCE_LANG_NOT_FOUND
                                                                 : ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The handle is the address of the std::string itself, not of its bytes. LockResource and
  // SizeofResource cast it back, so they must only be given handles from the two find functions.
  return reinterpret_cast<HRSRC>(const_cast<std::string*>(data));
}

// Takes name before type, the reverse of FindResourceExW, and accepts only the "BINARY" type;
// standard types fail here even though FindResourceExW knows them.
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

// Records the data pointer so that locked_resource can later get from bare bytes back to their
// string, and with it the size. Locking again rewrites the same entry. The caller gets the stored
// bytes, not a copy, so a write through the pointer changes what later callers see.
extern "C" void* LockResource(HGLOBAL data) {
  if (!data) return nullptr;
  auto* s = static_cast<std::string*>(data);
  std::lock_guard<std::mutex> guard(g_lockedGuard);
  (*g_locked)[s->data()] = s;
  return s->data();
}

// A null handle gives 0, the same result as an empty resource.
extern "C" DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource ? static_cast<DWORD>(reinterpret_cast<std::string*>(resource)->size()) : 0;
}
