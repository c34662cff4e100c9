/*
 * Enables print devices through the driver's entry points and checks the capability tables, device
 * records, error codes and resource counts that come back. Most tests follow one path: DrvPrinter
 * supplies a printer and a device mode, SetItem or direct field writes change that device mode,
 * Enabled turns it into a live device, and the result is compared with a table of expected
 * figures. FormTable and DefaultDeviceFont instead edit a device that is already enabled and run
 * single set-up steps again. The device count and the tracked block count span all devices, so
 * each test has to release its own before it ends.
 */
#include <gtest/gtest.h>

#include <functional>

#include "DRAWDDD.h"
#include "DrvEntries.h"
#include "JOBDATA.h"
#include "QuryFont.h"
#include "TzDmItem.h"
#include "drv_env.h"
#include "platform/gditrace.h"
#include "platform/wingdi.h"
#include "platform/winmsgbox.h"
#include "platform/winreg.h"
#include "prompt_hook.h"
#include "psmem.h"

namespace {

// Views the raw bytes as a device mode. The pointer goes stale when the vector is resized, so the
// tests call this again after a resize instead of keeping the result.
DEVMODEW* Dm(std::vector<BYTE>& dm) { return reinterpret_cast<DEVMODEW*>(dm.data()); }

// The copy leaves out the terminator; clearing the whole field first supplies it. The name
// therefore has to be shorter than dmFormName, and nothing here checks that.
void SetFormName(DEVMODEW* d, const char16_t* name) {
  std::memset(d->dmFormName, 0, sizeof d->dmFormName);
  std::char_traits<char16_t>::copy(d->dmFormName, name, std::char_traits<char16_t>::length(name));
}

// Looks up the item's descriptor to learn which value type the setter has to be given: the
// presented type if there is one, else the stored type. It serves both a plain device mode, with a
// null pd, and the settings inside a live record, with that record's printerData. A failed ASSERT
// returns from this helper only, so the calling test carries on with the item unset.
void SetItem(void* settings, void* pd, WORD id, uint64_t value) {
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  ASSERT_EQ(TzDM_FindItem(id, &row, &kind), 0);
  ASSERT_EQ(CdmDdm_SetItemTyped(settings, pd, id, row->presented ? row->presented : row->type, value), 0) << id;
}

// Filled by position in CapsOf and in the case tables, so a change in field order has to be made
// in all of them. Values are in pixels, apart from logPixels in dots per inch and horzSize in
// millimetres.
struct Caps {
  LONG horzRes, vertRes, physWidth, physHeight, offsetX, offsetY, logPixels, horzSize;
};

Caps CapsOf(const GDIINFO& g) {
  return {LONG(g.ulHorzRes), LONG(g.ulVertRes), g.szlPhysSize.cx, g.szlPhysSize.cy, g.ptlPhysOffset.x,
          g.ptlPhysOffset.y, LONG(g.ulLogPixelsX), LONG(g.ulHorzSize)};
}

// Uses EXPECT throughout so that one wrong figure does not hide the others; name tells which case
// failed.
void ExpectCaps(const Caps& got, const Caps& want, const char* name) {
  EXPECT_EQ(got.horzRes, want.horzRes) << name;
  EXPECT_EQ(got.vertRes, want.vertRes) << name;
  EXPECT_EQ(got.physWidth, want.physWidth) << name;
  EXPECT_EQ(got.physHeight, want.physHeight) << name;
  EXPECT_EQ(got.offsetX, want.offsetX) << name;
  EXPECT_EQ(got.offsetY, want.offsetY) << name;
  EXPECT_EQ(got.logPixels, want.logPixels) << name;
  EXPECT_EQ(got.horzSize, want.horzSize) << name;
}

// Figures worked out by hand: sizes in 0.1 mm times dpi / 254, rounded up
// from a remainder of 127; A4 is 2100 x 2970 with margins 50 (left), 50
// (top), 30 (right), 40 (bottom); a turned form reports the top margin as
// its left offset and the right margin as its top offset.
TEST(DrvEnable, DeviceTableThroughEnablePdev) {
  // At 600 dpi the A4 width is 2100 * 600 / 254 = 4960 remainder 160, which goes up to 4961; at
  // 300 dpi it is 2480 remainder 80, which stays at 2480. The 30 margin gives 71 and 35 in the
  // same way.
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  struct Case {
    const char* name;
    short orientation, dpi;
    Caps want;
  } cases[] = {
      {"A4 portrait 600", 1, 600, {4961, 7016, 4961, 7016, 118, 118, 600, 210}},
      {"A4 landscape 600", 2, 600, {7016, 4961, 7016, 4961, 118, 71, 600, 297}},
      {"A4 portrait 300", 1, 300, {2480, 3508, 2480, 3508, 59, 59, 300, 210}},
      {"A4 landscape 300", 2, 300, {3508, 2480, 3508, 2480, 59, 35, 300, 297}},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> dm = p.defaultDevmode();
    ASSERT_FALSE(dm.empty());
    // The bits in dmFields mark which members of the device mode are meant to count, so they are
    // set along with the values.
    Dm(dm)->dmFields |= DM_ORIENTATION | DM_PRINTQUALITY;
    Dm(dm)->dmOrientation = c.orientation;
    Dm(dm)->dmPrintQuality = Dm(dm)->dmYResolution = c.dpi;
    Enabled e(p, dm);
    ASSERT_NE(e.pdev, nullptr) << c.name;
    ExpectCaps(CapsOf(e.gdi), c.want, c.name);
    EXPECT_EQ(e.pdev->logicalForm.rotated, c.orientation == 2 ? 1 : 0) << c.name;
    EXPECT_EQ(e.gdi.flTextCaps, 0x1807u);
    EXPECT_EQ(e.gdi.ulVersion, 0x601u);
    EXPECT_EQ(e.gdi.ulHTPatternSize, c.dpi == 600 ? 7u : 5u);
    // Integer division drops the fraction: 600 gives 848 and 300 gives 424.
    EXPECT_EQ(e.gdi.ulAspectXY, ULONG(c.dpi * 1414 / 1000));
    EXPECT_TRUE(e.patternsCleared);
    EXPECT_EQ(e.pdev->passThru.modelVersion, 0x1010501) << "pass-through set up with the record";
    EXPECT_EQ(e.pdev->copies, e.pdev->settings.devmode.dm.dmCopies);
    EXPECT_EQ(Enable_GetItemInt(e.pdev, 477), 1);
    EXPECT_EQ(e.pdev->faxMode, 1) << "the fixture's table 23 is 1";
  }
}

// The application's duplex setting reaches the device record when the
// model offers it, from the driver's own device mode and from a public one.
TEST(DrvEnable, DuplexOfTheApplicationReachesTheRecord) {
  struct Case {
    const char* name;
    bool publicOnly;
    short asked, want;
  } cases[] = {
      {"long edge", false, 2, 2},
      {"short edge", false, 3, 3},
      {"long edge, public part only", true, 2, 2},
      {"a value not offered", false, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new printer for each case, set up by AddDuplexChoices so that the model offers duplex;
    // without the offer the asked value would not be expected to reach the record.
    DrvPrinter p("Duplex printer", AddDuplexChoices);
    ASSERT_TRUE(p.ok());
    std::vector<BYTE> dm = p.jobDevmode();
    ASSERT_FALSE(dm.empty());
    if (c.publicOnly) {
      // Cutting the buffer is not enough: dmSize and dmDriverExtra must agree with it, so that the
      // device mode declares no driver part behind the public one.
      dm.resize(sizeof(DEVMODEW));
      Dm(dm)->dmSize = sizeof(DEVMODEW);
      Dm(dm)->dmDriverExtra = 0;
    }
    Dm(dm)->dmFields |= DM_DUPLEX;
    Dm(dm)->dmDuplex = c.asked;
    Enabled e(p, dm);
    ASSERT_NE(e.pdev, nullptr);
    EXPECT_EQ(e.pdev->settings.devmode.dm.dmDuplex, c.want);
  }
}

// Forms the application's device mode cannot pick through the merge are set
// on the record and worked out again: A0 from its printer form and paper
// record, a custom paper 256 with the application's size, and the roll paper
// with and without a page length (10000 marks a roll: 150000 without one).
TEST(DrvEnable, FormTable) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  // Form sizes are in thousandths of a millimetre, so 841000 comes back as a horzSize of 841.
  ASSERT_GT(AddPrinterForm(p.handle(), u"A0", 841000, 1189000), 0u);
  // The form's own length of 1000 mm appears in neither roll result: 150000 * 600 / 254 rounds to
  // 354331 and 20000 * 600 / 254 to 47244.
  ASSERT_GT(AddPrinterForm(p.handle(), u"Roll 36 in", 914000, 1000000), 0u);
  struct Case {
    const char* name;
    const char16_t* form;  // null: the application's custom paper
    short orientation, dpi;
    LONG pageLength;
    Caps want;
  } cases[] = {
      {"A0 portrait 600", u"A0", 1, 600, 0, {19866, 28087, 19866, 28087, 118, 118, 600, 841}},
      {"A0 landscape 300", u"A0", 2, 300, 0, {14043, 9933, 14043, 9933, 59, 35, 300, 1189}},
      {"custom 9140 x 12000", nullptr, 1, 600, 0, {21591, 28346, 21591, 28346, 118, 118, 600, 914}},
      {"roll, no page length", u"Roll 36 in", 1, 600, 0, {21591, 354331, 21591, 354331, 118, 118, 600, 914}},
      {"roll, page length 20000", u"Roll 36 in", 1, 600, 20000, {21591, 47244, 21591, 47244, 118, 118, 600, 914}},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> dm = p.defaultDevmode();
    // Enabled with the unchanged defaults first; the case is then applied to the finished record.
    Enabled e(p, dm);
    ASSERT_NE(e.pdev, nullptr);
    // A reference into the record, so the writes below change the live settings and not the device
    // mode in dm.
    DEVMODEW& s = e.pdev->settings.devmode.dm;
    // Only the custom paper case changes this copy; for the named forms the application's device
    // mode stays at the defaults.
    std::vector<BYTE> app = dm;
    if (c.form) {
      s.dmFields |= DM_FORMNAME;
      SetFormName(&s, c.form);
    } else {
      Dm(app)->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH | DM_PAPERSIZE;
      Dm(app)->dmPaperSize = 256;
      Dm(app)->dmPaperWidth = 9140;
      Dm(app)->dmPaperLength = 12000;
    }
    s.dmFields |= DM_ORIENTATION;
    s.dmOrientation = c.orientation;
    s.dmPrintQuality = c.dpi;
    SetItem(&e.pdev->settings, e.pdev->printerData, 373, c.pageLength);
    ENABLEPAPER paper{};
    // Has to follow all the edits above, because it works the form out from the record and the
    // application's device mode and leaves the result in paper for the next step.
    ASSERT_EQ(Enable_SetupForms(e.pdev, Dm(app), nullptr, &paper), 1) << c.name;
    GDIINFO gdi{};
    // Set by hand because the record was enabled from the default device mode, before the case's
    // dpi was chosen.
    e.pdev->logPixels = c.dpi;
    Enable_FillGdiInfo(e.pdev, &paper, nullptr, &gdi);
    ExpectCaps(CapsOf(gdi), c.want, c.name);
  }
}

}  // namespace

