// pellu: the tools library's functions for scripts and tests.
//   pellu os                    the OS kind
//   pellu text ID [--lang N]    text ID of LuRes in the user's language (or N)
//   pellu media PATH            the media kind of the path
//   pellu space PATH            free and total KiB of its file system
//   pellu network               1 when a network is there, else 0
//   pellu copy SOURCE TARGET    copies, expanding a compressed file, silently
//   pellu version FILE          the file's FileVersion (plain or compressed)
// The exit status is the library's exit code (its low 8 bits).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lu/files.h"
#include "lu/state.h"
#include "lu/tzluinst.h"
#include "platform/utf.h"
#include "platform/winnls.h"

namespace {

std::u16string wide(const char* s) {
  std::u16string out;
  pel::utf8_to_utf16(s, out);
  return out;
}

std::string narrow(const WCHAR* s) {
  std::string out;
  pel::utf16_to_utf8(std::u16string(s, pel::wide_length(s)), out);
  return out;
}

int usage() {
  std::fprintf(stderr,
               "usage: pellu os\n"
               "       pellu text ID [--lang N]\n"
               "       pellu media PATH\n"
               "       pellu space PATH\n"
               "       pellu network\n"
               "       pellu copy SOURCE TARGET\n"
               "       pellu version FILE\n");
  return 2;
}

bool number(const char* s, unsigned long max, unsigned long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoul(s, &end, 10);
  return *s && *s != '-' && !*end && errno == 0 && out <= max;
}

const char* media_name(TZLU_DRIVETYPE t) {
  static const char* const names[] = {"unknown", "floppy", "removable", "fixed", "remote", "cdrom", "ramdisk"};
  return names[t];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  TzLu_SetAppName(u"pellu");
  if (cmd == "os" && argc == 2) {
    std::printf("%d\n", TzLu_GetOS());
  } else if (cmd == "text" && (argc == 3 || (argc == 5 && std::strcmp(argv[3], "--lang") == 0))) {
    unsigned long id = 0, lang = GetUserDefaultLangID();
    if (!number(argv[2], 0xFFFF, id) || (argc == 5 && !number(argv[4], 0xFFFF, lang))) return usage();
    HMODULE res = LoadLibraryExW(u"LuRes.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!res) {
      std::fprintf(stderr, "pellu: LuRes.res cannot be loaded\n");
      return 1;
    }
    std::printf("%s\n", narrow(TzLu_GetResString(res, static_cast<WORD>(lang), static_cast<UINT>(id))).c_str());
    FreeLibrary(res);
  } else if (cmd == "media" && argc == 3) {
    TZLU_DRIVETYPE t = TzLu_CheckMedia(wide(argv[2]).c_str());
    std::printf("%d %s\n", static_cast<int>(t), media_name(t));
  } else if (cmd == "network" && argc == 2) {
    std::printf("%d\n", TzLu_CheckNetworkAvailable());
  } else if (cmd == "space" && argc == 3) {
    DWORD free = 0, total = 0;
    if (!TzLu_GetDiskFreeSpace(wide(argv[2]).c_str(), &free) || !TzLu_GetDiskTotalSpace(wide(argv[2]).c_str(), &total)) {
      std::fprintf(stderr, "pellu: no file system answers for %s\n", argv[2]);
      return 1;
    }
    std::printf("%u %u\n", free, total);
  } else if (cmd == "copy" && argc == 4) {
    std::u16string source = wide(argv[2]), target = wide(argv[3]);
    if (source.size() >= TZLU_MAX_PATH || target.size() >= TZLU_MAX_PATH) {
      std::fprintf(stderr, "pellu: path too long\n");
      return 1;
    }
    WCHAR src[TZLU_MAX_PATH];
    std::memcpy(src, source.c_str(), (source.size() + 1) * sizeof(WCHAR));
    HMODULE res = LoadLibraryExW(u"LuRes.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!TzLu_CopyFile(src, target.c_str(), res, GetUserDefaultLangID(), TRUE))
      std::fprintf(stderr, "pellu: copy of %s failed (exit code %d)\n", argv[2], TzLu_GetExitCode());
    if (res) FreeLibrary(res);
  } else if (cmd == "version" && argc == 3) {
    std::u16string file = wide(argv[2]);
    if (file.size() >= TZLU_MAX_PATH) {
      std::fprintf(stderr, "pellu: path too long\n");
      return 1;
    }
    CTzLuInst engine;
    engine.SetSilentMode(1);
    WCHAR version[TZLU_MAX_PATH];
    if (engine.GetDriverVersion(file.c_str(), version))
      std::printf("%s\n", narrow(version).c_str());
    else
      std::fprintf(stderr, "pellu: no version of %s (exit code %d)\n", argv[2], TzLu_GetExitCode());
  } else {
    return usage();
  }
  return TzLu_ExitStatus(TzLu_GetExitCode());
}
