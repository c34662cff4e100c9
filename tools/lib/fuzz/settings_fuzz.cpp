// LoadProperties of the QKV group over a fuzzed settings folder. The input
// is the 36 byte counts (32 bits each, little-endian), then records of one
// byte naming the entry, two bytes of length and that many bytes of its file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "pel_fuzz_folder.h"
#include "lu/state.h"
#include "lu/sutini.h"
#include "lu/tzluinst.h"
#include "lu_families.h"
#include "platform/spool_store.h"
#include "platform/utf.h"
#include "settings.h"

namespace {

// The printer the settings go onto, made once in the run's own root.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = pel_fuzz::folder();
  static const bool ready = make_printer(dir);
  if (!ready) std::abort();
  const std::string folder = dir + "/settings";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  _TZLU_FILESIZE_INFO info{};
  const size_t head = std::min(size, sizeof info);
  std::memcpy(info.Size, data, head);
  size_t at = head;
  while (size - at >= 3) {
    const int entry = data[at] % TZLU_FILESIZE_COUNT;
    const size_t len = std::min<size_t>(size - at - 3, data[at + 1] | data[at + 2] << 8);
    const std::u16string name = lu::store::FileName(entry);
    std::string file;
    pel::utf16_to_utf8(name, file);
    if (!file.empty()) pel_fuzz::put(folder + "/" + file, data + at + 3, len);
    at += 3 + len;
  }
  std::u16string wfolder;
  pel::utf8_to_utf16(folder, wfolder);
  LuFamilies families(1);  // one TIFF family: the store treats it as the QKV group
  CTzLuInst e;
  e.SetSilentMode(1);
  e.SetSUTINIDataIntercace(&families);
  e.SetDrvKind(0);
  e.OS = TZLU_OS_WIN64;
  e.SetFormName(u"Custom Size%d");
  if (e.SaveCurrentLocalDevMode(u"P")) e.LoadProperties(u"P", wfolder.c_str(), &info);
  return 0;
}
