// Callers bind the spooler's functions by name from "WinSpool.drv": the
// platform's loader answers with this library's own functions.
#include <gtest/gtest.h>

#include "platform/icm.h"
#include "platform/setupapi.h"
#include "platform/winerror.h"
#include "platform/winmodule.h"
#include "platform/winspool.h"

namespace {

TEST(WinSpoolModule, BoundByNameGivesTheSpoolersFunctions) {
  struct Case {
    const char* name;
    const char* function;
    FARPROC expected;
  } cases[] = {
      {"WinSpool.drv", "OpenPrinterW", reinterpret_cast<FARPROC>(&OpenPrinterW)},
      {"winspool", "EnumPrintersW", reinterpret_cast<FARPROC>(&EnumPrintersW)},
      {"WINSPOOL.DRV.dll", "ClosePrinter", reinterpret_cast<FARPROC>(&ClosePrinter)},
      // Colour management holds only colour functions.
      {"MSCMS.DLL", "GetColorDirectoryW", reinterpret_cast<FARPROC>(&GetColorDirectoryW)},
      {"mscms", "AssociateColorProfileWithDeviceW", reinterpret_cast<FARPROC>(&AssociateColorProfileWithDeviceW)},
      {"MSCMS.DLL", "OpenPrinterW", nullptr},
      {"winspool.drv", "GetColorDirectoryW", nullptr},
      {"winspool.drv", "malloc", nullptr},
      {"winspool.drv", "_ZdlPv", nullptr},
      // The spooler's own library gives the same functions as WinSpool.drv.
      {"SPOOLSS.DLL", "OpenPrinterW", reinterpret_cast<FARPROC>(&OpenPrinterW)},
      {"spoolss", "EnumPrintersW", reinterpret_cast<FARPROC>(&EnumPrintersW)},
      {"SPOOLSS.DLL", "GetColorDirectoryW", nullptr},
      // SETUPAPI answers the platform's INF and driver-store calls.
      {"SETUPAPI.DLL", "SetupCopyOEMInfW", reinterpret_cast<FARPROC>(&SetupCopyOEMInfW)},
      {"setupapi", "SetupOpenInfFileW", reinterpret_cast<FARPROC>(&SetupOpenInfFileW)},
      {"SETUPAPI.DLL", "OpenPrinterW", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.function);
    HMODULE m = LoadLibraryA(c.name);
    ASSERT_NE(m, nullptr) << pel_module_error_text();
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(m, c.function), c.expected);
    if (!c.expected) {
      EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    }
    EXPECT_TRUE(FreeLibrary(m));
  }
}

}  // namespace