namespace {

// A margin tail of the application (paper 9; margins 100, 200, 300, 400)
// replaces the paper record's margins when its device mode says 2722 bytes
// of driver part; with 2712 no tail is read. Portrait takes the first pair
// as left and right, the second as top and bottom; landscape turns them.
TEST(DrvEnable, MarginTail) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  struct Case {
    // The two values differ by 10 bytes, exactly the five SHORTs of the tail.
    WORD extra;
    Caps want;
  } cases[] = {
      // W = 2100 - 100 - 200, H = 2970 - 300 - 400, L = 100, T = 300.
      {2722, {4252, 5362, 4961, 7016, 236, 709, 600, 180}},
      {2712, {4961, 7016, 4961, 7016, 118, 118, 600, 210}},
  };
  // Landscape: L = 400, T = 100, W = 2970 - 300 - 400, H = 2100 - 100 - 200.
  const Caps turned{5362, 4252, 7016, 4961, 945, 236, 600, 227};
  for (const Case& c : cases) {
    std::vector<BYTE> dm = p.defaultDevmode();
    // Set for both rows, so the declared byte count is the only thing that differs between them.
    SetItem(dm.data(), nullptr, 387, 1);
    Dm(dm)->dmFields |= DM_ORIENTATION;
    Dm(dm)->dmOrientation = 1;
    // The paper number comes first, then the margins in tenths of a millimetre. In portrait 2100 -
    // 100 - 200 = 1800 is left, which is 4252 pixels at 600 dpi and a horzSize of 180.
    const SHORT tail[5] = {9, 100, 200, 300, 400};
    dm.resize(dm.size() + sizeof tail);
    // The tail bytes are present in both cases; with 2712 they merely lie beyond the size that
    // dmDriverExtra declares.
    std::memcpy(dm.data() + TZ_DEVMODE_BYTES, tail, sizeof tail);
    Dm(dm)->dmDriverExtra = c.extra;
    Enabled e(p, dm);
    ASSERT_NE(e.pdev, nullptr) << c.extra;
    EXPECT_EQ(Dm(dm)->dmDriverExtra, 2712) << "shortened in place";
    ExpectCaps(CapsOf(e.gdi), c.want, c.extra == 2722 ? "tail" : "no tail");
    // The landscape figures apply only when the tail is read.
    if (c.extra != 2722) continue;
    // The first enable left dmDriverExtra at 2712, so the tail and the larger count are put back
    // before the second one; otherwise the margins would not be read again.
    dm.resize(TZ_DEVMODE_BYTES + sizeof tail);
    std::memcpy(dm.data() + TZ_DEVMODE_BYTES, tail, sizeof tail);
    Dm(dm)->dmDriverExtra = c.extra;
    Dm(dm)->dmOrientation = 2;
    Enabled l(p, dm);
    ASSERT_NE(l.pdev, nullptr);
    ExpectCaps(CapsOf(l.gdi), turned, "tail, landscape");
  }
}

