// The rendering module's device enabling fed arbitrary application device
// modes (sizes, dmDriverExtra, dmFields, the driver part) on the 7905
// fixture printer of a private machine root.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DrvEntries.h"
#include "Enable.h"
#include "TzPD.h"
#include "pel_fuzz_folder.h"
#include "platform/spool_store.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winspool.h"

namespace {

HANDLE g_printer = nullptr;

std::u16string Wide(const std::string& s) {
  std::u16string w;
  pel::utf8_to_utf16(s, w);
  return w;
}

// Runs before the run's folder goes: its exit handler came first.
void ClosePrinterAtExit() {
  if (g_printer) ClosePrinter(g_printer);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string files = pel_fuzz::folder() + "/files";
  atexit(ClosePrinterAtExit);
  std::filesystem::create_directories(files);
  std::filesystem::copy_file(PEL_FUZZ_DDD, files + "/PW7905.DDD");
  std::filesystem::copy_file(std::filesystem::path(PEL_FUZZ_DDD).parent_path() / "PW7905.SUB", files + "/PW7905.SUB");
  for (const std::filesystem::path& p : std::filesystem::directory_iterator(std::filesystem::path(PEL_FUZZ_DDD).parent_path()))
    if (p.extension() == ".res") std::filesystem::copy_file(p, files + "/" + p.filename().string());
  std::ofstream(files + "/pelrender.res") << "32766\tpeldma64.dll\n32767\tpelres.dll\n";
  for (const char* f : {"/pelrender.dll", "/pelui.dll"}) std::ofstream(files + f) << "x";
  if (symlink(PEL_FUZZ_DMA, (files + "/peldma64.so").c_str()) != 0) return 0;
  pel::SpoolDriver d;
  d.name = "PEL Fuzz";
  d.driver_path = "pelrender.dll";
  d.data_file = "PW7905.DDD";
  d.config_file = "pelui.dll";
  pel::SpoolPrinter p;
  p.name = "Fuzz printer";
  p.driver = d.name;
  p.port = "FILE:";
  std::string error;
  std::u16string name = Wide(p.name);
  if (!pel::SpoolStore::add_driver(d, files, &error) || !pel::SpoolStore::add_printer(p, &error) ||
      !OpenPrinterW(name.data(), &g_printer, nullptr))
    return 0;
  // The module's folder and string table are those of the printer's driver.
  std::vector<BYTE> buffer(4096);
  DWORD needed = 0;
  if (!GetPrinterDriverW(g_printer, nullptr, 2, buffer.data(), DWORD(buffer.size()), &needed)) return 0;
  const WCHAR* driverPath = reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())->pDriverPath;
  HMODULE strings = LoadLibraryExW(driverPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  TzPD_InitModulePaths(strings, driverPath);
  Enable_SetModuleHandle(strings);
  DRVENABLEDATA ded{};
  DrvEnableDriver(0x20000, sizeof ded, &ded);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_printer) return 0;
  // As long as the device mode says (the engine's copy), at least the
  // public part up to dmFields: a shorter input is that part cut, the rest
  // zero.
  std::vector<BYTE> dm(data, data + size);
  if (dm.size() < 72) dm.resize(72);
  const size_t have = dm.size();
  WORD dmSize = 0, dmExtra = 0;
  std::memcpy(&dmSize, dm.data() + 68, 2);
  std::memcpy(&dmExtra, dm.data() + 70, 2);
  dmSize = std::max<WORD>(dmSize, 72);
  if (dmSize > have) dmSize = static_cast<WORD>(have);
  if (static_cast<size_t>(dmSize) + dmExtra > have) dmExtra = static_cast<WORD>(have - dmSize);
  std::memcpy(dm.data() + 68, &dmSize, 2);
  std::memcpy(dm.data() + 70, &dmExtra, 2);
  dm.resize(static_cast<size_t>(dmSize) + dmExtra);
  dm.shrink_to_fit();
  GDIINFO gdi{};
  DEVINFO dev{};
  HSURF patterns[6] = {};
  static int engineDevice;
  DHPDEV pdev = DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(dm.data()), nullptr, 6, patterns, sizeof gdi,
                              reinterpret_cast<ULONG*>(&gdi), sizeof dev, &dev, reinterpret_cast<HDEV>(&engineDevice),
                              nullptr, g_printer);
  if (pdev) DrvDisablePDEV(pdev);
  return 0;
}
