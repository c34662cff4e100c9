// A recording installer core library for the plug-in's binding and flows:
// every call is a line of $PEL_FAKE_CORE_LOG, results come from the control
// file $PEL_FAKE_CORE_CONTROL ("NAME=VALUE" lines, read at each call:
// InstallPrinterDriver, CreatePrinter.N, CopyDriverFile, GetExistPrinterNumber,
// GetExistScannerNumber; decimal or 0x hexadecimal). Like the real library
// it keeps every record handed to it until it is unloaded: GetInstallNumber
// counts the selected logical records of all calls since the load. Built a
// second time without the array forms (PEL_FAKE_CORE_PLAIN).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/wintypes.h"
#include "printer_records.h"

namespace {

std::vector<PhysicalPrinterInfo> g_physical;
std::vector<LogicalPrinterInfo> g_logical;
std::vector<size_t> g_toCreate;

std::string narrow(const char16_t* w) {
  std::string out;
  for (; w && *w; ++w) out += *w < 0x80 ? static_cast<char>(*w) : '?';
  return out;
}

void log(const std::string& line) {
  const char* path = std::getenv("PEL_FAKE_CORE_LOG");
  if (!path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

long control(const std::string& name, long fallback) {
  const char* path = std::getenv("PEL_FAKE_CORE_CONTROL");
  if (!path) return fallback;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, name.size() + 1, name + "=") == 0)
      return static_cast<long>(static_cast<int32_t>(std::strtoll(line.c_str() + name.size() + 1, nullptr, 0)));
  return fallback;
}

struct LoadMark {
  LoadMark() { log("load"); }
  ~LoadMark() { log("unload"); }
} g_mark;

BOOL take(const PhysicalPrinterInfo* p, int pc, const LogicalPrinterInfo* l, int lc, LPCWSTR ini, int mode,
          const char* form) {
  std::string line = std::string(form) + " physical=" + std::to_string(pc) + " logical=" + std::to_string(lc) +
                     " ini=" + narrow(ini) + " mode=" + std::to_string(mode);
  for (int i = 0; i < pc; ++i)
    line += " [" + narrow(p[i].szPortName) + " reserved=" + std::to_string(p[i].dwReserved) +
            " valid=" + std::to_string(p[i].bValid) + "]";
  for (int i = 0; i < lc; ++i)
    line += " {" + narrow(l[i].szPrinterName) + " type=" + std::to_string(l[i].dwDriverType) +
            " selected=" + std::to_string(l[i].bSelected) + " default=" + std::to_string(l[i].bDefault) +
            " share=" + narrow(l[i].szShareName) + "}";
  log(line);
  g_physical.insert(g_physical.end(), p, p + pc);
  g_logical.insert(g_logical.end(), l, l + lc);
  return TRUE;
}

}  // namespace

#ifndef PEL_FAKE_CORE_PLAIN
PEL_EXPORT BOOL InitializePrinterInfoWithArray(const PhysicalPrinterInfo* p, int pc, const LogicalPrinterInfo* l,
                                               int lc, LPCWSTR ini, int mode) {
  return take(p, pc, l, lc, ini, mode, "InitializePrinterInfoWithArray");
}
PEL_EXPORT BOOL PrintTestPageWithArray(const LogicalPrinterInfo* l, int count) {
  std::string line = "PrintTestPageWithArray count=" + std::to_string(count);
  for (int i = 0; i < count; ++i) line += " " + narrow(l[i].szPrinterName);
  log(line);
  // A page that did not reach its printer, when the test asks for one.
  return std::getenv("PEL_FAKE_CORE_TESTPAGE_FAILS") ? FALSE : TRUE;
}
#endif

PEL_EXPORT BOOL InitializePrinterInfo(std::vector<PhysicalPrinterInfo>& p, std::vector<LogicalPrinterInfo>& l,
                                      LPCWSTR ini, int mode) {
  return take(p.data(), static_cast<int>(p.size()), l.data(), static_cast<int>(l.size()), ini, mode,
              "InitializePrinterInfo");
}

PEL_EXPORT BOOL PrintTestPage(std::vector<LogicalPrinterInfo>& l) {
  log("PrintTestPage count=" + std::to_string(l.size()));
  return TRUE;
}

PEL_EXPORT int GetInstallNumber(int value) {
  g_toCreate.clear();
  for (size_t i = 0; i < g_logical.size(); ++i)
    if (g_logical[i].bSelected) g_toCreate.push_back(i);
  log("GetInstallNumber " + std::to_string(value) + " -> " + std::to_string(g_toCreate.size()));
  return static_cast<int>(g_toCreate.size());
}

PEL_EXPORT BOOL CopyDriverFile(LPCWSTR ini, DWORD types, LPCWSTR model) {
  log("CopyDriverFile ini=" + narrow(ini) + " types=" + std::to_string(types) + " model=" + narrow(model));
  return static_cast<BOOL>(control("CopyDriverFile", 1));
}

PEL_EXPORT LONG InstallPrinterDriver() {
  const long r = control("InstallPrinterDriver", 0);
  log("InstallPrinterDriver -> " + std::to_string(r));
  return static_cast<LONG>(r);
}

PEL_EXPORT BOOL GetCreatePrinterName(int n, WCHAR* out) {
  if (n < 0 || static_cast<size_t>(n) >= g_toCreate.size()) return FALSE;
  std::memcpy(out, g_logical[g_toCreate[n]].szPrinterName, sizeof g_logical[0].szPrinterName);
  return TRUE;
}

PEL_EXPORT LONG CreatePrinter(int n, int value) {
  const long r = control("CreatePrinter." + std::to_string(n), 0);
  std::string name = n >= 0 && static_cast<size_t>(n) < g_toCreate.size()
                         ? narrow(g_logical[g_toCreate[n]].szPrinterName) : "?";
  log("CreatePrinter " + std::to_string(n) + " " + std::to_string(value) + " " + name + " -> " + std::to_string(r));
  return static_cast<LONG>(r);
}

PEL_EXPORT BOOL FreeINFFile() {
  log("FreeINFFile");
  return TRUE;
}

PEL_EXPORT int SetSetupMode(int v) {
  log("SetSetupMode " + std::to_string(v));
  return v;
}

PEL_EXPORT int SetDefaultDuplexMode(int v) {
  log("SetDefaultDuplexMode " + std::to_string(v));
  return v;
}

PEL_EXPORT int GetExistPrinterNumber(LPCWSTR ini, LPCWSTR pdl, BOOL a, int b) {
  log("GetExistPrinterNumber " + narrow(pdl) + " " + std::to_string(a) + " " + std::to_string(b) +
      (ini ? "" : " (no ini)"));
  return static_cast<int>(control("GetExistPrinterNumber." + narrow(pdl), 0));
}

PEL_EXPORT int GetExistScannerNumber(LPCWSTR ini, LPCWSTR pdl) {
  log("GetExistScannerNumber " + narrow(pdl) + (ini ? "" : " (no ini)"));
  return static_cast<int>(control("GetExistScannerNumber", 0));
}
