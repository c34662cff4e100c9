// Rendering modules (loaded once per process), the spooler hooks, module
// resources, glyph sets and the engine trace.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "engine.h"
#include "platform/gdispool.h"
#include "platform/gditrace.h"
#include "platform/winerror.h"

namespace pel::gdi {

namespace {
// Guards the module, device and resource tables and the spool hooks. It is not recursive, so code
// holding it must not call a function that locks it again.
std::mutex g_mutex;
std::map<std::string, DriverModule*> g_drivers;
std::set<Device*> g_devices;
GdiSpoolHooks g_hooks = GdiDefaultSpoolHooks();
// The trace has a lock of its own: engine services that a driver calls while
// the engine holds g_mutex (DrvEnableDriver asks for glyph sets) trace too.
std::mutex g_trace_mutex;
bool g_trace = false;
std::vector<std::string> g_trace_lines;
std::map<std::string, std::map<std::pair<int, int>, std::vector<BYTE>>> g_resources;
}  // namespace

void trace_enable(bool on) {
  std::lock_guard<std::mutex> lock(g_trace_mutex);
  g_trace = on;
}
bool trace_enabled() {
  std::lock_guard<std::mutex> lock(g_trace_mutex);
  return g_trace;
}
void trace_clear() {
  std::lock_guard<std::mutex> lock(g_trace_mutex);
  g_trace_lines.clear();
}
std::vector<std::string> trace_lines() {
  std::lock_guard<std::mutex> lock(g_trace_mutex);
  return g_trace_lines;
}
void trace_note(const std::string& line) { trace(line); }
namespace {
thread_local int t_engine_depth = 0;
}
EngineCall::EngineCall() : saved(t_engine_depth) { ++t_engine_depth; }
EngineCall::~EngineCall() { t_engine_depth = saved; }
// The depth is set to zero, not lowered by one, because several engine calls may be open around
// the driver. Under EngStrokeAndFillPath it is 1; DrvBitBlt then runs at 0, so its own calls are
// traced, and the destructor puts back 1.
DriverCall::DriverCall() : saved(t_engine_depth) { t_engine_depth = 0; }
DriverCall::~DriverCall() { t_engine_depth = saved; }

void trace(const std::string& line) {
  if (t_engine_depth) return;
  std::lock_guard<std::mutex> lock(g_trace_mutex);
  if (g_trace) g_trace_lines.push_back(line);
}

void device_register(Device* d, bool add) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (add)
    g_devices.insert(d);
  else
    g_devices.erase(d);
}

// The handle is only looked up among the registered pointers and not dereferenced, so a stale or
// foreign value yields null. A device must go through device_register before its handle resolves.
Device* device_of(HDEV h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto* d = reinterpret_cast<Device*>(h);
  return g_devices.count(d) ? d : nullptr;
}

Device* device_of_surface(SURFOBJ* so) {
  if (!so) return nullptr;
  Surface* s = surface_of(so);
  if (s->device) return s->device;
  return device_of(so->hdev);
}

// Loads a module on first use and raises its user count after that; each success needs one
// matching driver_release. The lock is held from lookup to insertion, so two threads asking for
// the same path cannot both enable the module.
DriverModule* driver_acquire(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_drivers.find(path);
  if (it != g_drivers.end()) {
    it->second->users++;
    return it->second;
  }
  HMODULE m = LoadLibraryA(path.c_str());
  if (!m) return nullptr;
  auto enable = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(m, "DrvEnableDriver"));
  DRVENABLEDATA ded{};
  bool ok = enable && enable(DDI_DRIVER_VERSION_NT4, sizeof ded, &ded) && ded.pdrvfn && ded.c &&
            ded.c <= 1024;
  auto* dm = new DriverModule;
  if (ok) {
    for (ULONG i = 0; i < ded.c; ++i) {
      ULONG f = ded.pdrvfn[i].iFunc;
      // Numbers beyond the fn array are skipped; a number listed twice keeps its last pointer.
      if (f > INDEX_LAST) continue;
      dm->fn[f] = ded.pdrvfn[i].pfn;
    }
    // Without these five no device can be made or taken down.
    for (ULONG need : {INDEX_DrvEnablePDEV, INDEX_DrvCompletePDEV, INDEX_DrvDisablePDEV,
                       INDEX_DrvEnableSurface, INDEX_DrvDisableSurface})
      if (!dm->fn[need]) ok = false;
    if (!ok) {
      // DrvEnableDriver has succeeded by this point, so the module is disabled before it is
      // unloaded.
      auto disable =
          reinterpret_cast<PFN_DrvDisableDriver>(GetProcAddress(m, "DrvDisableDriver"));
      if (disable) disable();
    }
  }
  if (!ok) {
    delete dm;
    FreeLibrary(m);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  dm->path = path;
  dm->module = m;
  dm->users = 1;
  g_drivers[path] = dm;
  return dm;
}

