#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DMlib.h"
#include "PrnId.h"
#include "StampReg.h"
#include "UiSubsFt.h"
#include "ddd_env.h"
#include "psmem.h"

namespace {

// A 7905 printer with an identity and a resource module holding the
// built-in stamp texts.
class StampPrinter : public DddFixture {
 public:
  StampPrinter() : DddFixture("7905") {
    std::ofstream(dir() + "/pelrender.res") << "32767\tpelres.dll\n";
    std::ofstream res(dir() + "/pelres.res");
    for (int id = 1760; id <= 1769; ++id) res << id << "\tStamp text " << id << "\n";
    res.close();
    const std::u16string self = wide(dir() + "/pelrender.dll");
    module_ = LoadLibraryExW(self.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    TzPD_InitModulePaths(module_, self.c_str());
    printer_ = std::make_unique<FixturePrinter>(*this, "PW7905.DDD", "Stamp printer");
    BYTE id[16];
    hasId_ = printer_->ok() && PRNID_Create(printer_->handle(), id) && PRNID_Store(printer_->handle(), id);
    WORD st = 0;
    data_ = CdddFInf_OpenPath(wide(mainPath()).c_str(), &st);
  }
  ~StampPrinter() {
    if (data_) CdddFInf_Close(data_);
    printer_.reset();
    TzPD_ReleaseModulePaths();
    if (module_) FreeLibrary(module_);
  }
  bool ready() const { return ok() && module_ && hasId_ && data_; }
  HANDLE handle() const { return printer_->handle(); }
  CDDDFINFO* data() const { return data_; }

 private:
  HMODULE module_ = nullptr;
  std::unique_ptr<FixturePrinter> printer_;
  CDDDFINFO* data_ = nullptr;
  bool hasId_ = false;
};

std::u16string OthersVersion(HANDLE printer) {
  WCHAR path[260];
  CrUsrReg_GetStampsKeyPath(printer, path, 260, 1);
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_CURRENT_USER, path, &key) != ERROR_SUCCESS) return u"<none>";
  WCHAR text[16] = {};
  DWORD type = 0, bytes = sizeof text;
  RegQueryValueExW(key, u"Stamp Version", nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
  RegCloseKey(key);
  return type == REG_SZ && bytes == 10 ? std::u16string(text) : u"<bad>";
}

TEST(StampReg, DefaultsAtFirstOpen) {
  StampPrinter p;
  ASSERT_TRUE(p.ready());
  DWORD count = 0;
  EXPECT_EQ(StampReg_CountStamps(p.handle(), &count, p.data()), 1);
  EXPECT_EQ(count, 6u);
  EXPECT_EQ(OthersVersion(p.handle()), u"0.01");
  TZSTAMP s;
  StampReg_LoadDefaultStamp(&s, 4);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(s.bytes)), u"Stamp text 1764");
  LONG angle = 0;
  std::memcpy(&angle, s.bytes + 224, 4);
  EXPECT_EQ(angle, -450);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(s.bytes + 244)), u"Stamp text 1768");
  struct {
    const char16_t* name;
    int has, check;
  } rows[] = {{u"Stamp text 1760", 3, 2}, {u"Mine", 9, 1}};
  for (auto& r : rows) {
    EXPECT_EQ(StampReg_HasStamp(p.handle(), r.name, p.data()), r.has);
    EXPECT_EQ(StampReg_CheckNewStampName(p.handle(), r.name, p.data()), r.check);
  }
  EXPECT_EQ(StampReg_HasStamp(p.handle(), nullptr, p.data()), 99);
  // Up to 32 stamps: then a new name is refused, a stored one is still taken.
  HKEY key = nullptr;
  ASSERT_EQ(StampReg_OpenStampKey(&key, p.handle(), p.data()), 1);
  for (int i = 0; i < 26; ++i) {
    TZSTAMP extra{};
    const std::u16string name = u"User stamp " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_BINARY, extra.bytes, TZ_STAMP_BYTES), ERROR_SUCCESS);
  }
  RegCloseKey(key);
  EXPECT_EQ(StampReg_CheckNewStampName(p.handle(), u"Mine", p.data()), 4);
  EXPECT_EQ(StampReg_CheckNewStampName(p.handle(), u"User stamp C", p.data()), 2);
  EXPECT_EQ(StampReg_HasStamp(p.handle(), u"User stamp C", p.data()), 1);
}

