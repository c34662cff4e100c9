// The printer objects of a new printer: a name and share name no other
// printer uses, the printer made on its driver and port, shared when asked,
// and the colour profile the driver INI file names for the model. A printer
// whose second write fails is deleted again, so a failure leaves none.
#pragma once
#include <cstdint>
#include <string>

#include "engine/model_tables.h"
#include "log/trace_log.h"
#include "platform/wintypes.h"
#include "printer_records.h"

namespace setupcore {

class CPrinterObjects {
 public:
  static constexpr LONG kPortNotListed = static_cast<LONG>(0x80040000u);
  static constexpr LONG kPrinterFailed = static_cast<LONG>(0x80020000u);
  static constexpr LONG kProfileKeyMissing = static_cast<LONG>(0x80000200u);
  static constexpr LONG kProfileFailed = static_cast<LONG>(0x80001000u);

  CPrinterObjects(int versionCode, int environmentCode, const CModelTables& tables, CTraceLog& trace);

  // Writes the unique names into `logical`; a result code of the table.
  LONG AddPrinterObject(const PhysicalPrinterInfo& physical, LogicalPrinterInfo* logical,
                        const std::u16string& portName);
  // The installed printer of the physical record's name (else its model's)
  // takes the logical printer's name; failures are ignored.
  void RenameExistingPrinter(const PhysicalPrinterInfo& physical, const LogicalPrinterInfo& logical);
  // 1 with a free name in the buffer ("NAME (n)" / "NAME.n"), 0 when none.
  static BOOL MakeUniquePrinterName(char16_t (&name)[260]);
  static BOOL MakeUniqueShareName(char16_t (&name)[260]);
  BOOL InstallPrinterColorProfile(const std::u16string& profile, const std::u16string& printer);
  BOOL InstallColorProfileFile(const std::u16string& profile);

 private:
  int versionCode_;
  int environmentCode_;
  const CModelTables& tables_;
  CTraceLog& trace_;
};

}  // namespace setupcore
