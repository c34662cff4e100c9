// The eighteen functions the discovery plug-in binds by name. Each forwards
// to the one engine, which lives from load to unload; nothing leaves by an
// exception.
#include <vector>

#include "engine/printer_counting.h"
#include "engine/target_printer.h"
#include "engine/test_pages.h"
#include "platform/export.h"

using setupcore::CPrinterCounter;
using setupcore::CTargetPrinter;
using setupcore::CTestPages;

namespace {

// A plain object of this file: unloading the library destroys it, and the
// next load starts afresh.
CTargetPrinter g_engine;

// Results of the Parts not built yet: nothing was installed or created.
constexpr LONG kDriverNotInstalled = static_cast<LONG>(0x88000000u);
// The guard answers with these two values as well when a call throws. The top bit is set in both,
// so as a 32-bit LONG they are negative.
constexpr LONG kPrinterNotCreated = static_cast<LONG>(0x80000200u);

// Returns the body's value, or `failure` when anything at all is thrown, so that no exception
// crosses the library's edge. R is deduced from `failure` alone: its type fixes the result type,
// and the body's value is converted to it.
template <typename F, typename R>
R guarded(R failure, F&& body) {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

}  // namespace

// The vectors cross the library's edge as C++ objects, so the caller must be built with the same
// std::vector layout and share its allocator.
PEL_EXPORT BOOL InitializePrinterInfo(std::vector<PhysicalPrinterInfo>& physical,
                                      std::vector<LogicalPrinterInfo>& logical, LPCWSTR driverIniPath, int mode) {
  return guarded(FALSE, [&] { return g_engine.InitializePrinterInfo(physical, logical, driverIniPath, mode); });
}

// Takes the same two lists as plain pointers and counts, for callers that cannot share a
// std::vector. They go to the engine as they came.
PEL_EXPORT BOOL InitializePrinterInfoWithArray(const PhysicalPrinterInfo* physical, int physicalCount,
                                               const LogicalPrinterInfo* logical, int logicalCount,
                                               LPCWSTR driverIniPath, int mode) {
  return guarded(FALSE, [&] {
    return g_engine.InitializePrinterInfoWithArray(physical, physicalCount, logical, logicalCount, driverIniPath,
                                                   mode);
  });
}

PEL_EXPORT int SetSetupMode(int mode) { return g_engine.SetSetupMode(mode); }

PEL_EXPORT int SetDefaultDuplexMode(int mode) { return g_engine.SetDefaultDuplexMode(mode); }

// An exception reads as 0 here, not as a negative number.
PEL_EXPORT int GetInstallNumber(int tolerant) {
  return guarded(0, [&] { return g_engine.GetInstallNumber(tolerant); });
}

PEL_EXPORT LONG InstallPrinterDriver() {
  return guarded(kDriverNotInstalled, [&] { return g_engine.InstallPrinterDriver(); });
}

// `out` comes without a size: the caller must bring a buffer as large as the engine fills.
PEL_EXPORT BOOL GetCreatePrinterName(int n, WCHAR* out) {
  return guarded(FALSE, [&] { return g_engine.GetCreatePrinterName(n, out); });
}

PEL_EXPORT LONG CreatePrinter(int n, int ownPort) {
  return guarded(kPrinterNotCreated, [&] { return g_engine.CreatePrinter(n, ownPort); });
}

// TRUE when every test page reached its printer; callers that take no
// result lose nothing.
PEL_EXPORT BOOL PrintTestPage(std::vector<LogicalPrinterInfo>& list) {
  // The CTestPages object lives for this call only and holds just a reference; what has to last
  // between calls is in g_engine.
  return guarded(FALSE, [&] { return CTestPages(g_engine).PrintTestPage(list); });
}

PEL_EXPORT BOOL PrintTestPageWithArray(const LogicalPrinterInfo* array, int count) {
  return guarded(FALSE, [&] {
    std::vector<LogicalPrinterInfo> list;
    // A null array or a count of 0 or less leaves the list empty, and PrintTestPage takes an empty
    // list as the engine's whole work list, not as nothing to print.
    if (array && count > 0) list.assign(array, array + count);
    return CTestPages(g_engine).PrintTestPage(list);
  });
}

PEL_EXPORT BOOL FreeINFFile() {
  return guarded(FALSE, [&] { return g_engine.FreeINFFile(); });
}

// The text pointers are passed on as they came, null included; the fax functions below put an
// empty text in place of null.
PEL_EXPORT BOOL CopyDriverFile(LPCWSTR driverIniPath, DWORD mask, LPCWSTR model) {
  return guarded(FALSE, [&] { return g_engine.CopyDriverFile(driverIniPath, mask, model); });
}

PEL_EXPORT BOOL CopyDriverFile_PnP(LPCWSTR driverIniPath, BOOL tolerant, BOOL allIniFiles) {
  return guarded(FALSE, [&] { return g_engine.CopyDriverFile_PnP(driverIniPath, tolerant, allIniFiles); });
}

// An exception gives -1, which cannot be mistaken for a count of no printers.
PEL_EXPORT int GetExistPrinterNumber(LPCWSTR driverIniPath, LPCWSTR key, BOOL tolerant, int everyModel) {
  return guarded(-1, [&] { return CPrinterCounter(g_engine).GetExistPrinterNumber(driverIniPath, key, tolerant, everyModel); });
}

// Here an exception gives 0, unlike the two printer counts, which give -1.
PEL_EXPORT int GetExistScannerNumber(LPCWSTR driverIniPath, LPCWSTR key) {
  return guarded(0, [&] { return CPrinterCounter(g_engine).GetExistScannerNumber(driverIniPath, key); });
}

PEL_EXPORT int GetPrinterNumber(LPCWSTR driverIniPath, LPCWSTR key, BOOL tolerant) {
  return guarded(-1, [&] { return CPrinterCounter(g_engine).GetPrinterNumber(driverIniPath, key, tolerant); });
}

PEL_EXPORT BOOL ExecuteFaxSetupTool(LPCWSTR folder, LPCWSTR option) {
  return guarded(FALSE, [&] {
    // A std::u16string must not be built from a null pointer, so null becomes an empty text first.
    return CTestPages(g_engine).ExecuteFaxSetupTool(folder ? folder : u"", option ? option : u"");
  });
}

PEL_EXPORT BOOL SendFaxParams(LPCWSTR text) {
  // The method returns nothing, so the comma supplies the result: TRUE says that nothing was
  // thrown, not that a job reached a printer.
  return guarded(FALSE, [&] { return CTestPages(g_engine).SendFaxParams(text ? text : u""), TRUE; });
}
