// ddddump FILE.DDD: prints a driver data file's header, tables and records
// as JSON, read through the settings library's reader. String modules are
// looked for in the folder given by --modules (default: the file's folder).
#include <cstdio>
#include <cstring>
#include <string>

#include "DddDump.h"
#include "TzPD.h"
#include "platform/utf.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: ddddump [--modules FOLDER] FILE.DDD\n"
            "prints a driver data file as JSON\n", stdout);
    return 0;
  }
  std::string file, modules;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--modules") && i + 1 < argc) modules = argv[++i];
    else file = argv[i];
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: ddddump [--modules FOLDER] FILE.DDD\n");
    return 2;
  }
  if (modules.empty()) {
    const size_t slash = file.rfind('/');
    modules = slash == std::string::npos ? "." : file.substr(0, slash);
  }
  // The string modules are looked for beside a driver module in that folder.
  std::u16string anchor, path;
  pel::utf8_to_utf16(modules + "/ddddump", anchor);
  pel::utf8_to_utf16(file, path);
  TzPD_InitModulePaths(nullptr, nullptr);
  TzPD_InitModulePaths(nullptr, anchor.c_str());
  WORD rc = 0;
  const std::string out = DddDump_File(path.c_str(), &rc);
  std::fputs(out.c_str(), stdout);
  TzPD_ReleaseModulePaths();
  TzPD_ReleaseModulePaths();
  if (rc) std::fprintf(stderr, "ddddump: %s: reader result %u\n", file.c_str(), rc);
  return rc ? 1 : 0;
}
