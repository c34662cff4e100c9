// The printer-list object. So far only the driver model data it owns and the
// object identifiers of the supported printers that searches check hits
// against.
#pragma once
#include <string>
#include <vector>

#include "config/printer_info.h"
#include "platform/wintypes.h"

namespace probe {

class CTraceLog;

class CPrinter {
 public:
  // `hostProgram`: the host's path (empty: the running program).
  explicit CPrinter(std::u16string hostProgram = {});

  void SetTraceLog(CTraceLog* log);
  // The libraries the plug-in loads lie in the host's "ComDLL\SubDLL\".
  BOOL SetHelperFolder();
  // Reads the driver model file and rebuilds the supported identifiers:
  // per model in map order OID_PRINTER, then OID_PRINTER_2 and _3 when set.
  // `strip`: characters taken off the front of each display name.
  BOOL LoadModelFile(const std::u16string& path, const std::u16string& strip);

  const CPrinterInfo& Info() const { return info_; }
  const std::vector<std::u16string>& SupportedObjectIds() const { return supportedObjectIds_; }
  const std::u16string& HelperFolder() const { return helperFolder_; }

 private:
  std::u16string hostProgram_;
  std::u16string helperFolder_;
  CPrinterInfo info_;
  std::vector<std::u16string> supportedObjectIds_;
};

}  // namespace probe
