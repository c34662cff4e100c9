#include <gtest/gtest.h>

#include <functional>

#include "DRAWDDD.h"
#include "DrvEntries.h"
#include "JOBDATA.h"
#include "TzDmItem.h"
#include "drv_env.h"
#include "platform/gditrace.h"
#include "platform/wingdi.h"
#include "platform/winmsgbox.h"
#include "platform/winreg.h"
#include "prompt_hook.h"
#include "psmem.h"

namespace {

DEVMODEW* Dm(std::vector<BYTE>& dm) { return reinterpret_cast<DEVMODEW*>(dm.data()); }

void SetFormName(DEVMODEW* d, const char16_t* name) {
  std::memset(d->dmFormName, 0, sizeof d->dmFormName);
  std::char_traits<char16_t>::copy(d->dmFormName, name, std::char_traits<char16_t>::length(name));
}

void SetItem(void* settings, void* pd, WORD id, uint64_t value) {
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  ASSERT_EQ(TzDM_FindItem(id, &row, &kind), 0);
  ASSERT_EQ(CdmDdm_SetItemTyped(settings, pd, id, row->presented ? row->presented : row->type, value), 0) << id;
}

struct Caps {
  LONG horzRes, vertRes, physWidth, physHeight, offsetX, offsetY, logPixels, horzSize;
};

Caps CapsOf(const GDIINFO& g) {
  return {LONG(g.ulHorzRes), LONG(g.ulVertRes), g.szlPhysSize.cx, g.szlPhysSize.cy, g.ptlPhysOffset.x,
          g.ptlPhysOffset.y, LONG(g.ulLogPixelsX), LONG(g.ulHorzSize)};
}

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
    EXPECT_EQ(e.gdi.ulAspectXY, ULONG(c.dpi * 1414 / 1000));
    EXPECT_TRUE(e.patternsCleared);
  }
}

// Forms the application's device mode cannot pick through the merge are set
// on the record and worked out again: A0 from its printer form and paper
// record, a custom paper 256 with the application's size, and the roll paper
// with and without a page length (10000 marks a roll: 150000 without one).
TEST(DrvEnable, FormTable) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  ASSERT_GT(AddPrinterForm(p.handle(), u"A0", 841000, 1189000), 0u);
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
    Enabled e(p, dm);
    ASSERT_NE(e.pdev, nullptr);
    DEVMODEW& s = e.pdev->settings.devmode.dm;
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
    ASSERT_EQ(Enable_SetupForms(e.pdev, Dm(app), nullptr, &paper), 1) << c.name;
    GDIINFO gdi{};
    e.pdev->logPixels = c.dpi;
    Enable_FillGdiInfo(e.pdev, &paper, nullptr, &gdi);
    ExpectCaps(CapsOf(gdi), c.want, c.name);
  }
}

}  // namespace