// The caller's buffer may be larger than, equal to or smaller than the 320 bytes the driver has to
// give. With 400 the last 80 bytes must stay untouched, and with 100 nothing may be written past
// the first 100.
TEST(DrvEnable, GdiInfoBufferSizes) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  for (ULONG size : {400u, 320u, 100u}) {
    std::vector<BYTE> dm = p.defaultDevmode();
    Enabled e(p, dm, size);
    ASSERT_NE(e.pdev, nullptr);
    // Bytes past what was copied keep the caller's filler.
    const size_t copied = std::min<size_t>(size, 320);
    for (size_t i = 0; i < e.capsTail.size(); ++i) EXPECT_EQ(e.capsTail[i], 0xEE) << size << " at " << copied + i;
    // With a 100 byte buffer this field lies past the copied part, while ulVersion at the very
    // start is there for every size.
    if (size >= 320) {
      EXPECT_EQ(e.gdi.ulHTPatternSize, 7u);
    }
    EXPECT_EQ(e.gdi.ulVersion, 0x601u);
  }
}

// Compares the capability flags bit for bit. Colour adds the low four bits (0x2410 becomes
// 0x241F), and MODE bit 1 takes away 0x2000; MODE bits 0 and 2 change nothing.
TEST(DrvEnable, GraphicsCaps) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  struct Case {
    const char* name;
    bool colour;
    DWORD mode;
    FLONG want;
  } cases[] = {
      {"mono", false, 0, 0x40002410},
      {"colour", true, 0, 0x4000241F},
      {"colour, MODE bit 1", true, 2, 0x4000041F},
      {"mono, MODE bits 0 and 2", false, 5, 0x40002410},
  };
  for (const Case& c : cases) {
    DWORD mode = c.mode;
    // All cases share one printer, so MODE is written each time, even when it is 0; otherwise the
    // value of an earlier case would carry over. It must be in place before the device is enabled.
    ASSERT_EQ(SetPrinterDataW(p.handle(), u"MODE", REG_DWORD, reinterpret_cast<BYTE*>(&mode), sizeof mode), 0u);
    std::vector<BYTE> dm = p.defaultDevmode();
    SetItem(dm.data(), nullptr, 1311, c.colour);
    SetItem(dm.data(), nullptr, 1345, c.colour);
    Enabled e(p, dm);
    ASSERT_NE(e.pdev, nullptr) << c.name;
    EXPECT_EQ(e.dev.flGraphicsCaps, c.want) << c.name;
    EXPECT_EQ(e.dev.iDitherFormat, BMF_24BPP);
    EXPECT_NE(e.dev.hpalDefault, nullptr);
    EXPECT_EQ(e.dev.hpalDefault, e.pdev->palette);
  }
}

