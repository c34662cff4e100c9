// The WSD support object: finds and installs WSD printers through the WSD
// component, either the library WsdBridge or its helper programs
// (wsdrunner64 for searches and installations in programs mode, wsdrunner
// for installations in library mode), and finds the port of an installed
// WSD device by its PnP-X identifier.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "device/records.h"
#include "device/services.h"
#include "platform/winmodule.h"
#include "platform/wintypes.h"

namespace probe {

class CTraceLog;

class CWSDSupport : public IWsdSupport {
 public:
  // Results read from a helper program's file, at most.
  static constexpr size_t kMaxRecords = 1024;
  // A helper program may run this much longer than its own wait.
  static constexpr uint32_t kGraceMs = 30000;

  // `programsMode`: [SW Discovery] WSD_EXE is ON. The result file is made
  // unique per object in the temporary folder.
  explicit CWSDSupport(bool programsMode, const CTraceLog* log = nullptr);
  ~CWSDSupport() override;
  CWSDSupport(const CWSDSupport&) = delete;
  CWSDSupport& operator=(const CWSDSupport&) = delete;

  // Keeps the folder (ending in '\' or '/'); library mode loads
  // "WsdBridge.dll" from it when the module trust check passes.
  void LoadComponent(const std::u16string& folder);
  void Unload();
  // A filter that a printable text without quotes is not refuses the next search.
  void SetSearchManufacturer(const std::u16string& manufacturer);
  // Programs mode: TRUE when the search program ran to its end in time (the
  // records are then read); library mode: EnumWSDPrinter's answer.
  BOOL EnumPrinters(uint32_t waitMs);
  // The identifier must be "urn:uuid:" and a UUID, or nothing is started.
  BOOL InstallPrinter(const std::u16string& deviceId, uint32_t waitMs);
  // The port's "PnPXID"; FALSE for a port without one.
  static BOOL GetPnPXID(const std::u16string& port, std::u16string* id);
  // The first local port whose identifier begins with `id`.
  static BOOL FindPortByPnPXID(const std::u16string& id, std::u16string* port);

  // Tests shorten the grace a helper program gets beyond its wait.
  void SetGraceMs(uint32_t ms) { graceMs_ = ms; }

  bool ProgramsMode() const { return programsMode_; }
  bool LibraryLoaded() const { return module_ != nullptr; }
  const std::u16string& ResultFile() const { return resultFile_; }
  // The records of the last search: the result file's, or the library's
  // walked with GetFirstWSDData/GetNextWSDData.
  std::vector<WsdDataRecord> Records() const;

  // The WSD service.
  void Load(const std::u16string& helperFolder) override { LoadComponent(helperFolder); }
  void SetManufacturer(const std::u16string& manufacturer) override { SetSearchManufacturer(manufacturer); }
  bool Search(uint32_t timeoutMs, std::vector<WsdDataRecord>* results) override;
  int32_t Install(const std::u16string& deviceId, uint32_t timeoutMs) override;
  bool FindPort(const std::u16string& deviceId, std::u16string* portName) override;
  void Release() override { Unload(); }

  static bool ValidDeviceId(const std::u16string& id);
  static bool ValidManufacturer(const std::u16string& text);

 private:
  // Runs a helper program of the folder with its arguments; TRUE when it
  // started and ended within waitMs and the grace (it is ended otherwise).
  BOOL runProgram(const char* name, const std::vector<std::string>& args, uint32_t waitMs);
  void readResultFile();
  void trace(const std::u16string& line) const;

  bool programsMode_;
  const CTraceLog* log_;
  HMODULE module_ = nullptr;
  std::u16string folder_;
  std::u16string resultName_;
  std::u16string resultFile_;
  std::u16string manufacturer_;
  bool manufacturerRefused_ = false;
  uint32_t graceMs_ = kGraceMs;
  std::vector<WsdDataRecord> records_;
};

}  // namespace probe
