// Finds the printers of the local link the way the installer does and shows
// what each one reports: pelmgmt.dll is loaded by name, each printer found by
// the IPv4 broadcast and the IPv6 multicast search is set up over SNMPv3
// authPriv with built-in user 1 and its options and trays are read.
//
//   pelmgmtdemo [IPV4-SEARCH-ADDRESS [IPV6-SEARCH-ADDRESS]]
//
// Defaults: 255.255.255.255 and ff02::1%pelbr0 (the lab's bridge). Exits 1
// when a search finds nothing or a printer cannot be set up or read.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pelmgmt/pelmgmt.h"
#include "platform/winmodule.h"

namespace {
struct Api {
  decltype(&VDMInit) init = nullptr;
  decltype(&VDMUnInit) uninit = nullptr;
  decltype(&VDMFindDeviceSNMP) find = nullptr;
  decltype(&VDMGetDeviceNext) next = nullptr;
  decltype(&VDMInitDeviceEx) setup = nullptr;
  decltype(&VDMRefreshOptions) refresh = nullptr;
  decltype(&VDMGetOptionValueString) text = nullptr;
  decltype(&VDMGetOptionValueInteger) integer = nullptr;
  decltype(&VDMGetOptionValueBoolean) flag = nullptr;
  decltype(&VDMGetNumberOfInputTrayInfo) tray_count = nullptr;
  decltype(&VDMGetInputTrayInfo) tray = nullptr;
};

template <class Fn>
bool bind(HMODULE module, const char* name, Fn* out) {
  *out = reinterpret_cast<Fn>(GetProcAddress(module, name));
  if (!*out) std::fprintf(stderr, "pelmgmtdemo: pelmgmt.dll has no %s\n", name);
  return *out != nullptr;
}

// Every missing function is named before giving up.
bool bind_all(HMODULE m, Api* a) {
  bool ok = bind(m, "VDMInit", &a->init);
  ok = bind(m, "VDMUnInit", &a->uninit) && ok;
  ok = bind(m, "VDMFindDeviceSNMP", &a->find) && ok;
  ok = bind(m, "VDMGetDeviceNext", &a->next) && ok;
  ok = bind(m, "VDMInitDeviceEx", &a->setup) && ok;
  ok = bind(m, "VDMRefreshOptions", &a->refresh) && ok;
  ok = bind(m, "VDMGetOptionValueString", &a->text) && ok;
  ok = bind(m, "VDMGetOptionValueInteger", &a->integer) && ok;
  ok = bind(m, "VDMGetOptionValueBoolean", &a->flag) && ok;
  ok = bind(m, "VDMGetNumberOfInputTrayInfo", &a->tray_count) && ok;
  return bind(m, "VDMGetInputTrayInfo", &a->tray) && ok;
}

struct Printer {
  std::string address, name, object_id;
  int32_t protocol;
};

// protocol 1 IPv4, 5 IPv6; false when the search fails or finds nothing.
bool search(const Api& api, VDMHANDLE h, const char* address, int32_t protocol, const char* what,
            std::vector<Printer>* found) {
  int count = 0;
  int32_t status = api.find(h, address, protocol, 1000, 1, &count);
  std::printf("Search over %s %s: ", what, address);
  if (status != 0) {
    std::printf("failed (%d)\n", status);
    return false;
  }
  std::printf("%d printer%s\n", count, count == 1 ? "" : "s");
  char a[64], n[64], r[64], o[64];
  while (api.next(h, a, n, r, o) == 1) {
    std::printf("  %-28s %-10s %s\n", a, n, o);
    found->push_back({a, n, o, protocol});
  }
  return count > 0;
}

const char* yes_no(const Api& api, VDMHANDLE h, const char* key) {
  int16_t v = 0;
  int32_t st = api.flag(h, key, 0, &v);
  return st == -5 ? "not reported by this model" : st != 0 ? "unreadable" : v ? "yes" : "no";
}

// A dimension in the tray's unit as millimetres or inches.
std::string size_text(int32_t unit, int32_t feed, int32_t cross) {
  if (feed <= 0 || cross <= 0) return "not reported";
  char buf[64];
  if (unit == 4)  // micrometres
    std::snprintf(buf, sizeof buf, "%g x %g mm", feed / 1000.0, cross / 1000.0);
  else if (unit == 3)  // ten-thousandths of an inch
    std::snprintf(buf, sizeof buf, "%g x %g in", feed / 10000.0, cross / 10000.0);
  else
    std::snprintf(buf, sizeof buf, "%d x %d (unit %d)", feed, cross, unit);
  return buf;
}

std::string level_text(int32_t unit, int32_t maximum, int32_t current) {
  const char* what = unit == 8 ? "sheets" : unit == 7 ? "impressions" : "units";
  char buf[96];
  if (unit <= 0)  // the row has no capacity column
    std::snprintf(buf, sizeof buf, "not reported");
  else if (current == -3)
    std::snprintf(buf, sizeof buf, "some paper (of %d %s)", maximum, what);
  else if (current < 0)
    std::snprintf(buf, sizeof buf, "not known");
  else if (maximum > 0)
    std::snprintf(buf, sizeof buf, "%d of %d %s (%lld %%)", current, maximum, what,
                  static_cast<long long>(current) * 100 / maximum);
  else
    std::snprintf(buf, sizeof buf, "%d %s", current, what);
  return buf;
}

bool show(const Api& api, VDMHANDLE h, const Printer& p) {
  std::printf("\nPrinter %s (%s), SNMPv3 authPriv as built-in user 1:\n", p.address.c_str(), p.name.c_str());
  // Empty name and pass phrases: the built-in user's, with its protocols
  // (MD5, DES) as the installer passes them.
  VDMUSMData user1{};
  user1.security_level = 2;
  user1.auth_protocol = 1;
  user1.priv_protocol = 1;
  int32_t status = api.setup(h, p.address.c_str(), p.protocol, 2, user1, 2000, 1);
  if (status != 0) {
    std::printf("  set-up failed (%d)\n", status);
    return false;
  }
  if ((status = api.refresh(h)) != 0) {
    std::printf("  refresh failed (%d)\n", status);
    return false;
  }
  char text[256];
  int32_t n = 0;
  std::printf("  model:         %s\n", api.text(h, "SysDescr", 0, text) == 0 ? text : "unreadable");
  status = api.text(h, "PrinterRomVersion", 0, text);
  int32_t major = 0, minor = 0, revision = 0;
  if (status == 0 && api.integer(h, "PrinterRomVersionMajor", 0, &major) == 0 &&
      api.integer(h, "PrinterRomVersionMinor", 0, &minor) == 0 &&
      api.integer(h, "PrinterRomVersionRevision", 0, &revision) == 0)
    std::printf("  ROM version:   %d.%d.%d (\"%s\")\n", major, minor, revision, text);
  else
    std::printf("  ROM version:   %s\n", status == 0 ? text : status == -5 ? "not reported by this model" : "unreadable");
  status = api.integer(h, "MemorySizeInMByte", 0, &n);
  if (status == 0)
    std::printf("  memory:        %d MB\n", n);
  else
    std::printf("  memory:        %s\n", status == -5 ? "not reported by this model" : "unreadable");
  std::printf("  hard disk:     %s\n", yes_no(api, h, "HardDisk"));
  std::printf("  fax:           %s\n", yes_no(api, h, "FAXUnit"));
  std::printf("  duplex:        %s\n", yes_no(api, h, "DuplexModule"));
  status = api.integer(h, "FinisherType", 0, &n);
  if (status == 0)
    std::printf("  finisher type: %d%s\n", n, n == 0 ? " (none)" : "");
  else
    std::printf("  finisher type: %s\n", status == -5 ? "not reported by this model" : "unreadable");
  int32_t trays = 0;
  if ((status = api.tray_count(h, &trays)) != 0) {
    std::printf("  input trays:   unreadable (%d)\n", status);
    return false;
  }
  std::printf("  input trays:   %d\n", trays);
  for (int32_t i = 0; i < trays; ++i) {
    VDMINPUTTRAYINFO t;
    std::memset(&t, 0, sizeof t);
    if ((status = api.tray(h, uint32_t(i), &t)) != 0) {
      std::printf("    tray %d: unreadable (%d)\n", i + 1, status);
      return false;
    }
    std::printf("    %-10s size %s, level %s\n", t.name[0] ? t.name : "(no name)",
                size_text(t.dim_unit, t.dim_feed_chosen, t.dim_xfeed_chosen).c_str(),
                level_text(t.capacity_unit, t.max_capacity, t.current_level).c_str());
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: pelmgmtdemo [IPV4_BROADCAST [IPV6_MULTICAST]]\n"
            "finds printers through pelmgmt.so (default 255.255.255.255 and ff02::1%pelbr0) and prints their options\n", stdout);
    return 0;
  }
  const char* ipv4 = argc > 1 ? argv[1] : "255.255.255.255";
  const char* ipv6 = argc > 2 ? argv[2] : "ff02::1%pelbr0";
  HMODULE module = LoadLibraryA("pelmgmt.dll");
  if (!module) {
    std::fprintf(stderr, "pelmgmtdemo: cannot load pelmgmt.dll: %s\n", pel_module_error_text());
    return 1;
  }
  char path[4096] = "";
  GetModuleFileNameA(module, path, sizeof path);
  std::printf("Loaded pelmgmt.dll: %s\n", path);
  Api api;
  if (!bind_all(module, &api)) return 1;
  VDMHANDLE h = nullptr;
  if (api.init(&h) != 0) {
    std::fprintf(stderr, "pelmgmtdemo: VDMInit failed\n");
    return 1;
  }
  std::vector<Printer> printers;
  bool ok = search(api, h, ipv4, 1, "IPv4 broadcast", &printers);
  ok = search(api, h, ipv6, 5, "IPv6 multicast", &printers) && ok;
  for (const Printer& p : printers) ok = show(api, h, p) && ok;
  api.uninit(h);
  // Like the library's callers, the demo keeps it loaded until it exits.
  return ok ? 0 : 1;
}