// Before any band the surface is colour for TZMMR output (unless flag 1340)
// and for TIFF output with density mono conversion.
TEST(DrvEnable, SurfaceColourBeforeBanding) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  struct Case {
    // The last row shows that density counts only without TZMMR: with TZMMR and flag 1340 both
    // set, the surface stays at 1 bit although density is on.
    bool tzmmr, flag1340, density;
    ULONG bits, colours, format;
  } cases[] = {{false, false, false, 1, 2, 0}, {true, false, false, 24, 16, 6}, {true, true, false, 1, 2, 0},
               {false, false, true, 24, 16, 6}, {true, true, true, 1, 2, 0}};
  for (const Case& c : cases) {
    std::vector<BYTE> dm = p.defaultDevmode();
    SetItem(dm.data(), nullptr, 1326, c.tzmmr);
    SetItem(dm.data(), nullptr, 1340, c.flag1340);
    SetItem(dm.data(), nullptr, 1349, c.density);
    Enabled e(p, dm);
    ASSERT_NE(e.pdev, nullptr);
    EXPECT_EQ(e.gdi.cBitsPixel, c.bits) << c.tzmmr << c.flag1340 << c.density;
    EXPECT_EQ(e.gdi.ulNumColors, c.colours);
    EXPECT_EQ(e.gdi.ulHTOutputFormat, c.format);
    EXPECT_EQ(e.gdi.flRaster, 0x2AABu);
    EXPECT_EQ(e.gdi.flHTFlags, 2u);
  }
}