TEST(StampReg, MachineWideCopy) {
  StampPrinter p;
  ASSERT_TRUE(p.ready());
  HKEY machine = nullptr, others = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"Software\\PEL\\Driver\\Stamps", &machine), ERROR_SUCCESS);
  TZSTAMP s{};
  ASSERT_EQ(RegSetValueExW(machine, u"Company", 0, REG_BINARY, s.bytes, TZ_STAMP_BYTES), ERROR_SUCCESS);
  ASSERT_EQ(RegCreateKeyW(machine, u"Others", &others), ERROR_SUCCESS);
  static const char16_t version[] = u"0.01";
  RegSetValueExW(others, u"Stamp Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), sizeof version);
  RegCloseKey(others);
  RegCloseKey(machine);
  DWORD count = 0;
  EXPECT_EQ(StampReg_CountStamps(p.handle(), &count, p.data()), 1);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(StampReg_HasStamp(p.handle(), u"Company", p.data()), 1);
  EXPECT_EQ(OthersVersion(p.handle()), u"0.01");
}

// A machine-wide tree is copied down to the deepest level Windows keeps; a
// deeper one is refused, not followed until the stack runs out.
TEST(StampReg, DeepMachineTree) {
  struct {
    int levels;
    int counted;
  } rows[] = {{400, 1}, {600, 8}};
  for (const auto& r : rows) {
    StampPrinter p;
    ASSERT_TRUE(p.ready());
    std::u16string path = u"Software\\PEL\\Driver\\Stamps";
    HKEY machine = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, path.c_str(), &machine), ERROR_SUCCESS);
    TZSTAMP s{};
    ASSERT_EQ(RegSetValueExW(machine, u"Company", 0, REG_BINARY, s.bytes, TZ_STAMP_BYTES), ERROR_SUCCESS);
    RegCloseKey(machine);
    for (int i = 0; i < r.levels; ++i) path += u"\\k";
    HKEY deep = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, path.c_str(), &deep), ERROR_SUCCESS) << r.levels;
    RegCloseKey(deep);
    DWORD count = 0;
    EXPECT_EQ(StampReg_CountStamps(p.handle(), &count, p.data()), r.counted) << r.levels;
    if (r.counted == 1) {
      EXPECT_EQ(count, 1u);
    }
  }
}

TEST(UiSubsFt, TrueTypeNamesOnce) {
  UISUBSFTCONTEXT c{};
  c.ok = TRUE;
  const LONG live = psmem_GetLiveCount();
  auto font = [](const char16_t* full) {
    ENUMLOGFONTW e{};
    std::memcpy(e.elfFullName, full, std::char_traits<char16_t>::length(full) * 2);
    return e;
  };
  const ENUMLOGFONTW a = font(u"Arial Bold"), b = font(u"Arial"), raster = font(u"System");
  TEXTMETRICW tm{};
  for (auto* e : {&a, &b, &a}) EXPECT_EQ(uiSubsFt_EnumFullNames(&e->elfLogFont, &tm, TRUETYPE_FONTTYPE, reinterpret_cast<intptr_t>(&c)), 1);
  EXPECT_EQ(uiSubsFt_EnumFullNames(&raster.elfLogFont, &tm, 0, reinterpret_cast<intptr_t>(&c)), 1);
  EXPECT_EQ(c.count, 2u);
  EXPECT_EQ(c.bytes, (11u + 6u) * 2);
  ASSERT_NE(c.head, nullptr);
  EXPECT_EQ(std::u16string(c.head->name), u"Arial Bold");
  uiSubsFt_FreeFontList(&c);
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

TEST(DMlib, SizesAndModes) {
  StampPrinter p;
  ASSERT_TRUE(p.ready());
  std::vector<BYTE> out(2932), in(2932);
  DWORD size = 100;
  EXPECT_EQ(DMlib_ConvertDevMode(u"Stamp printer", in.data(), out.data(), &size, DMLIB_CONVERT), -1);
  EXPECT_EQ(size, 2932u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(DMlib_ConvertDevMode(u"Stamp printer", nullptr, out.data(), &size, DMLIB_DEFAULTS), 3);
  EXPECT_EQ(DMlib_ConvertDevMode(u"Stamp printer", out.data(), in.data(), &size, DMLIB_CONVERT), 2);  // copied
  EXPECT_EQ(in, out);
  std::vector<BYTE> junk(2932, 0);
  EXPECT_EQ(DMlib_ConvertDevMode(u"Stamp printer", junk.data(), in.data(), &size, DMLIB_CONVERT), 3);
  EXPECT_EQ(DMlib_ConvertDevMode(u"Stamp printer", out.data(), in.data(), &size, 2), -2);
  EXPECT_EQ(DMlib_ConvertDevMode(u"No printer", out.data(), in.data(), &size, DMLIB_CONVERT), -2);
  EXPECT_EQ(DMlib_ConvertDevMode(u"Stamp printer", out.data(), in.data(), nullptr, DMLIB_CONVERT), -2);
}

}  // namespace
