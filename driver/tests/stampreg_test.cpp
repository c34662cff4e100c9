#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CrUsrReg.h"
#include "DMlib.h"
#include "PRNID.h"
#include "SettingsBlocks.h"
#include "StampReg.h"
#include "TzPD.h"
#include "platform/winreg.h"
#include "printer_root.h"
#include "psmem.h"
#include "uiSubsFt.h"

namespace {

const char16_t kBase[] = u"Software\\PEL\\Wide\\";
const char16_t kMachine[] = u"Software\\PEL\\Wide Defaults\\";

int FakeBase(HANDLE, WCHAR* out, DWORD) {
  memcpy(out, kBase, sizeof kBase);
  return 1;
}
int FakeMachinePath(HANDLE, WCHAR* out, DWORD) {
  memcpy(out, kMachine, sizeof kMachine);
  return 1;
}

class Stamps : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.ok());
    CRUSRREG_MODELDATA model{FakeBase, nullptr, nullptr};
    CrUsrReg_SetModelData(&model);
    StampReg_SetRegistryPathLookup(FakeMachinePath);
    TzPD_InitModulePaths(nullptr, nullptr);
    BYTE id[16];
    ASSERT_EQ(PRNID_Create(root.printer(), id), 1);
    ASSERT_EQ(PRNID_Store(root.printer(), id), 1);
  }
  void TearDown() override {
    TzPD_ReleaseModulePaths();
    StampReg_SetRegistryPathLookup(nullptr);
    CrUsrReg_SetModelData(nullptr);
  }
  std::u16string UserPath(int which) {
    WCHAR path[260];
    return CrUsrReg_GetStampsKeyPath(root.printer(), path, 260, which) ? path : u"";
  }
  std::vector<std::u16string> Values(HKEY key, DWORD wantType) {
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
      WCHAR name[260];
      DWORD chars = 260, type = 0;
      if (RegEnumValueW(key, i, name, &chars, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) break;
      if (type == wantType) names.emplace_back(name);
    }
    return names;
  }
  void AddStamps(int n) {
    HKEY key = nullptr;
    ASSERT_EQ(StampReg_OpenStampKey(&key, root.printer()), 1);
    for (int i = 0; i < n; ++i) {
      STAMPINFO s{};
      const std::u16string name = u"Mine " + std::u16string(1, static_cast<char16_t>(u'A' + i));
      memcpy(s.name, name.c_str(), (name.size() + 1) * 2);
      ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_BINARY, reinterpret_cast<BYTE*>(&s), sizeof s),
                ERROR_SUCCESS);
    }
    RegCloseKey(key);
  }
  PrinterRoot root;
};