// The default device font (item 384) must be one of the offered fonts.
TEST(DrvEnable, DefaultDeviceFont) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  std::vector<BYTE> dm = p.defaultDevmode();
  Enabled e(p, dm);
  ASSERT_NE(e.pdev, nullptr);
  // A hand-made font table with a single entry, number 5. The character set and pitch values are
  // distinctive so that they can be recognised in the DEVINFO fonts below.
  DEVFONTDESC font{};
  font.fontNumber = 5;
  font.ifi.jWinCharSet = 128;
  font.ifi.jWinPitchAndFamily = 0x31;
  DEVFONTDESC* descriptors[1] = {&font};
  DEVFONTTABLES fonts{};
  fonts.deviceFontCount = 1;
  fonts.deviceFonts = descriptors;
  e.pdev->deviceFonts = &fonts;
  e.pdev->deviceFontCount = 1;
  DEVINFO info{};
  // No offered font has number 7, so filling the table must fail; the same call succeeds once the
  // item names font 5.
  SetItem(&e.pdev->settings, e.pdev->printerData, 384, 7);
  EXPECT_FALSE(Enable_FillDevInfo(e.pdev, &info));
  SetItem(&e.pdev->settings, e.pdev->printerData, 384, 5);
  ASSERT_TRUE(Enable_FillDevInfo(e.pdev, &info));
  EXPECT_EQ(std::u16string(info.lfDefaultFont.lfFaceName), u"Courier");
  EXPECT_EQ(std::u16string(info.lfAnsiVarFont.lfFaceName), u"Helvetica");
  EXPECT_EQ(info.lfAnsiVarFont.lfPitchAndFamily, 0x22);
  EXPECT_EQ(info.lfAnsiFixFont.lfPitchAndFamily, 0x31);
  // Ten points at 600 dpi: 6000 / 72 is 83 in integers, so the height is -83. The negative sign
  // asks for character height rather than cell height.
  EXPECT_EQ(info.lfDefaultFont.lfHeight, -(600 * 10 / 72));
  EXPECT_EQ(info.lfDefaultFont.lfCharSet, 128);
  EXPECT_EQ(info.lfDefaultFont.lfWeight, 400);
  // The table lives on this function's stack and is destroyed before e, so the record must let go
  // of it before the device is disabled.
  e.pdev->deviceFonts = nullptr;
  e.pdev->deviceFontCount = 0;
}

