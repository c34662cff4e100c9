#include <gtest/gtest.h>

#include <functional>

#include "TzDmItem.h"
#include "drv_env.h"

namespace {

void SetFormName(DEVMODEW* d, const char16_t* name) {
  std::memset(d->dmFormName, 0, sizeof d->dmFormName);
  std::char_traits<char16_t>::copy(d->dmFormName, name, std::char_traits<char16_t>::length(name));
}

void SetDmItem(std::vector<BYTE>& dm, WORD id, uint64_t value) {
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  ASSERT_EQ(TzDM_FindItem(id, &row, &kind), 0);
  ASSERT_EQ(CdmDdm_SetItemTyped(dm.data(), nullptr, id, row->presented ? row->presented : row->type, value), 0) << id;
}

TEST(DrvEnable, Explore) {
  DrvPrinter p;
  ASSERT_TRUE(p.ok());
  ASSERT_GT(AddPrinterForm(p.handle(), u"A0", 841000, 1189000), 0u);
  struct Case {
    const char* name;
    std::function<void(std::vector<BYTE>&)> set;
  } cases[] = {
      {"A4 600", [](std::vector<BYTE>&) {}},
      {"A4 land", [](std::vector<BYTE>& dm) { auto* d = reinterpret_cast<DEVMODEW*>(dm.data()); d->dmFields |= DM_ORIENTATION; d->dmOrientation = 2; }},
      {"A4 300", [](std::vector<BYTE>& dm) { auto* d = reinterpret_cast<DEVMODEW*>(dm.data()); d->dmPrintQuality = 300; d->dmYResolution = 300; }},
      {"A0 form", [](std::vector<BYTE>& dm) { auto* d = reinterpret_cast<DEVMODEW*>(dm.data()); SetFormName(d, u"A0"); }},
      {"A0 land 300", [](std::vector<BYTE>& dm) { auto* d = reinterpret_cast<DEVMODEW*>(dm.data()); SetFormName(d, u"A0"); d->dmFields |= DM_ORIENTATION; d->dmOrientation = 2; d->dmPrintQuality = 300; d->dmYResolution = 300;}},
      {"custom", [](std::vector<BYTE>& dm) { auto* d = reinterpret_cast<DEVMODEW*>(dm.data()); d->dmFields &= ~DM_FORMNAME; d->dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH; d->dmPaperSize = 256; d->dmPaperWidth = 9140; d->dmPaperLength = 12000; }},
      {"roll", [](std::vector<BYTE>& dm) { auto* d = reinterpret_cast<DEVMODEW*>(dm.data()); d->dmFields &= ~DM_FORMNAME; d->dmFields |= DM_PAPERSIZE; d->dmPaperSize = 257; }},
      {"roll len", [](std::vector<BYTE>& dm) { auto* d = reinterpret_cast<DEVMODEW*>(dm.data()); d->dmFields &= ~DM_FORMNAME; d->dmFields |= DM_PAPERSIZE; d->dmPaperSize = 257; SetDmItem(dm, 373, 20000);}},
  };
  for (auto& c : cases) {
    std::vector<BYTE> dm = p.defaultDevmode();
    c.set(dm);
    Enabled e(p, dm);
    if (!e.pdev) { printf("%s: FAILED\n", c.name); continue; }
    auto* s = &e.pdev->settings.devmode.dm;
    printf("%s: paper %d fields %x q %d or %d | horz %u vert %u phys %d %d off %d %d log %u size %u %u | form %d %d %d %d\n", c.name, s->dmPaperSize, s->dmFields, s->dmPrintQuality, s->dmOrientation, e.gdi.ulHorzRes, e.gdi.ulVertRes, e.gdi.szlPhysSize.cx, e.gdi.szlPhysSize.cy, e.gdi.ptlPhysOffset.x, e.gdi.ptlPhysOffset.y, e.gdi.ulLogPixelsX, e.gdi.ulHorzSize, e.gdi.ulVertSize, e.pdev->logicalForm.imageableLeft, e.pdev->logicalForm.imageableTop, e.pdev->logicalForm.imageableRight, e.pdev->logicalForm.imageableBottom);
  }
}

}  // namespace