TEST_F(Stamps, FirstOpenMakesTheBuiltInSet) {
  HKEY key = nullptr;
  ASSERT_EQ(StampReg_OpenStampKey(&key, root.printer()), 1);
  const auto names = Values(key, REG_BINARY);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Confidential", u"DRAFT", u"COPY", u"URGENT", u"APPROVED", u"VOID"}));
  STAMPINFO s{};
  DWORD type = 0, bytes = sizeof s;
  ASSERT_EQ(RegQueryValueExW(key, u"Confidential", nullptr, &type, reinterpret_cast<BYTE*>(&s), &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(bytes, 308u);
  EXPECT_EQ(std::u16string(s.text), u"CONFIDENTIAL");
  EXPECT_EQ(std::u16string(s.face), u"Times New Roman");
  EXPECT_EQ(s.colour, 0x33FFu);
  EXPECT_EQ(s.position, 514);
  EXPECT_EQ(s.height, 200);
  EXPECT_EQ(s.charSet, 128);
  RegCloseKey(key);
  HKEY others = nullptr;
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, UserPath(1).c_str(), &others), ERROR_SUCCESS);
  char16_t version[8] = {};
  bytes = sizeof version;
  ASSERT_EQ(RegQueryValueExW(others, u"Stamp Version", nullptr, &type, reinterpret_cast<BYTE*>(version), &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(bytes, 10u);  // "0.01" with its terminator
  EXPECT_EQ(std::u16string(version), u"0.01");
  RegCloseKey(others);

  STAMPINFO row4{};
  ASSERT_EQ(StampReg_LoadDefaultStamp(&row4, 4), 1);
  EXPECT_EQ(row4.escapement, -450);
  EXPECT_EQ(row4.orientation, -450);
  EXPECT_EQ(row4.weight, 700);
  EXPECT_EQ(std::u16string(row4.face), u"Arial");
  EXPECT_EQ(StampReg_LoadDefaultStamp(&row4, 7), 0);
}

TEST_F(Stamps, MachineWideCopyIsTakenWithItsSubKeys) {
  HKEY machine = nullptr, sub = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"Software\\PEL\\Wide Defaults\\Stamps", &machine), ERROR_SUCCESS);
  STAMPINFO s{};
  memcpy(s.name, u"House", 12);
  ASSERT_EQ(RegSetValueExW(machine, u"House", 0, REG_BINARY, reinterpret_cast<BYTE*>(&s), sizeof s), ERROR_SUCCESS);
  ASSERT_EQ(RegCreateKeyW(machine, u"Others", &sub), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(sub, u"Stamp Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"0.01"), 10),
            ERROR_SUCCESS);
  RegCloseKey(sub);
  RegCloseKey(machine);

  HKEY key = nullptr;
  ASSERT_EQ(StampReg_OpenStampKey(&key, root.printer()), 1);
  EXPECT_EQ(Values(key, REG_BINARY), std::vector<std::u16string>{u"House"});
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, UserPath(1).c_str(), &sub), ERROR_SUCCESS);
  EXPECT_EQ(Values(sub, REG_SZ), std::vector<std::u16string>{u"Stamp Version"});
  RegCloseKey(sub);
  EXPECT_EQ(StampReg_HasStamp(root.printer(), u"House"), 1);
  EXPECT_EQ(StampReg_HasStamp(root.printer(), u"Garden"), 9);
}

TEST_F(Stamps, NameChecks) {
  // Built-in names are answered without opening (or creating) the key.
  EXPECT_EQ(StampReg_CheckNewStampName(root.printer(), u"DRAFT"), 2);
  EXPECT_EQ(StampReg_HasStamp(root.printer(), u"Confidential"), 3);
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyW(HKEY_CURRENT_USER, UserPath(0).c_str(), &key), ERROR_SUCCESS);
  EXPECT_EQ(StampReg_IsDefaultStampName(u"draft"), 0);
  EXPECT_EQ(StampReg_CheckNewStampName(root.printer(), nullptr), 1);
  EXPECT_EQ(StampReg_HasStamp(root.printer(), nullptr), 99);

  EXPECT_EQ(StampReg_CheckNewStampName(root.printer(), u"Mine A"), 1);
  AddStamps(26);  // 6 built-in + 26 = 32
  DWORD count = 0;
  EXPECT_EQ(StampReg_CountStamps(root.printer(), &count), 1);
  EXPECT_EQ(count, 32u);
  EXPECT_EQ(StampReg_CheckNewStampName(root.printer(), u"Another"), 4);
  EXPECT_EQ(StampReg_CheckNewStampName(root.printer(), u"Mine C"), 2);
  EXPECT_EQ(StampReg_CountStamps(root.printer(), nullptr), 99);
}

TEST_F(Stamps, NoModelTextNoKey) {
  StampReg_SetRegistryPathLookup(nullptr);
  HKEY key = nullptr;
  EXPECT_EQ(StampReg_OpenStampKey(&key, root.printer()), 99);
  WCHAR* path = nullptr;
  EXPECT_EQ(StampReg_GetStampKeyPath(2, root.printer(), &path), 99);
  EXPECT_EQ(StampReg_HasStamp(root.printer(), u"Mine"), 8);
}

ENUMLOGFONTW Font(const char16_t* face, const char16_t* full) {
  ENUMLOGFONTW f{};
  memcpy(f.elfLogFont.lfFaceName, face, (std::u16string(face).size() + 1) * 2);
  memcpy(f.elfFullName, full, (std::u16string(full).size() + 1) * 2);
  return f;
}

