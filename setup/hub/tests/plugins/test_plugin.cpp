// A plug-in for the dispatcher's tests, built three times: without
// Initialize (it has InitializeEx), with an Initialize answering 0, and with
// one answering 1. It appends what happens to it to the file $HUB_TEST_LOG,
// each line naming the file it was loaded from. It has no Action, so a
// missing export can be seen.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/export.h"
#include "platform/wintypes.h"

namespace {

std::string ownName() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&ownName), &info) || !info.dli_fname) return "?";
  const char* slash = std::strrchr(info.dli_fname, '/');
  return slash ? slash + 1 : info.dli_fname;
}

void note(const char* what) {
  const char* path = std::getenv("HUB_TEST_LOG");
  if (!path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s %s\n", what, ownName().c_str());
    std::fclose(f);
  }
}

struct LoadNote {
  LoadNote() { note("load"); }
  ~LoadNote() { note("unload"); }
} g_loadNote;

}  // namespace

#if HUB_TEST_INIT >= 0
PEL_EXPORT BOOL Initialize() {
  note("Initialize");
  return HUB_TEST_INIT;
}
#else
PEL_EXPORT BOOL InitializeEx(const WCHAR* folder) {
  std::string text;
  for (const WCHAR* c = folder; c && *c; ++c) text += static_cast<char>(*c);
  note(("InitializeEx(" + text + ")").c_str());
  return 1;
}
#endif

PEL_EXPORT BOOL Terminate() {
  note("Terminate");
  const char* result = std::getenv("HUB_TEST_TERMINATE");
  return result ? std::atoi(result) : 1;
}

PEL_EXPORT int EnumTarget(const WCHAR*) {
  note("EnumTarget");
  return 7;
}

PEL_EXPORT BOOL Get(const WCHAR*, WCHAR* data, DWORD bytes, DWORD* needed) {
  note("Get");
  static const WCHAR answer[] = {'o', 'k', 0};
  if (needed) *needed = sizeof answer;
  if (!data || bytes < sizeof answer) return 0;
  std::memcpy(data, answer, sizeof answer);
  return 1;
}
