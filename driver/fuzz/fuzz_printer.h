// A printer of the spooler's in the run's own state root, for targets that
// feed a hostile registry to the driver's readers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "pel_fuzz_folder.h"
#include "platform/spool_store.h"
#include "platform/utf.h"
#include "platform/winreg.h"
#include "platform/winspool.h"

namespace fuzzprinter {

// The printer-data name of a chunked value's slot: BASE"Size", then BASE1...
inline std::u16string ChunkName(const char16_t* base, unsigned slot) {
  std::u16string s(base);
  if (slot == 0) return s + u"Size";
  for (char c : std::to_string(slot)) s += static_cast<char16_t>(c);
  return s;
}

// The driver's files are those of dataFolder (when given) with dataFile
// naming the model data file among them; else stand-in files only.
inline HANDLE Open(const std::string& dataFolder, const std::string& dataFile) {
  const std::string files = pel_fuzz::folder() + "/driver";
  std::error_code ec;
  std::filesystem::create_directories(files, ec);
  if (!dataFolder.empty())
    for (const auto& e : std::filesystem::directory_iterator(dataFolder, ec))
      if (e.is_regular_file()) std::filesystem::copy_file(e.path(), files + "/" + e.path().filename().string(), ec);
  for (const char* f : {"/pelrender.dll", "/pelui.dll"}) std::ofstream(files + f) << "x";
  if (dataFolder.empty()) std::ofstream(files + "/" + dataFile) << "x";
  pel::SpoolDriver d;
  d.name = "PEL Fuzz";
  d.driver_path = "pelrender.dll";
  d.data_file = dataFile;
  d.config_file = "pelui.dll";
  pel::SpoolPrinter p;
  p.name = "Fuzz";
  p.driver = d.name;
  p.port = "FILE:";
  std::string error;
  HANDLE handle = nullptr;
  if (!pel::SpoolStore::add_driver(d, files, &error) || !pel::SpoolStore::add_printer(p, &error) ||
      !OpenPrinterW(const_cast<WCHAR*>(u"Fuzz"), &handle, nullptr))
    return nullptr;
  return handle;
}

// One record of an input fed to the registry: (kind, 16-bit name length,
// UTF-16 name, type, 16-bit length, data); the lengths are cut to what the
// input still holds.
struct Record {
  int kind = 0;
  std::u16string name;
  DWORD type = 0;
  const BYTE* bytes = nullptr;
  size_t size = 0;
};

// The record at `at` (before `size`); `at` moves past it.
inline Record NextRecord(const uint8_t* data, size_t size, size_t& at) {
  Record r;
  r.kind = data[at++] & 3;
  size_t chars = 0;
  for (int i = 0; i < 2 && at < size; ++i) chars |= size_t{data[at++]} << (8 * i);
  if (chars > (size - at) / 2) chars = (size - at) / 2;
  r.name.assign(chars, u'\0');
  std::memcpy(r.name.data(), data + at, chars * 2);
  at += chars * 2;
  r.type = at < size ? data[at++] : 0;
  size_t n = 0;
  for (int i = 0; i < 2 && at < size; ++i) n |= size_t{data[at++]} << (8 * i);
  if (n > size - at) n = size - at;
  r.bytes = data + at;
  r.size = n;
  at += n;
  return r;
}

// Removes the key `name` of `parent` with all its subkeys.
inline void DeleteTree(HKEY parent, const std::u16string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  for (;;) {
    WCHAR sub[256] = {};
    DWORD n = 256;
    if (RegEnumKeyExW(key, 0, sub, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    DeleteTree(key, sub);
  }
  RegCloseKey(key);
  RegDeleteKeyW(parent, name.c_str());
}

}  // namespace fuzzprinter
