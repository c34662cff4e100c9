// After printers are made: a test page on each, and the fax printers handed
// to the fax setup tool or sent the date information job.
#pragma once
#include <string>
#include <vector>

#include "engine/target_printer.h"

namespace setupcore {

class CTestPages {
 public:
  explicit CTestPages(CTargetPrinter& engine);

  // Each non-fax printer of the list (empty: the printer work list) that
  // exists gets a test page through the printer user-interface program.
  // FALSE when a page did not reach its printer (the program could not
  // start or said so by its exit status); every printer is still tried.
  BOOL PrintTestPage(const std::vector<LogicalPrinterInfo>& list);
  // Writes "FOLDER/pelfaxsetup.ini" and runs "FOLDER/pelfaxsetup" with the one
  // argument "/l:" + option, waiting for it; TRUE when it ran.
  BOOL ExecuteFaxSetupTool(const std::u16string& folder, const std::u16string& option);
  void SendFaxParams(const std::u16string& text);

  // The printers of the work list the fax steps address: PCL ones that exist.
  std::vector<std::u16string> FaxPrinters() const;

 private:
  CTargetPrinter& engine_;
};

}  // namespace setupcore
