// Printer administration over the store: SetPrinterW level 2 and each user's
// default printer.
#pragma once
#include <string>

#include "platform/printadmin.h"

namespace pel::spool {

class PrinterAdmin {
 public:
  // Level 2's share name, port, driver, comment, location and attributes;
  // a null field keeps what the printer has. 0 or an error code.
  static DWORD set_level2(const std::string& printer, const PRINTER_INFO_2W& info);
  // The calling user's default printer when it is still there; empty otherwise.
  static std::string default_printer();
};

}  // namespace pel::spool