void driver_release(DriverModule* m) {
  if (!m) return;
  std::unique_lock<std::mutex> lock(g_mutex);
  // With two users the first release only lowers the count to 1; the second takes the module down,
  // and m is dangling afterwards.
  if (--m->users > 0) return;
  g_drivers.erase(m->path);
  // The entry is gone before the teardown starts, so no later lookup finds the dying module. The
  // lock is dropped because DrvDisableDriver may call services such as EngFindResource that take
  // g_mutex themselves.
  lock.unlock();
  auto disable =
      reinterpret_cast<PFN_DrvDisableDriver>(GetProcAddress(m->module, "DrvDisableDriver"));
  if (disable) disable();
  FreeLibrary(m->module);
  delete m;
}

namespace {

// Windows-1252's row 0x80..0x9F; every other byte maps to itself.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t cp_to_unicode(INT cp, int c) {
  // Code page 0 shares the 1252 row: byte 0x80 becomes 0x20AC, while 0x41 stays 0x0041.
  c &= 0xFF;
  if ((cp == 0 || cp == 1252) && c >= 0x80 && c < 0xA0) return kCp1252High[c - 0x80];
  return char16_t(c);
}

}  // namespace

}  // namespace pel::gdi

using namespace pel::gdi;

void GdiSetSpoolHooks(const GdiSpoolHooks& hooks) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_hooks = hooks;
}

GdiSpoolHooks GdiGetSpoolHooks() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_hooks;
}

// The hook runs from a copy with g_mutex free, so it may get or set the hooks itself. It counts
// into a local, which lets pcWritten be null, and that count is reported even when the hook fails.
// A null buffer is accepted only with a length of 0.
extern "C" BOOL EngWritePrinter(HANDLE hPrinter, PVOID pBuf, DWORD cbBuf, DWORD* pcWritten) {
  trace("EngWritePrinter " + std::to_string(cbBuf));
  if (pcWritten) *pcWritten = 0;
  GdiSpoolHooks hooks = GdiGetSpoolHooks();
  if (!hooks.write || (!pBuf && cbBuf)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD written = 0;
  BOOL ok = hooks.write(hPrinter, pBuf, cbBuf, &written);
  if (pcWritten) *pcWritten = written;
  return ok;
}

// Builds one calloc block of header, runs and handles, the runs pointing into the handle array, so
// a single EngFreeMem releases it all. A glyph handle is the byte in the code page, not its
// Unicode value.
extern "C" FD_GLYPHSET* EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars) {
  trace("EngComputeGlyphSet " + std::to_string(nCodePage) + " " + std::to_string(nFirstChar) +
        " " + std::to_string(cChars));
  if (cChars <= 0 || cChars > 256 || nFirstChar < 0 || nFirstChar + cChars > 256) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::pair<char16_t, HGLYPH>> map;
  for (int i = 0; i < cChars; ++i)
    map.emplace_back(cp_to_unicode(nCodePage, nFirstChar + i), HGLYPH(nFirstChar + i));
  // Runs need ascending characters, and the 0x80 row can break byte order. Bytes 0x90 to 0x93
  // become 0x0090, 0x2018, 0x2019 and 0x201C, which makes the runs (0,1), (1,2) and (3,1).
  std::sort(map.begin(), map.end());
  map.erase(std::unique(map.begin(), map.end(),
                        [](auto& a, auto& b) { return a.first == b.first; }),
            map.end());
  std::vector<std::pair<size_t, size_t>> runs;  // first index, count
  for (size_t i = 0; i < map.size(); ++i) {
    if (!runs.empty() && map[i].first == map[i - 1].first + 1)
      runs.back().second++;
    else
      runs.emplace_back(i, 1);
  }
  size_t head = offsetof(FD_GLYPHSET, awcrun) + runs.size() * sizeof(WCRUN);
  size_t size = head + map.size() * sizeof(HGLYPH);
  auto* gs = static_cast<FD_GLYPHSET*>(std::calloc(1, size));
  if (!gs) return nullptr;
  gs->cjThis = ULONG(size);
  gs->cGlyphsSupported = ULONG(map.size());
  gs->cRuns = ULONG(runs.size());
  auto* handles = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(gs) + head);
  for (size_t r = 0; r < runs.size(); ++r) {
    WCRUN& run = gs->awcrun[r];
    run.wcLow = map[runs[r].first].first;
    run.cGlyphs = USHORT(runs[r].second);
    run.phg = handles + runs[r].first;
  }
  for (size_t i = 0; i < map.size(); ++i) handles[i] = map[i].second;
  return gs;
}

