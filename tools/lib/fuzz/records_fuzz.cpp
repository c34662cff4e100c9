// The record readers of the settings store over fuzzed files: a favourite's
// four files (the TIFF drivers' value form, or the subkey form of another
// QKV family), a Qrl2 user setting's four files, and the form files
// ("CUSTOMSIZE", "DEFINEPAPER", "COMMON_CUSTOMFORMS"). The input is one byte
// choosing the reader, four 32-bit counts (little-endian), then records of
// one byte naming the file, two bytes of length and that many bytes of it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pel_fuzz_folder.h"
#include "lu/registry.h"
#include "lu/state.h"
#include "lu/sutini.h"
#include "lu/tzluinst.h"
#include "lu_families.h"
#include "platform/spool_store.h"
#include "platform/utf.h"
#include "platform/winspool.h"

namespace {

bool make_printer(const std::string& dir) {
  const std::string src = dir + "/driver";
  std::filesystem::create_directories(src);
  const uint8_t one = 'D';
  pel_fuzz::put(src + "/D.so", &one, 1);
  pel::SpoolDriver d;
  d.name = "D";
  d.driver_path = d.config_file = d.data_file = "D.so";
  std::string error;
  if (!pel::SpoolStore::add_driver(d, src, &error)) return false;
  pel::SpoolPrinter p;
  p.name = "P";
  p.driver = "D";
  p.port = "FILE:";
  return pel::SpoolStore::add_printer(p, &error) &&
         pel::SpoolStore::set_printer_data("P", "PrinterDriverData", "PRNID", {REG_BINARY, "\x12\xAB"});
}

const char* const kFiles[4][4] = {
    {"FAVORITE_01", "DEVMODE_01", "PAPERMARGIN_01", "SPECIALPAGE_01"},
    {"FAVORITE_01", "DEVMODE_01", "PAPERMARGIN_01", "SPECIALPAGE_01"},
    {"USERSETTING_01", "USERDEVMODE_01", "PRINTERDATA_01", "FONT_01"},
    {"CUSTOMSIZE", "DEFINEPAPER", "COMMON_CUSTOMFORMS", "COMMON_CUSTOMFORMS"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = pel_fuzz::folder();
  static const bool ready = make_printer(dir);
  if (!ready) std::abort();
  // The first byte picks the reader (the first for an empty input), the next
  // sixteen the counts the reader is told.
  const size_t skip = size > 0 ? 1 : 0;
  const int reader = size > 0 ? data[0] % 4 : 0;
  DWORD counts[4] = {};
  const size_t head = std::min(size - skip, sizeof counts);
  if (head) std::memcpy(counts, data + skip, head);
  const std::string folder = dir + "/settings";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  for (size_t at = skip + head; size - at >= 3;) {
    const size_t len = std::min<size_t>(size - at - 3, data[at + 1] | data[at + 2] << 8);
    pel_fuzz::put(folder + "/" + kFiles[reader][data[at] % 4], data + at + 3, len);
    at += 3 + len;
  }
  std::u16string wfolder;
  pel::utf8_to_utf16(folder, wfolder);
  // Family 0 TIFF, 1 Zelfax, 2 Qrl2.
  LuFamilies families(3, -1, 2, 1);
  CTzLuInst e;
  e.SetSilentMode(1);
  e.SetSUTINIDataIntercace(&families);
  e.OS = TZLU_OS_WIN64;
  e.SetFormName(u"Custom Size%d");
  TzLu_DelRegKey(HKEY_CURRENT_USER, u"Software");
  switch (reader) {
    case 0:
    case 1: {
      e.SetDrvKind(reader);
      const TZLU_FAVORITE_INFO info{counts[0], counts[1], counts[2], counts[3]};
      e.LoadFavorite(u"P", 0, wfolder.c_str(), &info);
      break;
    }
    case 2: {
      e.SetDrvKind(2);
      HKEY key = nullptr;
      if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\RecordsFuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
        std::abort();
      std::memcpy(e.UserSettingInfo, counts, sizeof counts);
      e.LoadUserSettingQrl2(key, 0, wfolder.c_str());
      e.LoadUserDefaultDevModeQrl2(key, 0, wfolder.c_str());
      e.LoadUserPrinterDataQrl2_NT(key, 0, wfolder.c_str());
      e.LoadUserFontSubTableQrl2_95(key, 0, wfolder.c_str());
      RegCloseKey(key);
      break;
    }
    default:
      e.SetDrvKind(0);
      e.FileSizeInfo[22] = counts[0];
      e.FileSizeInfo[19] = counts[1];
      e.FileSizeInfo[32] = counts[2];
      e.LoadCustomPaperSize(u"P", wfolder.c_str());
      e.LoadDefinePaperQKV_NT(u"P", wfolder.c_str());
      e.LoadCommonCustomForms(u"P", wfolder.c_str());
      break;
  }
  // The user forms a run added go again, so that runs do not pile them up.
  HANDLE printer = nullptr;
  if (OpenPrinterW(const_cast<WCHAR*>(u"P"), &printer, nullptr)) {
    DWORD needed = 0, count = 0;
    EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
    std::string buffer(needed, '\0');
    if (needed && EnumFormsW(printer, 1, reinterpret_cast<LPBYTE>(buffer.data()), needed, &needed, &count)) {
      const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
      std::vector<std::u16string> names;
      for (DWORD i = 0; i < count; ++i)
        if (forms[i].Flags == FORM_USER) names.emplace_back(forms[i].pName);
      for (const auto& name : names) DeleteFormW(printer, name.c_str());
    }
    ClosePrinter(printer);
  }
  return 0;
}
