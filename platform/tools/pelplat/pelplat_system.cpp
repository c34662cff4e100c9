// pelplat version
//   The Windows version the programs are told ([System] of platform.ini):
//   "MAJOR.MINOR.BUILD TYPE" and " Service Pack N" when there is one.
// pelplat admin
//   Whether this user counts as an administrator (may change the machine
//   hive and the spool root): prints "yes" (exit 0) or "no" (exit 1).
#include <cstdio>

#include "pelplat.h"
#include "platform/winsecurity.h"
#include "platform/winsysinfo.h"

int pelplat_version(int argc, char**) {
  if (argc != 1) {
    std::fputs("usage: pelplat version\n", stderr);
    return 64;
  }
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v))) return pelplat_fail("version", 1);
  const char* type = v.wProductType == VER_NT_SERVER              ? "server"
                     : v.wProductType == VER_NT_DOMAIN_CONTROLLER ? "domaincontroller"
                                                                  : "workstation";
  std::printf("%u.%u.%u %s", v.dwMajorVersion, v.dwMinorVersion, v.dwBuildNumber, type);
  if (v.wServicePackMajor) std::printf(" Service Pack %u", static_cast<unsigned>(v.wServicePackMajor));
  std::printf("\n");
  return 0;
}

int pelplat_admin(int argc, char**) {
  if (argc != 1) {
    std::fputs("usage: pelplat admin\n", stderr);
    return 64;
  }
  bool admin = IsUserAnAdmin();
  std::puts(admin ? "yes" : "no");
  return admin ? 0 : 1;
}
