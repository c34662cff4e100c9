// The settings store against the registry it copies: SaveProperties of a
// QKV-group printer into a folder plus LoadProperties onto a second printer,
// interleaved with RegSetValueExW calls of the same sizes on the same hive:
// one a value the load writes, and (the second figure) one more a value the
// save reads; medians of RUNS (10), the ratios, the bar of 1.5 for the
// first and the load average.
//   lu_settings_bench [RUNS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lu/registry.h"
#include "lu/sutini.h"
#include "lu/tzluinst.h"
#include "lu_families.h"
#include "platform/spool_store.h"
#include "platform/utf.h"
#include "platform/winreg.h"

#include "median_reporter.h"

namespace {

// Byte i is i * 13 + seed modulo 256, so the data is the same on every run and differs between
// seeds: bytes(3, 2) gives 2, 15, 28.
std::string bytes(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 13 + seed) & 0xFF);
  return s;
}

// Builds a Win32 DEVMODEW image in a byte string: 220 bytes of public structure followed by 2712
// of driver data, 2932 in all. The fields set below sit at their fixed offsets in that structure;
// whatever is not set keeps the pattern from bytes().
std::string devmode() {
  std::string d = bytes(220 + 2712, 1);
  // Stores the low byte first, so 0x401 becomes 01 04.
  auto put16 = [&](size_t at, unsigned v) {
    d[at] = static_cast<char>(v & 0xFF);
    d[at + 1] = static_cast<char>(v >> 8);
  };
  for (size_t i = 0; i < 64; ++i) d[i] = 0;
  put16(64, 0x401);
  // dmSize and dmDriverExtra must add up to the length of the string, so a change to 220 or 2712
  // has to be made here and in the bytes() call above.
  put16(68, 220);
  put16(70, 2712);
  // The form name is cleared first; otherwise pattern bytes would follow "A4" where its
  // terminating zero belongs.
  for (size_t i = 0; i < 64; ++i) d[102 + i] = 0;
  put16(102, 'A');
  put16(104, '4');
  put16(228, 1000);
  return d;
}

// The sizes of the values the printer's settings take.
std::vector<size_t> g_sizes;

// Each write also records its size in bytes, because main replays g_sizes as plain registry
// writes. A value written without an entry there would be missing from the baseline.
void set_bin(HKEY root, const std::u16string& key, const std::u16string& name, const std::string& v) {
  TzLu_SetRegData(root, key.c_str(), name.c_str(), reinterpret_cast<const BYTE*>(v.data()),
                  static_cast<DWORD>(v.size()));
  g_sizes.push_back(v.size());
}

void set_dword(HKEY root, const std::u16string& key, const std::u16string& name, DWORD v) {
  TzLu_SetRegDword(root, key.c_str(), name.c_str(), v);
  g_sizes.push_back(4);
}

// A chunked item of `size` bytes in chunks of 768.
void chunked(const std::u16string& key, const std::u16string& prefix, const std::u16string& sizeName, size_t size) {
  const std::string data = bytes(size, static_cast<int>(size));
  int n = 1;
  // Names count from 1 and substr shortens the last chunk: 3652 bytes become four chunks of 768
  // and one of 580, PrinterData1 to PrinterData5. With the size value that adds six entries to
  // g_sizes.
  for (size_t at = 0; at < size; at += 768, ++n) {
    std::u16string name = prefix;
    for (char c : std::to_string(n)) name += static_cast<char16_t>(c);
    set_bin(HKEY_LOCAL_MACHINE, key, name, data.substr(at, 768));
  }
  set_dword(HKEY_LOCAL_MACHINE, key, sizeName, static_cast<DWORD>(size));
}

