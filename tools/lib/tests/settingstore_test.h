// A printer on a spool root of its own, with the registry places the
// settings store reads, for the store's tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "lu/registry.h"
#include "lu/state.h"
#include "lu/sutini.h"
#include "lu/tzluinst.h"
#include "lu_test.h"
#include "platform/regtree.h"
#include "platform/spool_store.h"
#include "platform/winspool.h"

namespace store_test {

enum class Kind { Tiff, Qrl2, Other, Ivqr, Zelfax, Vpdl };

// Family 0 of the given kind.
class Families : public ITzLuINIData {
 public:
  explicit Families(Kind kind, int special = -1) : kind_(kind), special_(special) {}
  int Initialize(int) override { return 1; }
  int AddInfModels(const WCHAR*, int, const WCHAR* const*, int, int) override { return 0; }
  int64_t GetFamilyCount() override { return 1; }
  int GetSpecialFamily() override { return special_; }
  ITzLuModelFamily* GetFamily(int f) override { return f == 0 ? new Family(kind_) : nullptr; }
  void Terminate() override {}

 private:
  class Family final : public ITzLuModelFamily {
   public:
    explicit Family(Kind k) : k_(k) {}
    int GetFamilyInfo(TZLU_FAMILYINFO*) override { return 0; }
    int GetOsVersions(const WCHAR** v) override {
      for (int i = 0; i < 5; ++i) v[i] = u"1.00";
      return 1;
    }
    int IsQrl2() override { return k_ == Kind::Qrl2; }
    int IsiVqr() override { return k_ == Kind::Ivqr; }
    int IsTIFF() override { return k_ == Kind::Tiff; }
    int IsZelfax() override { return k_ == Kind::Zelfax; }
    int IsVPDL() override { return k_ == Kind::Vpdl; }
    int IsQwProduct() override { return 0; }
    int IsQKV() override { return 0; }
    int GetUserPaperForm() override { return 0; }
    int64_t GetEntryCount() override { return 0; }
    ITzLuModelEntry* GetEntry(int64_t) override { return nullptr; }
    void Release() override { delete this; }

   private:
    Kind k_;
  };
  Kind kind_;
  int special_;
};

inline std::string bytes(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return s;
}

inline void put16(std::string& s, size_t at, unsigned v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

inline std::string le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

inline std::string utf16(const std::u16string& t) {
  std::string s;
  for (char16_t c : t) {
    s += static_cast<char>(c & 0xFF);
    s += static_cast<char>(c >> 8);
  }
  return s;
}

// A device mode of 220 standard bytes and `extra` driver bytes whose core
// part is `core` bytes long; form `form`.
inline std::string devmode(unsigned extra, unsigned core, const std::u16string& form = u"A4", int seed = 1) {
  std::string d = bytes(220 + extra, seed);
  for (size_t i = 0; i < 64; ++i) d[i] = 0;
  put16(d, 64, 0x401);
  put16(d, 68, 220);
  put16(d, 70, extra);
  for (size_t i = 0; i < 64; ++i) d[102 + i] = 0;
  for (size_t i = 0; i < form.size(); ++i) put16(d, 102 + 2 * i, form[i]);
  if (extra > 10) put16(d, 220 + 8, core);
  return d;
}

// The whole registry of both hives as one text, to see that nothing changed.
inline std::string registry_dump() {
  std::string out;
  for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    pel::registry_read(hive, [&](const pel::RegTree& t) {
      std::vector<std::string> todo{""};
      while (!todo.empty()) {
        std::string k = todo.back();
        todo.pop_back();
        out += "[" + k + "]\n";
        for (const auto& v : t.values(k)) out += v.name + "=" + std::to_string(v.type) + ":" + v.data + "\n";
        for (const auto& s : t.subkeys(k)) todo.push_back(k.empty() ? s : k + "\\" + s);
      }
      return ERROR_SUCCESS;
    });
  }
  return out;
}

struct Lab {
  explicit Lab(Kind k, int os = TZLU_OS_WIN64) : kind(k), families(k) {
    ::setenv("PELRECOVER_LOG", (env.dir() / "recover.log").c_str(), 1);
    TzLu_SetExitCode(0);
    e.SetSilentMode(1);
    e.SetSUTINIDataIntercace(&families);
    e.SetDrvKind(0);
    e.OS = os;
    folder = env.dir() / "settings";
    std::filesystem::create_directories(folder);
    const std::string src = env.root() + "/src-D";
    put_file(src + "/D.so", "D");
    pel::SpoolDriver d;
    d.name = "D";
    d.driver_path = d.config_file = d.data_file = "D.so";
    std::string error;
    EXPECT_TRUE(pel::SpoolStore::add_driver(d, src, &error)) << error;
  }
  ~Lab() { ::unsetenv("PELRECOVER_LOG"); }

  // A printer with a device mode and a PrnID.
  void printer(const std::string& name, const std::string& dm, const std::string& id = "\x12\xAB") {
    pel::SpoolPrinter p;
    p.name = name;
    p.driver = "D";
    p.port = "FILE:";
    p.devmode = dm;
    std::string error;
    ASSERT_TRUE(pel::SpoolStore::add_printer(p, &error)) << error;
    ASSERT_TRUE(pel::SpoolStore::set_printer_data(name, "PrinterDriverData", "PrnID", {REG_BINARY, id}));
  }
  static std::u16string data_key(const std::string& printer) {
    return std::u16string(TZLU_REG_PRINTERS) + u"\\" + w(printer) + u"\\PrinterDriverData";
  }
  // The per-user key of the lab's family for PrnID 12AB (or `id`).
  std::u16string user_key(const std::u16string& id = u"12AB") const {
    const bool qkv = kind == Kind::Tiff || kind == Kind::Zelfax;
    return (qkv ? u"Software\\Corvane\\Print Driver Data\\" : u"Software\\Corvane\\Printer Driver Data\\") + id;
  }
  void set_data(const std::string& printer, const std::u16string& name, const std::string& v) {
    ASSERT_TRUE(TzLu_SetRegData(HKEY_LOCAL_MACHINE, data_key(printer).c_str(), name.c_str(),
                                reinterpret_cast<const BYTE*>(v.data()), static_cast<DWORD>(v.size())));
  }
  void set_dword(HKEY root, const std::u16string& key, const std::u16string& name, DWORD v) {
    ASSERT_TRUE(TzLu_SetRegDword(root, key.c_str(), name.c_str(), v));
  }
  void set_bin(HKEY root, const std::u16string& key, const std::u16string& name, const std::string& v) {
    ASSERT_TRUE(TzLu_SetRegData(root, key.c_str(), name.c_str(), reinterpret_cast<const BYTE*>(v.data()),
                                static_cast<DWORD>(v.size())));
  }
  // A value's bytes; "<none>" when it is missing.
  static std::string value(HKEY root, const std::u16string& key, const std::u16string& name) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<none>";
    DWORD type = 0, size = 0;
    std::string out = "<none>";
    if (RegQueryValueExW(k, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      out.assign(size, '\0');
      RegQueryValueExW(k, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(out.data()), &size);
    }
    RegCloseKey(k);
    return out;
  }
  std::string file(const std::string& name) const { return read_file(folder / name); }
  bool has(const std::string& name) const { return std::filesystem::exists(folder / name); }
  const WCHAR* dir() {
    dirw = w(folder.string());
    return dirw.c_str();
  }

  Kind kind;
  RootEnv env;
  Families families;
  CTzLuInst e;
  std::filesystem::path folder;
  std::u16string dirw;
};

}  // namespace store_test