extern "C" void EngFreeMem(PVOID pv) {
  trace("EngFreeMem");
  std::free(pv);
}

// A module's typed resources live in the ".res" file beside it, one per
// line: "type:name<TAB>hex bytes". Other lines (the strings) are skipped.
extern "C" PVOID EngFindResource(HANDLE h, int iName, int iType, ULONG* pulSize) {
  trace("EngFindResource " + std::to_string(iType) + ":" + std::to_string(iName));
  if (pulSize) *pulSize = 0;
  char buf[4096];
  DWORD n = h ? GetModuleFileNameA(static_cast<HMODULE>(h), buf, sizeof buf) : 0;
  if (!n || n >= sizeof buf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string path(buf, n);
  size_t dot = path.find_last_of('.');
  size_t slash = path.find_last_of('/');
  // A dot counts as an extension only after the last slash: "/a.b/drv.so" and "/a.b/drv" both lead
  // to "/a.b/drv.res".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  path += ".res";
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_resources.find(path);
  // Each path is parsed once. A missing file leaves an empty table that is cached as well, so a
  // file added later goes unseen.
  if (it == g_resources.end()) {
    std::map<std::pair<int, int>, std::vector<BYTE>> table;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      size_t tab = line.find('\t');
      size_t colon = line.find(':');
      if (tab == std::string::npos || colon == std::string::npos || colon > tab) continue;
      char* end = nullptr;
      std::string ts = line.substr(0, colon), ns = line.substr(colon + 1, tab - colon - 1);
      long type = std::strtol(ts.c_str(), &end, 10);
      if (ts.empty() || *end) continue;
      long name = std::strtol(ns.c_str(), &end, 10);
      if (ns.empty() || *end) continue;
      std::vector<BYTE> bytes;
      bool good = true;
      // Holds the first digit of a pair, or -1 between pairs: "4A 6f" gives 4, then 4 << 4 | 10 =
      // 0x4A, then 0x6F.
      int nib = -1;
      for (size_t i = tab + 1; i < line.size() && good; ++i) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') continue;
        int v = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (v < 0) {
          good = false;
        } else if (nib < 0) {
          nib = v;
        } else {
          bytes.push_back(BYTE(nib << 4 | v));
          nib = -1;
        }
      }
      // A bad digit or an odd number of digits drops the whole line; a repeated type and name
      // keeps the later one.
      if (good && nib < 0) table[{int(type), int(name)}] = std::move(bytes);
    }
    it = g_resources.emplace(path, std::move(table)).first;
  }
  auto r = it->second.find({iType, iName});
  if (r == it->second.end()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  if (pulSize) *pulSize = ULONG(r->second.size());
  // The bytes stay owned by g_resources, whose entries nothing here removes, so the caller must
  // not free them.
  return r->second.data();
}