// Needs PEL_ROOT in the environment, since the result of getenv goes straight into a std::string;
// main sets it first. False means that the driver file, the driver or a printer could not be made.
bool make_printers() {
  const char* root = std::getenv("PEL_ROOT");
  const std::string src = std::string(root) + "/driver";
  std::filesystem::create_directories(src);
  FILE* f = std::fopen((src + "/D.so").c_str(), "w");
  if (!f) return false;
  std::fclose(f);
  pel::SpoolDriver d;
  d.name = "D";
  d.driver_path = d.config_file = d.data_file = "D.so";
  std::string error;
  if (!pel::SpoolStore::add_driver(d, src, &error)) return false;
  for (const char* name : {"A", "B"}) {
    pel::SpoolPrinter p;
    p.name = name;
    p.driver = "D";
    p.port = "FILE:";
    p.devmode = devmode();
    if (!pel::SpoolStore::add_printer(p, &error)) return false;
  }
  // The bytes 12 AB given to A match the last part of the user key below, 12AB; B gets different
  // ones.
  pel::SpoolStore::set_printer_data("A", "PrinterDriverData", "PRNID", {REG_BINARY, "\x12\xAB"});
  pel::SpoolStore::set_printer_data("B", "PrinterDriverData", "PRNID", {REG_BINARY, "\x34\xCD"});
  // The devmode does not pass through set_bin, so its 2932 bytes are entered by hand, once.
  g_sizes.push_back(devmode().size());
  const std::u16string data = std::u16string(TZLU_REG_PRINTERS) + u"\\A\\PrinterDriverData";
  const std::u16string user = u"Software\\Corvane\\Print Driver Data\\12AB";
  chunked(data, u"PrinterData", u"PrinterDataSize", 3652);
  chunked(data, u"N_Dev", u"N_DevSize", 1200);
  chunked(data, u"FontSubTable", u"FontSubTableSize", 900);
  chunked(data, u"SPInfo", u"SPInfoSize", 1600);
  chunked(data, u"TMBInfo", u"TMBInfoSize", 400);
  chunked(data, u"PaperMarginArray", u"PaperMarginArraySize", 800);
  // The per-user items are stored whole under one name, not in numbered chunks.
  set_dword(HKEY_CURRENT_USER, user, u"N_DevSize", 300);
  set_bin(HKEY_CURRENT_USER, user, u"N_Dev", bytes(300, 2));
  set_dword(HKEY_CURRENT_USER, user, u"SPInfoSize", 200);
  set_bin(HKEY_CURRENT_USER, user, u"SPInfo", bytes(200, 3));
  TzLu_SetRegString(HKEY_CURRENT_USER, (user + u"\\Stamps\\Others").c_str(), u"Stamp Version", u"0.01");
  // "0.01" is four UTF-16 units and a terminator, 10 bytes.
  g_sizes.push_back(10);
  set_bin(HKEY_CURRENT_USER, user + u"\\Stamps", u"Confidential", bytes(308, 4));
  set_bin(HKEY_CURRENT_USER, user + u"\\Stamps", u"Draft", bytes(308, 5));
  // The value name is the last digit of the number and a 0: 90, 10, 20 and 30. Two numbers with
  // the same last digit would overwrite each other.
  for (int paper : {9, 11, 12, 13})
    set_bin(HKEY_CURRENT_USER, user + u"\\Paper Margin", std::u16string(1, u'0' + paper % 10) + u"0", bytes(16, paper));
  set_bin(HKEY_CURRENT_USER, user + u"\\Favorite", u"UserIndex", bytes(56, 6));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const char* base = std::getenv("TMPDIR");
  std::string work = std::string(base && *base ? base : "/tmp") + "/lu-settings-XXXXXX";
  // mkdtemp replaces the X's inside the string itself, so work names the real directory from here
  // on.
  if (!mkdtemp(work.data())) return 1;
  setenv("PEL_ROOT", (work + "/root").c_str(), 1);
  setenv("PELRECOVER_LOG", (work + "/recover.log").c_str(), 1);
  std::filesystem::create_directories(work + "/root");
  std::filesystem::create_directories(work + "/settings");
  if (!make_printers()) {
    std::fprintf(stderr, "the printers could not be made\n");
    return 1;
  }
  std::u16string folder;
  pel::utf8_to_utf16(work + "/settings", folder);
  // Declared before the engine, which is given its address, so it is destroyed after it.
  LuFamilies families(1);  // one TIFF family: the store treats it as the QKV group
  CTzLuInst e;
  e.SetSilentMode(1);
  e.SetSUTINIDataIntercace(&families);
  e.SetDrvKind(0);
  e.OS = TZLU_OS_WIN64;
  HKEY scratch = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Bench", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &scratch, nullptr);
  // Larger than the largest recorded size, 2932, so the std::min below cuts nothing with the
  // present values.
  const std::string payload = bytes(4096, 9);
  std::vector<double> store, plain, plain2;
  std::printf("load before: %s\n", pel_bench::load_average().c_str());
  for (int i = 0; i < runs; ++i) {
    for (int k = 0; k < 3; ++k) {
      // The starting kind rotates: 0, 1, 2 in the first round, then 1, 2, 0, then 2, 0, 1. Each
      // kind runs once a round, and a drift in the machine's speed is spread over all three.
      const int which = (i + k) % 3;
      const bool ours = which == 0;
      const auto t0 = std::chrono::steady_clock::now();
      if (ours) {
        _TZLU_FILESIZE_INFO info{};
        e.SaveProperties(u"A", folder.c_str(), &info);
        // The load gets the same info structure that was passed to the save, and runs only when
        // B's current devmode was stored. All three calls count in the measured time.
        if (!e.SaveCurrentLocalDevMode(u"B") || !e.LoadProperties(u"B", folder.c_str(), &info)) {
          std::fprintf(stderr, "the load failed\n");
          return 1;
        }
      } else {
        int n = 0;
        // which is also the number of passes: the 34 recorded sizes give 34 calls for kind 1 and
        // 68 for kind 2.
        for (int pass = 0; pass < which; ++pass)
          for (size_t size : g_sizes) {
            // The names run from va to vz and then repeat, so the key never holds more than 26 of
            // them and later writes replace earlier values.
            const std::u16string name = u"v" + std::u16string(1, static_cast<char16_t>(u'a' + n++ % 26));
            RegSetValueExW(scratch, name.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(payload.data()),
                           static_cast<DWORD>(std::min(size, payload.size())));
          }
      }
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      (ours ? store : which == 1 ? plain : plain2).push_back(s);
    }
  }
  std::printf("load after: %s\n", pel_bench::load_average().c_str());
  RegCloseKey(scratch);
  const double a = pel_bench::median(store), b = pel_bench::median(plain), c = pel_bench::median(plain2);
  std::printf("save and load of %zu values: median %.4f s (%d runs each)\n", g_sizes.size(), a, runs);
  std::printf("%zu RegSetValueExW calls: median %.4f s; %zu calls: median %.4f s\n", g_sizes.size(), b,
              2 * g_sizes.size(), c);
  // Only the ratio to the single pass is held against the bar; the one to the double pass is just
  // printed.
  std::printf("store / %zu calls: %.2f, bar 1.5: %s; store / %zu calls: %.2f\n", g_sizes.size(), a / b,
              a / b <= 1.5 ? "met" : "missed", 2 * g_sizes.size(), a / c);
  std::filesystem::remove_all(work);
  // A missed bar shows in the text alone; the exit code is 0 either way.
  return 0;
}
