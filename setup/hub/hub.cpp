// The plug-in dispatcher: binds the first plug-in of the host program's
// ComDLL folder that initialises and passes every call on to it. It keeps
// nothing but the bound module, writes no log and reads no settings.
#include <algorithm>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "platform/export.h"
#include "platform/winfile.h"
#include "platform/winmodule.h"
#include "platform/moduletrust.h"

namespace {

// The binding cell: the bound module, or none.
struct Binding {
  HMODULE module = nullptr;
};

Binding* g_binding = nullptr;

// The host program's folder with its trailing separator; empty when the path
// cannot be read whole.
std::u16string hostFolder() {
  std::vector<WCHAR> buffer(4096);
  const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return {};
  std::u16string path(reinterpret_cast<const char16_t*>(buffer.data()), n);
  const size_t cut = path.find_last_of(u"/\\");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
}

// Upper case, as Windows folds names: "Y" (0x59) then comes before "_" (0x5F).
char16_t folded(char16_t c) { return c < 0x80 ? static_cast<char16_t>(std::towupper(c)) : c; }

// Name order without case, as the file search answers on NTFS, so which
// plug-in is bound never depends on the order of the directory's entries.
bool caselessLess(const std::u16string& a, const std::u16string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = folded(a[i]), y = folded(b[i]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::vector<std::u16string> candidates(const std::u16string& folder) {
  std::vector<std::u16string> names;
  const std::u16string pattern = folder + u"*.so";
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.c_str()), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      names.emplace_back(reinterpret_cast<const char16_t*>(entry.cFileName));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  std::sort(names.begin(), names.end(), caselessLess);
  return names;
}

template <typename Init>
BOOL bind(const char* initName, Init call) {
  // A cell of an earlier Initialize without Terminate is replaced; its
  // module stays loaded until the process ends.
  delete g_binding;
  g_binding = new Binding;
  const std::u16string host = hostFolder();
  if (host.empty()) return 0;
  const std::u16string folder = host + u"ComDLL/";
  for (const std::u16string& name : candidates(folder)) {
    const std::u16string path = folder + name;
    if (!PelIsTrustedModuleFileW(reinterpret_cast<const WCHAR*>(path.c_str()))) continue;
    HMODULE module = LoadLibraryW(reinterpret_cast<const WCHAR*>(path.c_str()));
    if (!module) continue;
    g_binding->module = module;
    FARPROC init = GetProcAddress(module, initName);
    if (init && call(init) != 0) return 1;
    FreeLibrary(module);
    g_binding->module = nullptr;
  }
  return 0;
}

// The bound module's export of that name, looked up on every call.
FARPROC boundExport(const char* name) {
  if (!g_binding || !g_binding->module) return nullptr;
  return GetProcAddress(g_binding->module, name);
}

template <typename Fn, typename... A>
auto forward(const char* name, A... args) -> decltype(std::declval<Fn>()(args...)) {
  FARPROC f = boundExport(name);
  if (!f) return 0;
  return reinterpret_cast<Fn>(f)(args...);
}

using AnswerFn = BOOL (*)(WCHAR*, DWORD, DWORD*);
using RequestFn = BOOL (*)(const WCHAR*);
using CountFn = int (*)(const WCHAR*);
using GetFn = BOOL (*)(const WCHAR*, WCHAR*, DWORD, DWORD*);

}  // namespace

PEL_EXPORT BOOL Initialize() {
  return bind("Initialize", [](FARPROC f) { return reinterpret_cast<BOOL (*)()>(f)(); });
}

PEL_EXPORT BOOL InitializeEx(const WCHAR* folder) {
  return bind("InitializeEx", [folder](FARPROC f) { return reinterpret_cast<BOOL (*)(const WCHAR*)>(f)(folder); });
}

PEL_EXPORT BOOL Terminate() {
  if (!g_binding) return 0;
  BOOL result = 0;
  if (g_binding->module) {
    if (FARPROC f = GetProcAddress(g_binding->module, "Terminate")) result = reinterpret_cast<BOOL (*)()>(f)();
    FreeLibrary(g_binding->module);
  }
  delete g_binding;
  g_binding = nullptr;
  return result;
}

PEL_EXPORT int EnumTarget(const WCHAR* pEnumInfo) { return forward<CountFn>("EnumTarget", pEnumInfo); }

PEL_EXPORT BOOL GetFirstTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return forward<AnswerFn>("GetFirstTarget", pTargetInfo, cbBufferSize, pcbNeeded);
}

PEL_EXPORT BOOL GetNextTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return forward<AnswerFn>("GetNextTarget", pTargetInfo, cbBufferSize, pcbNeeded);
}

PEL_EXPORT BOOL SetTarget(const WCHAR* pTargetInfo, WCHAR* pOutTargetInfo, DWORD cbOutBufferSize,
                          DWORD* pcbOutNeeded) {
  return forward<GetFn>("SetTarget", pTargetInfo, pOutTargetInfo, cbOutBufferSize, pcbOutNeeded);
}

PEL_EXPORT BOOL Is(const WCHAR* pRequest) { return forward<RequestFn>("Is", pRequest); }

PEL_EXPORT BOOL Get(const WCHAR* pRequest, WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return forward<GetFn>("Get", pRequest, pData, cbBufferSize, pcbNeeded);
}

PEL_EXPORT int Enum(const WCHAR* pRequest) { return forward<CountFn>("Enum", pRequest); }

PEL_EXPORT BOOL GetFirst(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return forward<AnswerFn>("GetFirst", pData, cbBufferSize, pcbNeeded);
}

PEL_EXPORT BOOL GetNext(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return forward<AnswerFn>("GetNext", pData, cbBufferSize, pcbNeeded);
}

PEL_EXPORT BOOL Set(const WCHAR* pData) { return forward<RequestFn>("Set", pData); }

PEL_EXPORT BOOL Action(const WCHAR* pRequest) { return forward<RequestFn>("Action", pRequest); }
