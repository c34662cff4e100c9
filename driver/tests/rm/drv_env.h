// A fixture printer whose driver folder holds the rendering module's string
// table and the settings access library, for enabling device records both
// in this program and through the printing-system stand-in.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Enable.h"
#include "TzDmItem.h"
#include "TzPrinterData.h"
#include "TzRegdat.h"
#include "ddd_env.h"
#include "platform/winerror.h"
#include "rm_env.h"

// Sets device-mode (settings) or printer-data (pd) item id to value, typed
// as the item table presents it.
inline void SetDrvItem(void* settings, void* pd, WORD id, uint64_t value) {
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  ASSERT_EQ(TzDM_FindItem(id, &row, &kind), 0) << id;
  ASSERT_EQ(CdmDdm_SetItemTyped(settings, pd, id, row->presented ? row->presented : row->type, value), 0) << id;
}

class DrvPrinter {
 public:
  // `edit` may change the model's description first (see DddFixture).
  explicit DrvPrinter(const std::string& name = "Enable printer",
                      const std::function<void(const std::string&)>& edit = {})
      : data_("7905", edit) {
    if (!data_.ok()) return;
    const std::string dir = data_.dir();
    std::ofstream(dir + "/pelrender.res") << "32766\tpeldma64.dll\n32767\tpelres.dll\n";
    ok_ = symlink(PEL_DMA_MODULE, (dir + "/peldma64.so").c_str()) == 0 &&
          symlink(PEL_RENDER_MODULE, (dir + "/pelrender.so").c_str()) == 0;
    printer_ = std::make_unique<FixturePrinter>(data_, "PW7905.DDD", name);
    ok_ = ok_ && printer_->ok();
    // The TIFF libraries the module makes its pages with, beside it in the
    // installed driver folder as an installation puts them (and in the
    // fixture's, which this program's module names its own): a job without
    // them cannot end whole. Linked in after the installation, which would
    // copy their half a gigabyte of the sanitizer build for every test.
    const std::string installed = pel::SpoolStore::driver_directory("Windows x64") + "/3/PEL " + name;
    for (const std::string& folder : {installed, dir})
      for (const char* lib : {"peltifffile.so", "peltiffedit.so", "pelmultitiff.so", "pelmono.so"})
        ok_ = ok_ && symlink((std::string(PEL_TIFFAPI_DIR) + "/" + lib).c_str(), (folder + "/" + lib).c_str()) == 0;
    name_ = data_.wide(name);
    module_ = LoadLibraryExW(data_.wide(dir + "/pelrender.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ok_ = ok_ && module_ != nullptr;
    Enable_SetModuleHandle(module_);
    DRVENABLEDATA ded{};
    ok_ = ok_ && DrvEnableDriver(0x20000, sizeof ded, &ded);
  }
  ~DrvPrinter() {
    DrvDisableDriver();
    Enable_SetModuleHandle(nullptr);
    if (module_) FreeLibrary(module_);
  }
  bool ok() const { return ok_; }
  HANDLE handle() const { return printer_->handle(); }
  const std::u16string& name() const { return name_; }
  const DddFixture& data() const { return data_; }

  // The printer's default device mode with the driver part (2932 bytes).
  std::vector<BYTE> defaultDevmode() const {
    std::vector<BYTE> dm(TZ_DEVMODE_BYTES + 16);
    CDDDFINFO* data = CdddFInf_OpenForPrinter(handle());
    DWORD size = TZ_DEVMODE_BYTES;
    BOOL converted = FALSE;
    PRINTER_INFO_2W* info = data ? MakeEnv_GetPrinterDefaultDevmode(handle(), data, dm.data(), &size, &converted)
                                 : nullptr;
    if (info) tzRegdat_FreeBuffer(info);
    if (data) CdddFInf_Close(data);
    dm.resize(info ? TZ_DEVMODE_BYTES : 0);
    return dm;
  }

  // The default device mode as the user interface leaves it for a job: one
  // side, one page a sheet, portrait (the fixture's own leaves them 0,
  // which the job control refuses).
  std::vector<BYTE> jobDevmode() const {
    std::vector<BYTE> dm = defaultDevmode();
    if (dm.empty()) return dm;
    for (const auto& [id, value] : {std::pair<WORD, uint64_t>{7, 1}, {16, 1}, {295, 1}, {263, 1000}, {480, 1000}})
      SetDrvItem(dm.data(), nullptr, id, value);
    reinterpret_cast<DEVMODEW*>(dm.data())->dmFields |= DM_ORIENTATION | DM_DUPLEX;
    return dm;
  }

 private:
  RmEnv env_;
  DddFixture data_;
  std::unique_ptr<FixturePrinter> printer_;
  std::u16string name_;
  HMODULE module_ = nullptr;
  bool ok_ = false;
};

// One device record enabled in this program; a dummy engine device handle.
struct Enabled {
  GDIINFO gdi{};
  DEVINFO dev{};
  PDEV* pdev = nullptr;
  Enabled(const DrvPrinter& p, std::vector<BYTE>& dm, ULONG capsSize = sizeof(GDIINFO)) {
    static int engineDevice;
    std::vector<BYTE> caps(capsSize + 16, 0xEE);
    HSURF patterns[6];
    for (HSURF& s : patterns) s = reinterpret_cast<HSURF>(1);
    pdev = reinterpret_cast<PDEV*>(DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(dm.data()), nullptr, 6, patterns, capsSize,
                                                 reinterpret_cast<ULONG*>(caps.data()), sizeof dev, &dev,
                                                 reinterpret_cast<HDEV>(&engineDevice),
                                                 const_cast<WCHAR*>(p.name().c_str()), p.handle()));
    std::memcpy(&gdi, caps.data(), std::min<size_t>(capsSize, sizeof gdi));
    capsTail.assign(caps.begin() + std::min<size_t>(capsSize, sizeof gdi), caps.end());
    for (HSURF s : patterns) patternsCleared = patternsCleared && s == nullptr;
  }
  ~Enabled() {
    if (pdev) DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
  std::vector<BYTE> capsTail;
  bool patternsCleared = true;
};
