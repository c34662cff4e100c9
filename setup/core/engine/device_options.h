// A new printer's device options read from the device over SNMP through the
// management library and written into its device data through the
// device-data library. The binding of the management library outlives a
// read that stopped after the device was opened, so the next read reuses it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bindings/tvq_dll.h"
#include "engine/model_tables.h"
#include "log/trace_log.h"
#include "printer_records.h"

namespace setupcore {

class CDeviceOptions {
 public:
  // Value types found on the device; 0 until read.
  enum Type : int32_t { kUnread = 0, kBoolean = 1, kInteger = 2, kString = 3, kUnsigned = 4 };

  CDeviceOptions(CModelTables& tables, CTraceLog& trace);
  ~CDeviceOptions();
  CDeviceOptions(const CDeviceOptions&) = delete;
  CDeviceOptions& operator=(const CDeviceOptions&) = delete;

  // The management library's option key of a device-data item; empty for an
  // item outside the table.
  static std::string GetDeviceOptionKey(DWORD item);
  // The value stored for item when the device answered v.
  static long ConvertDeviceOptionValue(DWORD item, long v);

  // Reads the options and, when that worked, writes them; with the record's
  // option-errors-ignored flag set the answer is 1 in any case.
  BOOL UpdateDeviceOptionsByInstaller(const PhysicalPrinterInfo& physical, const LogicalPrinterInfo& logical);
  // Fills the type and value tables from the device; 1 when it was read.
  BOOL GetValueFromDeviceUsingSNMP(const PhysicalPrinterInfo& physical);
  // Stores the values read, then the SNMP connection items, and saves.
  BOOL WriteDeviceOptions(const PhysicalPrinterInfo& physical, const LogicalPrinterInfo& logical);

  const std::vector<DWORD>& Items() const { return items_; }
  const std::vector<int32_t>& Types() const { return types_; }
  const std::vector<std::string>& Values() const { return values_; }
  bool Bound() const { return tvq_ != nullptr; }

 private:
  // VDMUnInit on a handle that was set, the binding deleted.
  void release();

  CModelTables& tables_;
  CTraceLog& trace_;
  std::vector<DWORD> items_;
  std::vector<int32_t> types_;
  std::vector<std::string> values_;
  std::unique_ptr<CTvqDll> tvq_;
  VDMHANDLE handle_ = nullptr;
};

}  // namespace setupcore
