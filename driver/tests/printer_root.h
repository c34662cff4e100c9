// A temporary root with one driver and one printer in the spooler stand-in.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/spool_store.h"
#include "platform/winspool.h"
#include "test_env.h"

// Registers one driver, built from three placeholder files, and one printer in the spool store
// under a temporary root. Check ok() before using printer(), which opens the constructor's printer
// on first use and keeps the handle for the destructor to close.
class PrinterRoot : public TestRoot {
 public:
  explicit PrinterRoot(const char* printer = "Plotter A") : name_(printer) {
    const std::string src = root() + "/../driver-src";
    std::filesystem::create_directories(src);
    for (const char* f : {"pelrender.dll", "pelui.dll", "model.ddd"}) std::ofstream(src + "/" + f) << f;
    pel::SpoolDriver d;
    d.name = "PEL Wide";
    d.driver_path = "pelrender.dll";
    d.data_file = "model.ddd";
    d.config_file = "pelui.dll";
    std::string error;
    ok_ = pel::SpoolStore::add_driver(d, src, &error);
    // The printer is added only if the driver was, since its record refers to the driver by name.
    ok_ = ok_ && AddPrinter(printer);
  }
  ~PrinterRoot() {
    if (handle_) ClosePrinter(handle_);
  }
  bool AddPrinter(const std::string& name) {
    pel::SpoolPrinter p;
    p.name = name;
    p.driver = "PEL Wide";
    p.port = "FILE:";
    std::string error;
    return pel::SpoolStore::add_printer(p, &error);
  }
  bool ok() const { return ok_; }
  // The printer, opened once for the test.
  HANDLE printer() {
    if (!handle_) {
      // Widens char by char without decoding UTF-8, so the printer's name has to be ASCII.
      std::u16string wide(name_.begin(), name_.end());
      if (!OpenPrinterW(wide.c_str(), &handle_, nullptr)) handle_ = nullptr;
    }
    return handle_;
  }

 private:
  std::string name_;
  bool ok_ = false;
  HANDLE handle_ = nullptr;
};
