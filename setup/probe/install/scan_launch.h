// The scanner software's set-up run: the package beside the driver copied
// to a work folder, its setup.exe run hidden with the printer's address and
// model, its result file read, and the copy removed.
#pragma once
#include <cstdint>
#include <string>

#include "install/setup_util.h"

namespace probe {

// Quotes one argument so that the Windows rules give it back whole,
// whatever quotes or backslashes it holds.
std::u16string QuoteArgument(const std::u16string& text);

class CScanLauncher {
 public:
  BOOL InstallScanSoftware(const std::u16string& softwareBase, const std::u16string& workFolder,
                           const std::u16string& address, const std::u16string& model, int32_t* restart);
  BOOL UpdateScanSoftware(const std::u16string& softwareBase, const std::u16string& workFolder, int32_t* restart);
  // FALSE before anything is copied for an address that is not an IPv4 or
  // IPv6 address; a run succeeds on its result file, or without one only
  // when setup exited 0.
  BOOL LaunchScanSetup(const std::u16string& softwareBase, const std::u16string& workFolder,
                       const std::u16string& address, const std::u16string& model, int32_t* restart, BOOL update);

  static std::u16string GetScanSourceFolder(const std::u16string& softwareBase);
  static std::u16string GetScanWorkFolder(const std::u16string& workFolder);
  static std::u16string GetScanSetupPath(const std::u16string& workFolder);
  static std::u16string GetScanUpdateLogPath(const std::u16string& workFolder);
  static std::u16string BuildScanSetupCommandLine(const std::u16string& address, const std::u16string& model,
                                                  BOOL update);

  CSetupUtil& Util() { return util_; }

 protected:
  // The system's version code (13 or more: Windows 2000 and later).
  virtual int32_t OsVersion() const;

 private:
  CSetupUtil util_;
};

}  // namespace probe
