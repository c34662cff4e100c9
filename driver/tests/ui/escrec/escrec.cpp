// A rendering module for tests that is the real one with a recorder in
// front: it loads pelrender.so from its own folder, passes every call on,
// and appends to $PEL_ESCREC_TRACE each driver escape it receives (code,
// input bytes, result and the output of the layout and count escapes), the
// device mode each device record is enabled on (its driver-extra size and
// margin tail), the document's page calls and the texts drawn.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/winddi.h"
#include "platform/winmodule.h"

namespace {

// Sits between a caller and the real module. DrvEnableDriver fetches the real function table,
// keeps its pointers in g_next by function index, and hands out g_table, a copy with six entries
// pointing at the wrappers here. The wrappers log and then forward through Next, except Escape,
// which forwards first because its line includes the result. The wrappers rely on g_next, which is
// filled before the caller receives their addresses.
HMODULE g_real = nullptr;
DRVFN g_table[INDEX_LAST + 1];
PFN g_next[INDEX_LAST + 1];
std::mutex g_mutex;
std::string g_lastText;

// The file is opened for appending and closed again for each line, so a line has left this
// process's buffers before the driver call continues. With the variable unset or empty nothing is
// written and calls are still forwarded.
void Log(const std::string& line) {
  const char* path = getenv("PEL_ESCREC_TRACE");
  if (!path || !*path) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (FILE* f = fopen(path, "a")) {
    fprintf(f, "%s\n", line.c_str());
    fclose(f);
  }
}

// Two digits a byte, high half first: 0x1f becomes "1f". A null pointer gives an empty string
// whatever n says.
std::string Hex(const void* data, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; p && i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

template <class F>
F Next(ULONG index) {
  return reinterpret_cast<F>(g_next[index]);
}

DHPDEV EnablePdev(DEVMODEW* pdm, WCHAR* log, ULONG cPat, HSURF* pats, ULONG cjCaps, ULONG* caps, ULONG cjInfo,
                  DEVINFO* info, HDEV hdev, WCHAR* name, HANDLE driver) {
  if (pdm) {
    std::string line = "pdev extra=" + std::to_string(pdm->dmDriverExtra);
    constexpr unsigned kOwnExtra = 2712;
    // The ten bytes are read only when the declared extra size reaches 2722 (2712 + 10), so a
    // shorter record is logged without a tail.
    if (pdm->dmDriverExtra >= kOwnExtra + 10)
      line += " tail=" + Hex(reinterpret_cast<const BYTE*>(pdm) + pdm->dmSize + kOwnExtra, 10);
    Log(line);
  }
  return Next<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV)(pdm, log, cPat, pats, cjCaps, caps, cjInfo, info, hdev, name,
                                                      driver);
}

ULONG Escape(SURFOBJ* so, ULONG esc, ULONG cjIn, PVOID in, ULONG cjOut, PVOID out) {
  // The real call comes first, since the line reports its result and what it left in the output
  // buffer.
  const ULONG rc = Next<PFN_DrvEscape>(INDEX_DrvEscape)(so, esc, cjIn, in, cjOut, out);
  char code[16];
  snprintf(code, sizeof code, "0x%04lx", static_cast<unsigned long>(esc));
  // 1024 input bytes are still dumped in full; 1025 appear as "#1025". The result is printed as
  // signed, so 0xffffffff reads -1.
  std::string line = std::string("esc ") + code + " in=" + (cjIn <= 1024 ? Hex(in, cjIn) : "#" + std::to_string(cjIn));
  line += " rc=" + std::to_string(static_cast<LONG>(rc));
  if (out && cjOut <= 64) line += " out=" + Hex(out, cjOut);
  Log(line);
  return rc;
}

// Once per band the text reaches: the recorder keeps each text once in a row.
BOOL TextOut(SURFOBJ* so, STROBJ* str, FONTOBJ* fo, CLIPOBJ* clip, RECTL* extra, RECTL* opaque, BRUSHOBJ* fore,
             BRUSHOBJ* back, POINTL* org, ULONG mix) {
  if (str && str->pwszOrg) {
    std::string text = "text ";
    for (const WCHAR* c = str->pwszOrg; *c; ++c) text += *c < 0x80 ? static_cast<char>(*c) : '?';
    // Only the directly preceding text is compared: A, A, B, A logs A, B, A. StartPage clears it,
    // so a text repeated on the next page is logged again.
    if (text != g_lastText) Log(text);
    g_lastText = text;
  }
  return Next<PFN_DrvTextOut>(INDEX_DrvTextOut)(so, str, fo, clip, extra, opaque, fore, back, org, mix);
}

BOOL StartPage(SURFOBJ* so) {
  g_lastText.clear();
  Log("startpage");
  return Next<PFN_DrvStartPage>(INDEX_DrvStartPage)(so);
}

BOOL SendPage(SURFOBJ* so) {
  Log("sendpage");
  return Next<PFN_DrvSendPage>(INDEX_DrvSendPage)(so);
}

BOOL EndDoc(SURFOBJ* so, FLONG fl) {
  Log("enddoc");
  return Next<PFN_DrvEndDoc>(INDEX_DrvEndDoc)(so, fl);
}

std::string OwnFolder() {
  Dl_info info{};
  // The address of Log lies in this module, so dladdr names this module's file and not the host
  // program's.
  if (!dladdr(reinterpret_cast<void*>(&Log), &info) || !info.dli_fname) return ".";
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL DrvEnableDriver(ULONG version, ULONG cj, DRVENABLEDATA* ded) {
  if (!ded) return FALSE;
  if (!g_real) g_real = LoadLibraryA((OwnFolder() + "/pelrender.so").c_str());
  auto enable = g_real ? reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(g_real, "DrvEnableDriver")) : nullptr;
  DRVENABLEDATA real{};
  // A table longer than g_table is refused, as the copy below would overrun it.
  if (!enable || !enable(version, sizeof real, &real) || !real.pdrvfn || real.c > INDEX_LAST + 1) return FALSE;
  const struct {
    ULONG index;
    PFN own;
  } hooks[] = {{INDEX_DrvEnablePDEV, reinterpret_cast<PFN>(&EnablePdev)},
               {INDEX_DrvEscape, reinterpret_cast<PFN>(&Escape)},
               {INDEX_DrvStartPage, reinterpret_cast<PFN>(&StartPage)},
               {INDEX_DrvTextOut, reinterpret_cast<PFN>(&TextOut)},
               {INDEX_DrvSendPage, reinterpret_cast<PFN>(&SendPage)},
               {INDEX_DrvEndDoc, reinterpret_cast<PFN>(&EndDoc)}};
  for (ULONG i = 0; i < real.c; ++i) {
    g_table[i] = real.pdrvfn[i];
    // The position in the table need not equal iFunc. An entry whose iFunc has no slot in g_next
    // stays in the copy unhooked.
    if (g_table[i].iFunc > INDEX_LAST) continue;
    g_next[g_table[i].iFunc] = g_table[i].pfn;
    for (const auto& h : hooks)
      if (h.index == g_table[i].iFunc) g_table[i].pfn = h.own;
  }
  ded->iDriverVersion = real.iDriverVersion;
  ded->c = real.c;
  ded->pdrvfn = g_table;
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) void DrvDisableDriver() {
  if (!g_real) return;
  // The real module's own shutdown must run while its code is still loaded. Clearing the handle
  // makes a second call do nothing and lets a later enable load the module again.
  if (auto disable = reinterpret_cast<PFN_DrvDisableDriver>(GetProcAddress(g_real, "DrvDisableDriver"))) disable();
  FreeLibrary(g_real);
  g_real = nullptr;
}