// Calls the entry point directly, since each call replaces just one argument with null and keeps
// the others valid: device mode, GDIINFO buffer, DEVINFO buffer, engine handle and printer handle
// in turn.
TEST(DrvEnable, RefusedArguments) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  std::vector<BYTE> dm = p.defaultDevmode();
  GDIINFO gdi{};
  DEVINFO dev{};
  // Its address merely serves as a non-null engine handle.
  int engine = 0;
  HDEV hdev = reinterpret_cast<HDEV>(&engine);
  auto* d = Dm(dm);
  WCHAR* name = const_cast<WCHAR*>(p.name().c_str());
  EXPECT_EQ(DrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi), sizeof dev, &dev,
                          hdev, name, p.handle()),
            nullptr);
  EXPECT_EQ(DrvEnablePDEV(d, nullptr, 0, nullptr, sizeof gdi, nullptr, sizeof dev, &dev, hdev, name, p.handle()),
            nullptr);
  EXPECT_EQ(DrvEnablePDEV(d, nullptr, 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi), sizeof dev, nullptr,
                          hdev, name, p.handle()),
            nullptr);
  EXPECT_EQ(DrvEnablePDEV(d, nullptr, 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi), sizeof dev, &dev,
                          nullptr, name, p.handle()),
            nullptr);
  EXPECT_EQ(DrvEnablePDEV(d, nullptr, 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi), sizeof dev, &dev,
                          hdev, name, nullptr),
            nullptr);
  // A refused call must not leave a device counted.
  EXPECT_EQ(Enable_GetDeviceCount(), 0);
}

// Enabling and disabling leave no tracked block behind and count devices.
TEST(DrvEnable, DisableFreesEverything) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  std::vector<BYTE> dm = p.defaultDevmode();
  // Taken after the printer and device mode exist, so that blocks they may hold belong to the
  // baseline and only the devices' own blocks are measured.
  const LONG live = psmem_GetLiveCount();
  {
    // Two devices at once show that the count goes up per device; the inner scope ends both before
    // the final checks.
    Enabled a(p, dm), b(p, dm);
    ASSERT_NE(a.pdev, nullptr);
    ASSERT_NE(b.pdev, nullptr);
    EXPECT_EQ(Enable_GetDeviceCount(), 2);
    EXPECT_GT(psmem_GetLiveCount(), live);
  }
  EXPECT_EQ(Enable_GetDeviceCount(), 0);
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

