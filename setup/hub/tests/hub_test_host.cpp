// A host program for the dispatcher's tests: loads the dispatcher from the
// path it is given and runs the calls its arguments name, printing one
// "call=result" line each. Its own folder is where the dispatcher looks.
//   hub_test_host DISPATCHER.so init|initex:FOLDER|term|enum|get|action ...
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/wintypes.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  void* hub = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!hub) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  static const WCHAR request[] = {'<', 'r', '/', '>', 0};
  for (int i = 2; i < argc; ++i) {
    const std::string call = argv[i];
    long result = -1;
    if (call == "init") {
      result = reinterpret_cast<BOOL (*)()>(dlsym(hub, "Initialize"))();
    } else if (call.rfind("initex:", 0) == 0) {
      std::basic_string<WCHAR> folder(call.begin() + 7, call.end());
      result = reinterpret_cast<BOOL (*)(const WCHAR*)>(dlsym(hub, "InitializeEx"))(folder.c_str());
    } else if (call == "term") {
      result = reinterpret_cast<BOOL (*)()>(dlsym(hub, "Terminate"))();
    } else if (call == "enum") {
      result = reinterpret_cast<int (*)(const WCHAR*)>(dlsym(hub, "EnumTarget"))(request);
    } else if (call == "get") {
      WCHAR answer[16] = {};
      DWORD needed = 0;
      result = reinterpret_cast<BOOL (*)(const WCHAR*, WCHAR*, DWORD, DWORD*)>(dlsym(hub, "Get"))(
          request, answer, sizeof answer, &needed);
      if (result && !(answer[0] == 'o' && answer[1] == 'k')) result = -2;
    } else if (call == "action") {
      result = reinterpret_cast<BOOL (*)(const WCHAR*)>(dlsym(hub, "Action"))(request);
    }
    std::printf("%s=%ld\n", call.c_str(), result);
  }
  dlclose(hub);
  return 0;
}
