// The models the installation medium ships, made from their description as
// the medium makes them: every item a page or dialog of their sheets binds
// has a caption of its own in English and in Japanese, choices to offer, and
// a default that the settings take and that lies among its choices or
// inside its range.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "CdmDdmChoice.h"
#include "CdmDdmDefaults.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "uiTabCtl.h"

namespace shipped_models_test {

// The tabs of the document and device sheets of a model with the stamp and
// the printer-stamp pages, with the dialogs their buttons open; tab 16 and
// its planes dialog belong to other models, tab 9 to another page kind.
const int kShownTabs[] = {0, 15, 30, 31, 32, 33, 1, 14, 20, 21, 22, 2, 17, 18, 19, 27, 3, 4, 8, 5, 25, 26, 23, 24};

std::set<WORD> SheetItems() {
  std::set<WORD> items;
  for (int tab : kShownTabs) {
    const TABINFO& t = uiTabCtl_Tabs[tab];
    for (WORD i = 0; i < t.controlCount; ++i) {
      const CONTROLDEF& c = t.controls[i];
      // A record without a window, or of a kind with no family and no
      // handler of its own, shows nothing.
      if (c.controlId == UI_NO_ID || ((c.kind == 0 || c.kind == 3) && !c.handler)) continue;
      for (INT b = 0; b < c.bindingCount; ++b)
        if (c.bindings[b].itemId < 36865) items.insert(c.bindings[b].itemId);
    }
  }
  return items;
}

std::string Utf8(const WCHAR* w) {
  std::string s;
  pel::utf16_to_utf8(w ? std::u16string(w) : std::u16string(), s);
  return s;
}

// What a caption written as a stand-in looks like: empty, a bare number,
// or a name made from the item's number.
bool Placeholder(const std::u16string& caption) {
  if (caption.empty() || caption.find_first_not_of(u"0123456789 ") == std::u16string::npos) return true;
  for (const char16_t* stub : {u"Demo", u"Item ", u"Flag ", u"Map "})
    if (caption.rfind(stub, 0) == 0) return true;
  return false;
}

int64_t Number(SHORT type, uint64_t cell) {
  switch (type) {
    case 2: return static_cast<int16_t>(cell & 0xFFFF);
    case 3: return cell & 0xFFFF;
    case 8: return cell & 0xFF;
    case 4: case 10: return static_cast<int32_t>(cell & 0xFFFFFFFF);
    default: return cell & 0xFFFFFFFF;
  }
}

struct Shipped {
  explicit Shipped(const std::string& model)
      : files(model, [model](const std::string& path) {
          const std::string cmd = "/usr/bin/python3 " + std::string(PEL_MODELGEN) + " " + model + " " + path;
          if (std::system(cmd.c_str()) != 0) std::ofstream(path) << "not json";
        }),
        printer(files, model == "7905" ? "PW7905.DDD" : "pw2817.ddd", "PEL Shipped " + model) {}
  DddFixture files;
  FixturePrinter printer;
};

// One pass over a model's sheet items under the process's locale; `japanese`
// asks every caption to hold a character outside ASCII.
void CheckItems(const Shipped& s, const std::string& model, bool japanese) {
  OpenModel m(s.files);
  ASSERT_NE(m.data, nullptr) << model;
  std::vector<BYTE> settings(TZ_JOBSETTINGS_BYTES), printerData(TZ_PRINTERDATA_BYTES);
  ASSERT_EQ(CdmDdm_BuildDefaults(m.data, settings.data(), printerData.data(), u"PEL Shipped"), 1) << model;
  for (WORD item : SheetItems()) {
    SCOPED_TRACE("model " + model + " item " + std::to_string(item) + (japanese ? " (ja)" : ""));
    ITEMCHOICES* c = CdmDdm_CreateItemChoices(s.printer.handle(), m.data, item, nullptr, nullptr, nullptr,
                                              settings.data(), printerData.data());
    if (!c) {
      ADD_FAILURE() << "no record or choices";
      continue;
    }
    const std::u16string caption = c->caption ? c->caption : u"";
    EXPECT_FALSE(Placeholder(caption)) << Utf8(c->caption);
    if (japanese) {
      EXPECT_NE(caption.find_first_not_of(u" -()%0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                std::u16string::npos)
          << Utf8(c->caption);
    }
    EXPECT_GT(c->count, 0);
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    ASSERT_EQ(TzDM_GetItem(item, settings.data(), printerData.data(), &type, &size, &cell), 0);
    if (c->count > 0 && type != 6 && type != 9) {
      const int64_t value = Number(static_cast<SHORT>(type), cell);
      if (c->listType == UI_CHOICES_RANGE && c->count >= 2) {
        EXPECT_LE(Number(c->valueType, c->entries[0].value), value);
        EXPECT_GE(Number(c->valueType, c->entries[1].value), value);
      } else {
        bool among = false;
        for (INT i = 0; i < c->count; ++i) {
          among |= Number(c->valueType, c->entries[i].value) == value;
          EXPECT_FALSE(Utf8(c->entries[i].text).empty()) << "choice " << i;
        }
        EXPECT_TRUE(among) << "default " << value;
      }
    }
    CdmDdm_FreeItemChoices(c);
  }
}

TEST(ShippedModels, EverySheetItemHasCaptionsChoicesAndADefaultAmongThem) {
  for (const std::string model : {"7905", "2817"}) {
    Shipped s(model);
    ASSERT_TRUE(s.files.ok() && s.printer.ok()) << model;
    // The string module is read when the data file opens: each pass opens it
    // anew under its locale.
    setenv("LC_ALL", "C", 1);
    CheckItems(s, model, false);
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    CheckItems(s, model, true);
    unsetenv("LC_ALL");
  }
}

// Grey fills print halftoned only with item 1311 on: it is on by default, so
// is colour rendering (1345), and the dithering and resolution lists offer
// what jobs print.
TEST(ShippedModels, HalftoningAndResolutionsByDefault) {
  for (const std::string model : {"7905", "2817"}) {
    Shipped s(model);
    ASSERT_TRUE(s.files.ok() && s.printer.ok()) << model;
    OpenModel m(s.files);
    ASSERT_NE(m.data, nullptr);
    std::vector<BYTE> settings(TZ_JOBSETTINGS_BYTES), printerData(TZ_PRINTERDATA_BYTES);
    ASSERT_EQ(CdmDdm_BuildDefaults(m.data, settings.data(), printerData.data(), u"PEL Shipped"), 1);
    EXPECT_EQ(CdmDdm_GetItemInt(settings.data(), printerData.data(), 1311), 1) << model;
    EXPECT_EQ(CdmDdm_GetItemInt(settings.data(), printerData.data(), 1345), 1) << model;
    // 300 x 300 dpi, which medium_models_print finds in the printed pages.
    EXPECT_EQ(static_cast<uint32_t>(CdmDdm_GetItemInt(settings.data(), printerData.data(), 14)), 0x012C012Cu) << model;
    ITEMCHOICES* res = CdmDdm_CreateItemChoices(s.printer.handle(), m.data, 14, nullptr, nullptr, nullptr,
                                                settings.data(), printerData.data());
    ASSERT_NE(res, nullptr);
    std::vector<std::string> names;
    for (INT i = 0; i < res->count; ++i) names.push_back(Utf8(res->entries[i].text));
    EXPECT_EQ(names, (std::vector<std::string>{"300 x 300 dpi", "600 x 600 dpi"}));
    CdmDdm_FreeItemChoices(res);
    // The sheets and rolls of the paper list.
    ITEMCHOICES* paper = CdmDdm_CreateItemChoices(s.printer.handle(), m.data, 8, nullptr, nullptr, nullptr,
                                                  settings.data(), printerData.data());
    ASSERT_NE(paper, nullptr);
    std::set<std::string> papers;
    for (INT i = 0; i < paper->count; ++i) papers.insert(Utf8(paper->entries[i].text));
    for (const char* want : {"A0", "A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4", "Roll 914 mm (36 in)"})
      EXPECT_TRUE(papers.count(want)) << model << " offers no " << want;
    CdmDdm_FreeItemChoices(paper);
  }
}

}  // namespace shipped_models_test