TEST(SubsFt, FullNamesAreListedOnce) {
  TestRoot root;
  const LONG live = psmem_GetLiveCount();
  UISUBSFT_OWNER owner{};
  owner.context = uiSubsFt_CreateContext(nullptr);
  ASSERT_NE(owner.context, nullptr);
  const intptr_t ctx = reinterpret_cast<intptr_t>(owner.context);
  TEXTMETRICW tm{};
  const ENUMLOGFONTW bold = Font(u"Serif", u"Serif Bold");
  const ENUMLOGFONTW plain = Font(u"Serif", u"Serif");
  const ENUMLOGFONTW raster = Font(u"Small", u"Small Fonts");
  EXPECT_EQ(uiSubsFt_EnumFullNames(&bold.elfLogFont, &tm, TRUETYPE_FONTTYPE, ctx), 1);
  EXPECT_EQ(uiSubsFt_EnumFullNames(&plain.elfLogFont, &tm, TRUETYPE_FONTTYPE, ctx), 1);
  EXPECT_EQ(uiSubsFt_EnumFullNames(&bold.elfLogFont, &tm, TRUETYPE_FONTTYPE, ctx), 1);  // met twice
  EXPECT_EQ(uiSubsFt_EnumFullNames(&raster.elfLogFont, &tm, 0, ctx), 1);               // not TrueType
  EXPECT_EQ(uiSubsFt_EnumFamilies(&raster.elfLogFont, &tm, 0, ctx), 1);
  EXPECT_EQ(owner.context->count, 2u);
  EXPECT_EQ(owner.context->totalBytes, (11u + 6u) * 2u);
  ASSERT_NE(owner.context->head, nullptr);
  EXPECT_EQ(std::u16string(owner.context->head->name), u"Serif Bold");
  EXPECT_EQ(std::u16string(owner.context->head->next->name), u"Serif");
  EXPECT_TRUE(owner.context->ok);
  owner.buffers[0] = psmem_memalloc(16, __FILE__, __LINE__);
  uiSubsFt_FreeFontList(&owner);
  EXPECT_EQ(owner.context, nullptr);
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

void* FakeOpen(HANDLE) { return reinterpret_cast<void*>(0xD0); }
void FakeClose(void*) {}
int g_outcome = 0;
int FakeConvert(const WCHAR* name, void*, const void*, void* out) {
  if (std::u16string(name) != u"Plotter A") return -1;
  memset(out, 0x11, TZ_DEVMODE_BYTES);
  return g_outcome;
}
int FakeDefaults(const WCHAR*, void*, void* out) {
  memset(out, 0x22, TZ_DEVMODE_BYTES);
  return 1;
}

TEST(DMlib, ConvertDevModeSizesAndOutcomes) {
  PrinterRoot root;
  ASSERT_TRUE(root.ok());
  std::vector<BYTE> in(TZ_DEVMODE_BYTES), out(TZ_DEVMODE_BYTES);
  DWORD size = 100;
  EXPECT_EQ(DMlib_ConvertDevMode(u"Plotter A", in.data(), out.data(), nullptr, 1), -2);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DMlib_ConvertDevMode(u"Plotter A", in.data(), out.data(), &size, 1), -2);  // no model data
  DMLIB_MODELCALLS calls{FakeOpen, FakeClose, FakeConvert, FakeDefaults};
  DMlib_SetModelCalls(&calls);
  const LONG live = psmem_GetLiveCount();
  EXPECT_EQ(DMlib_ConvertDevMode(u"Plotter A", in.data(), out.data(), &size, 1), -1);
  EXPECT_EQ(size, 2932u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  for (int outcome : {0, 1, 2, -1}) {
    g_outcome = outcome;
    SetLastError(1234);
    EXPECT_EQ(DMlib_ConvertDevMode(u"Plotter A", in.data(), out.data(), &size, 1),
              outcome == -1 ? -2 : outcome + 1);
    EXPECT_EQ(GetLastError(), 1234u);  // the caller's last error comes back
  }
  EXPECT_EQ(DMlib_ConvertDevMode(u"Plotter A", nullptr, out.data(), &size, 1), -2);
  EXPECT_EQ(DMlib_ConvertDevMode(u"Plotter A", nullptr, out.data(), &size, 4), 3);
  EXPECT_EQ(out[0], 0x22);
  EXPECT_EQ(DMlib_ConvertDevMode(u"Plotter A", in.data(), out.data(), &size, 2), -2);
  EXPECT_EQ(DMlib_ConvertDevMode(u"No such printer", in.data(), out.data(), &size, 1), -2);
  EXPECT_EQ(psmem_GetLiveCount(), live);
  DMlib_SetModelCalls(nullptr);
}

}  // namespace
