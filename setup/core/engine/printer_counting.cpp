#include "engine/printer_counting.h"

#include "platform/winprofile.h"
#include "platform/winspool.h"

namespace setupcore {

namespace {

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool equalNoCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace

CPrinterCounter::CPrinterCounter(CTargetPrinter& engine) : engine_(engine) {}

void CPrinterCounter::usePath(const WCHAR* driverIniPath) {
  engine_.Tables().SetDriverIniPath(driverIniPath ? driverIniPath : u"");
}

bool CPrinterCounter::keyValue(const std::u16string& model, const std::u16string& key, std::u16string* value) const {
  // The profile call trims blanks from a default, so a blank default would
  // read a missing key as an empty value; this one survives trimming.
  static const char16_t kMissing[] = u"\x01missing\x01";
  WCHAR buffer[260] = {};
  GetPrivateProfileStringW(model.c_str(), key.c_str(), kMissing, buffer, 260,
                           engine_.Tables().DriverIniPath().c_str());
  *value = buffer;
  return *value != kMissing && !equalNoCase(*value, u" ");
}

bool CPrinterCounter::installed(std::vector<Installed>* out) {
  out->clear();
  DWORD needed = 0, count = 0;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  if (!EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &count) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return false;
  if (needed == 0) return true;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(flags, nullptr, 2, buffer.data(), needed, &needed, &count)) return false;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    out->push_back({printers[i].pPrinterName ? printers[i].pPrinterName : u"",
                    printers[i].pDriverName ? printers[i].pDriverName : u""});
  return true;
}

int CPrinterCounter::collectStrict(const std::u16string& key, std::vector<std::u16string>* drivers) const {
  for (const std::u16string& model : engine_.Tables().ModelList()) {
    std::u16string value;
    if (!keyValue(model, key, &value)) return 0;
    if (value.empty()) return -1;
    drivers->push_back(value);
  }
  return 1;
}

int CPrinterCounter::GetExistPrinterNumber(const WCHAR* driverIniPath, const WCHAR* key, BOOL tolerant,
                                           int everyModel) {
  usePath(driverIniPath);
  CModelTables& tables = engine_.Tables();
  const std::u16string pdl = key ? key : u"";
  std::vector<Installed> printers;
  int count = 0;
  if (tolerant) {
    if (tables.ModelList().empty()) tables.LoadModelNames();
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    for (const std::u16string& model : tables.ModelList()) {
      std::u16string driver;
      if (keyValue(model, pdl, &driver) && !driver.empty()) pairs.emplace_back(model, driver);
    }
    if (!installed(&printers)) return -1;
    for (const Installed& p : printers)
      for (const auto& [model, driver] : pairs) {
        if (!equalNoCase(driver, p.driver)) continue;
        const int newer = engine_.CompareVersionOfPrinterDriver(model, p.name, pdl);
        if (newer < 0) return -1;
        if (newer > 0) ++count;
      }
    return count;
  }
  tables.ClearModelList();
  if (!tables.LoadModelNamesStrict()) return -1;
  std::vector<std::u16string> drivers;
  const int collected = collectStrict(pdl, &drivers);
  if (collected <= 0) return collected;
  if (!installed(&printers)) return -1;
  const auto& models = tables.ModelList();
  for (const Installed& p : printers)
    for (const std::u16string& driver : drivers) {
      if (!equalNoCase(driver, p.driver)) continue;
      std::vector<std::u16string> compared;
      if (everyModel) compared = models;
      else if (!models.empty()) compared.push_back(models.back());
      for (const std::u16string& model : compared) {
        const int newer = engine_.CompareVersionOfPrinterDriver(model, p.name, pdl);
        if (newer < 0) return -1;
        if (newer > 0) ++count;
      }
    }
  return count;
}

int CPrinterCounter::GetExistScannerNumber(const WCHAR* driverIniPath, const WCHAR* key) {
  usePath(driverIniPath);
  CModelTables& tables = engine_.Tables();
  if (tables.ModelList().empty()) tables.LoadModelNames();
  const std::u16string pdl = key ? key : u"";
  for (const std::u16string& model : tables.ModelList())
    if (engine_.CompareVersionOfScannerDriver(model, pdl)) return 1;
  return 0;
}

int CPrinterCounter::GetPrinterNumber(const WCHAR* driverIniPath, const WCHAR* key, BOOL tolerant) {
  usePath(driverIniPath);
  CModelTables& tables = engine_.Tables();
  tables.ClearModelList();
  if (!(tolerant ? tables.LoadModelNames() : tables.LoadModelNamesStrict())) return -1;
  std::vector<std::u16string> drivers;
  const int collected = collectStrict(key ? key : u"", &drivers);
  if (collected <= 0) return collected;
  std::vector<Installed> printers;
  if (!installed(&printers)) return -1;
  int count = 0;
  for (const Installed& p : printers)
    for (const std::u16string& driver : drivers)
      if (equalNoCase(driver, p.driver)) ++count;
  return count;
}

}  // namespace setupcore