// A broken signature at either end: every entry point refuses the record
// with ERROR_INVALID_PARAMETER and leaves its bytes as they were.
TEST(DrvEnable, CorruptedSignature) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  std::vector<BYTE> dm = p.defaultDevmode();
  // An intact second device, used as the other argument of DrvResetPDEV so that only one of its
  // two records is broken at a time.
  Enabled good(p, dm);
  ASSERT_NE(good.pdev, nullptr);
  for (int end = 0; end < 2; ++end) {
    Enabled e(p, dm);
    ASSERT_NE(e.pdev, nullptr);
    PDEV* pdev = e.pdev;
    // A reference, so flipping the bit changes the record itself, at its start in the first round
    // and at its end in the second.
    DWORD& signature = end ? pdev->signatureEnd : pdev->signature;
    signature ^= 0x100;
    // Taken after the bit is flipped, so the comparisons expect the broken signature to stay as
    // well.
    std::vector<BYTE> before(reinterpret_cast<BYTE*>(pdev), reinterpret_cast<BYTE*>(pdev) + sizeof(PDEV));
    DHPDEV dh = reinterpret_cast<DHPDEV>(pdev);
    SURFOBJ so{};
    so.dhpdev = dh;
    POINTL pt{5, 5};
    BRUSHOBJ bo{};
    SURFOBJ pattern{};
    XLATEOBJ xo{};
    // Each lambda returns true when the call was refused in its own way. DrvCompletePDEV returns
    // nothing, so for it only the error code and the byte comparison can show a refusal.
    const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
        {"DrvCompletePDEV", [&] { DrvCompletePDEV(dh, nullptr); return true; }},
        {"DrvResetPDEV old", [&] { return !DrvResetPDEV(dh, reinterpret_cast<DHPDEV>(good.pdev)); }},
        {"DrvResetPDEV new", [&] { return !DrvResetPDEV(reinterpret_cast<DHPDEV>(good.pdev), dh); }},
        {"DrvEnableSurface", [&] { return DrvEnableSurface(dh) == nullptr; }},
        {"DrvStartDoc", [&] { return !DrvStartDoc(&so, nullptr, 1); }},
        {"DrvStartPage", [&] { return !DrvStartPage(&so); }},
        {"DrvSendPage", [&] { return !DrvSendPage(&so); }},
        {"DrvEndDoc", [&] { return !DrvEndDoc(&so, 0); }},
        {"DrvStartBanding", [&] { return !DrvStartBanding(&so, &pt); }},
        {"DrvNextBand", [&] { return !DrvNextBand(&so, &pt); }},
        {"DrvEscape", [&] { return DrvEscape(&so, 0x5001, 0, nullptr, 0, nullptr) == 0; }},
        {"DrvRealizeBrush", [&] { return !DrvRealizeBrush(&bo, &so, &pattern, nullptr, &xo, 6); }},
    };
    for (const auto& [name, call] : calls) {
      // Cleared before each call, so an error code left by the previous one cannot make the check
      // pass.
      SetLastError(0);
      EXPECT_TRUE(call()) << name;
      EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << name;
      EXPECT_EQ(std::memcmp(before.data(), pdev, sizeof(PDEV)), 0) << name;
    }
    // Disabling a broken record only returns.
    DrvDisableSurface(dh);
    DrvDisablePDEV(dh);
    EXPECT_EQ(std::memcmp(before.data(), pdev, sizeof(PDEV)), 0);
    // Still both devices: the refused disable must not have lowered the count.
    EXPECT_EQ(Enable_GetDeviceCount(), 2);
    // A second XOR with the same bit restores the signature. Without it the release of e at the
    // end of the round would be refused too, and the device would stay counted.
    signature ^= 0x100;
  }
}

}  // namespace
