// How many printers of the driver INI file's models are installed, and
// whether their drivers are older than the medium's: the three counting
// exports.
#pragma once
#include <string>
#include <vector>

#include "engine/target_printer.h"

namespace setupcore {

class CPrinterCounter {
 public:
  explicit CPrinterCounter(CTargetPrinter& engine);

  int GetExistPrinterNumber(const WCHAR* driverIniPath, const WCHAR* key, BOOL tolerant, int everyModel);
  int GetExistScannerNumber(const WCHAR* driverIniPath, const WCHAR* key);
  int GetPrinterNumber(const WCHAR* driverIniPath, const WCHAR* key, BOOL tolerant);

 private:
  struct Installed {
    std::u16string name;
    std::u16string driver;
  };
  // The path becomes the engine's driver INI path; the model list stays.
  void usePath(const WCHAR* driverIniPath);
  // The key's value in a model's section: false when missing (or a blank),
  // an empty text when the value is empty.
  bool keyValue(const std::u16string& model, const std::u16string& key, std::u16string* value) const;
  // The strict collection: -1 for an empty value, 0 for a missing key, else 1.
  int collectStrict(const std::u16string& key, std::vector<std::u16string>* drivers) const;
  // The machine's printers; false when they cannot be listed.
  static bool installed(std::vector<Installed>* out);

  CTargetPrinter& engine_;
};

}  // namespace setupcore
