// Version resources from outside files: each input is read as a whole file
// and, wrapped into a small ELF file, as the ".pelversion" section itself.
// Never a crash; an accepted block answers every query inside its bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/winver.h"

namespace {

void put(std::string& out, size_t at, uint64_t v, size_t n) {
  for (size_t i = 0; i < n; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An ELF64 file whose one section ".pelversion" holds `content`.
std::string wrap(const uint8_t* content, size_t size) {
  static const char kNames[] = "\0.pelversion\0.shstrtab";
  std::string f(64, '\0');
  std::memcpy(f.data(), "\x7f" "ELF\x02\x01\x01", 7);
  f.append(reinterpret_cast<const char*>(content), size);
  const size_t namesAt = f.size();
  f.append(kNames, sizeof kNames);
  while (f.size() % 8) f += '\0';
  const size_t table = f.size();
  f.append(3 * 64, '\0');
  put(f, 16, 1, 2);  // relocatable
  put(f, 18, 62, 2);
  put(f, 20, 1, 4);
  put(f, 40, table, 8);
  put(f, 52, 64, 2);
  put(f, 58, 64, 2);
  put(f, 60, 3, 2);
  put(f, 62, 2, 2);
  put(f, table + 64, 1, 4);       // name ".pelversion"
  put(f, table + 64 + 4, 1, 4);   // PROGBITS
  put(f, table + 64 + 24, 64, 8);
  put(f, table + 64 + 32, size, 8);
  put(f, table + 128, 13, 4);     // name ".shstrtab"
  put(f, table + 128 + 4, 3, 4);  // STRTAB
  put(f, table + 128 + 24, namesAt, 8);
  put(f, table + 128 + 32, sizeof kNames, 8);
  return f;
}

void query(const std::string& block) {
  // The calls read a block laid out as GetFileVersionInfoW leaves it.
  std::string copy = block;
  static const char16_t* const kPaths[] = {
      u"\\", u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\040904B0\\FileVersion",
      u"\\StringFileInfo\\041104B0\\ProductName", u"\\StringFileInfo", u"\\\\x\\"};
  for (size_t i = 0; i < sizeof kPaths / sizeof kPaths[0]; ++i) {
    const char16_t* path = kPaths[i];
    void* p = nullptr;
    UINT n = 0;
    if (!VerQueryValueW(copy.data(), reinterpret_cast<LPCWSTR>(path), &p, &n)) continue;
    const char* at = static_cast<const char*>(p);
    // Texts count characters, other values bytes; both stay inside the block.
    const size_t bytes = i < 2 ? n : size_t{n} * 2;
    if (at < copy.data() || at + bytes > copy.data() + copy.size()) std::abort();
    volatile char sink = n ? at[0] : 0;
    (void)sink;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string block, why;
  if (pel::read_version_section(data, size, block, &why)) query(block);
  else if (why.empty()) std::abort();
  const std::string file = wrap(data, size);
  block.clear();
  why.clear();
  if (pel::read_version_section(reinterpret_cast<const uint8_t*>(file.data()), file.size(), block, &why)) {
    if (block.size() != size || std::memcmp(block.data(), data, size) != 0) std::abort();
    query(block);
  } else if (why.empty()) {
    std::abort();
  }
  return 0;
}
