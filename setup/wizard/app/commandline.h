// The wizard's command line: the first page, the flow, silent mode and the
// values of an unattended installation.
#pragma once
#include <string>
#include <string_view>

#include "platform/wintypes.h"

// What the command line sets; the application keeps it.
struct WizardCommandLine {
  int startDlg = 8;
  int flow = 0;
  BOOL silentMode = FALSE;
  BOOL supportToolsRequest = FALSE;
  BOOL defaultPrinter = FALSE;  // "dp"
  std::u16string modelName;     // "mn"
  std::u16string ipAddress;     // "ip"
  std::u16string portName;      // "pn"
  std::u16string uncPath;       // "un"
  std::u16string driverType;    // "dt"
  std::u16string communityName; // "cm"
  std::u16string printerName;   // "na"
  std::u16string logPath;       // "l"
};

class CCommandLineInfoEx {
 public:
  explicit CCommandLineInfoEx(WizardCommandLine& values) : values_(values) {}

  // One argument, as given. One leading '/' or '-' is dropped for the
  // keyword comparison only: a value is stored exactly as given.
  void ParseParam(std::u16string_view argument);
  // argv[1] onwards, each element one argument (UTF-8).
  void ParseArguments(int argc, const char* const* argv);

 private:
  enum Pending { kModel, kIp, kPort, kUnc, kDriverType, kCommunity, kName, kLog, kCount };
  WizardCommandLine& values_;
  BOOL pending_[kCount] = {};
};
