// The security dialog (tab 22) as the paper page opens it when an output
// mode is picked: the boxes of each mode, the checks of the two boxes by
// model, the mode turned off when the dialog is cancelled without the box
// it needs, and the two code boxes drawn masked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pages_env.h"
#include "test_keys.h"

namespace security_dialog_test {

using namespace pages_env;
namespace fs = std::filesystem;

// The output modes and the texts of the dialog.
std::string SecurityItems() {
  std::string items =
      "[(334,0,1,[('Normal',8,'00'),('Secure',8,'01'),('Hold',8,'02'),('Store',8,'03')]),"
      "(335,0,1,[('First',8,'00'),('Second',8,'01')]),";
  for (auto [id, most] : {std::pair{4617, "1800"}, {4618, "0400"}, {435, "0800"}, {461, "1800"}, {476, "0c00"},
                          {483, "2800"}, {347, "1800"}})
    items += "(" + std::to_string(id) + ",6,3,[('Least',3,'0100'),('Most',3,'" + most + "'),('Text',6,'')]),";
  return items + "]";
}

std::string g_boxes;
int Answer(HWND, LPCWSTR text, LPCWSTR, UINT, int) {
  g_boxes += Narrow(text) + "|";
  return IDOK;
}

// The preferences with the output mode `mode` picked on the paper page,
// items 461 (box 1791) and 435 (box 1557) holding `stored` and `number`; `inDialog` runs once in the
// dialog, which is then cancelled. Answers item 334 after the dialog.
INT PickMode(Sheets& s, const char16_t* mode, const std::function<void(HWND)>& inDialog,
             const char16_t* stored = u"kept", const char16_t* number = u"") {
  std::vector<BYTE> dm = s.Devmode({});
  if (dm.empty()) return -2;
  HWND first = nullptr;
  int step = 0;
  INT after = -1;
  s.Show(dm, [&](HWND modal) {
    if (!first) first = modal;
    if (modal != first) {
      inDialog(modal);
      SendMessageW(modal, WM_COMMAND, MAKEWPARAM(1091, BN_CLICKED), 0);
      return true;
    }
    HWND page = CurrentPage(modal);
    if (step == 0 && page) {
      void* settings = nullptr;
      void* printerData = nullptr;
      uiLParam_GetSettings(page, &settings, &printerData);
      TzUD_SetText(settings, printerData, 461, stored);
      TzUD_SetText(settings, printerData, 435, number);
      if (!Pick(page, 1699, mode)) g_boxes += "no mode|";
    }
    if (step == 1 && page) after = ItemOf(page, 334);
    if (step >= 1) SendMessageW(modal, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    ++step;
    return true;
  });
  return after;
}

// Mode 1 shows both name boxes, mode 2 box 1549 alone, mode 3 neither;
// the heading is the mode's text, the group's title the mode's on a model
// that has titles for it.
TEST(SecurityDialog, BoxesOfEachMode) {
  Sheets s(SecurityItems(), 0x80 | 0x8000, 7905);
  ASSERT_TRUE(s.ok());
  struct Case {
    const char16_t* mode;
    const char* seen;
  } cases[] = {{u"Secure", "shown shown shown shown Secure, Secure print"},
               {u"Hold", "shown shown hidden hidden Hold, "},
               {u"Store", "hidden hidden hidden hidden Store, Stored print"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.mode));
    std::string seen;
    PickMode(s, c.mode, [&](HWND dialog) {
      for (INT id : {1549, 1545, 1550, 1546}) seen += StateOf(dialog, id) + " ";
      seen += TextOf(GetDlgItem(dialog, 1555)) + ", " + TextOf(GetDlgItem(dialog, 1544));
    });
    EXPECT_EQ(seen, c.seen);
  }
}

// Box 1558 edits the longer hold key (item 483) with feature 0x200000,
// else item 476.
TEST(SecurityDialog, HoldKeyItemByModel) {
  struct Case {
    DWORD features;
    const char* seen;
  } cases[] = {{0, "476 \"2468\" 483 \"\""}, {0x200000, "476 \"\" 483 set"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.features);
    Sheets s(SecurityItems(), c.features, 7905);
    ASSERT_TRUE(s.ok());
    WriteKeys(s.f, std::string(64, 'a'), std::string(24, 'b'));  // a secret is stored only with the machine's keys
    std::string seen;
    PickMode(s, u"Secure", [&](HWND dialog) {
      HWND box = GetDlgItem(dialog, 1558);
      SetFocus(box);
      SetWindowTextW(box, u"2468");
      SetFocus(GetDlgItem(dialog, 1553));
      void* settings = nullptr;
      void* printerData = nullptr;
      uiLParam_GetSettings(dialog, &settings, &printerData);
      WCHAR key[48] = {}, longKey[48] = {};
      TzUD_GetText(settings, printerData, 476, key, 48);
      TzUD_GetText(settings, printerData, 483, longKey, 48);
      // The longer key is a secret: stored encoded, never as typed.
      const std::string stored = Narrow(longKey);
      seen = "476 \"" + Narrow(key) + "\" 483 " +
             (stored.empty() || stored == "2468" ? "\"" + stored + "\"" : std::string("set"));
    });
    EXPECT_EQ(seen, c.seen);
  }
}

// A null text: the box left with what it shows.
struct Typed {
  INT box;
  const char16_t* text;
};

std::string Check(INT model, const std::vector<Typed>& typed, const char16_t* number = u"") {
  Sheets s(SecurityItems(), 0, model);
  if (!s.ok()) return "no printer";
  std::string seen;
  pel_set_msgbox_agent(Answer);
  PickMode(
      s, u"Secure", [&](HWND dialog) {
    for (const Typed& t : typed) {
      g_boxes.clear();
      HWND box = GetDlgItem(dialog, t.box);
      SetFocus(box);
      if (t.text) SetWindowTextW(box, t.text);
      const std::string shown = t.text ? Narrow(t.text) : TextOf(box);
      SetFocus(GetDlgItem(dialog, 1553));
      const bool kept = GetFocus() == box;
      seen += shown + ": " + (g_boxes.empty() ? "accepted" : g_boxes + (kept ? " focus kept" : "")) + "\n";
    }
  },
      u"kept", number);
  return seen;
}

// Model 2823: box 1557 takes at most 9999999 (a larger number, more than
// its seven places, is refused as it is pasted); box 1791 any single-byte
// text without a double quote.
TEST(SecurityDialog, ChecksOfModel2823) {
  EXPECT_EQ(Check(2823, {{1557, u"10000000"}, {1557, u"9999999"}, {1791, u"a b~"}, {1791, u"a\"b"}}),
            "10000000: Item 435: enter a whole number from 0 to 9999999.|\n"
            "9999999: accepted\n"
            "a b~: accepted\n"
            "a\"b: Item 461: enter a whole number from 0 to 9999999.| focus kept\n");
}

// Other models: box 1791 refuses a space and a double-byte character.
TEST(SecurityDialog, ChecksOfOtherModels) {
  EXPECT_EQ(Check(7905, {{1791, u"job-7"}, {1791, u"job 7"}, {1791, u"job\u3042"}}),
            "job-7: accepted\n"
            "job 7: Item 461: use 1 to 24 characters from ! to ~, without spaces or double quotes.| focus kept\n"
            "job?: Item 461: use 1 to 24 characters from ! to ~, without spaces or double quotes.| focus kept\n");
}

// Cancelled with box 1791 empty (what was typed is dropped): the warning,
// and the mode is 0 again; with the box's item given the mode stays.
TEST(SecurityDialog, CancelWithoutTheRequiredBoxTurnsTheModeOff) {
  Sheets s(SecurityItems(), 0, 7905);
  ASSERT_TRUE(s.ok());
  g_boxes.clear();
  pel_set_msgbox_agent(Answer);
  struct Case {
    const char16_t* stored;
    INT mode;
    const char* boxes;
  } cases[] = {{u"", 0, "Some settings did not suit this printer and were changed:\n\tItem 334: Normal|"},
               {u"kept", 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.stored));
    g_boxes.clear();
    EXPECT_EQ(PickMode(s, u"Secure", [](HWND) {}, c.stored), c.mode);
    EXPECT_EQ(g_boxes, c.boxes);
  }
}

// The crop of box `id` of the dialog's picture; *where its place there.
bool Crop(HWND dialog, INT id, PelFrame* out, std::string* where) {
  PelFrame frame;
  RECT d{}, b{};
  if (!pel_render(dialog, frame) || !GetWindowRect(dialog, &d) || !GetWindowRect(GetDlgItem(dialog, id), &b))
    return false;
  out->width = b.right - b.left;
  out->height = b.bottom - b.top;
  *where = std::to_string(out->width) + "x" + std::to_string(out->height) + "+" + std::to_string(b.left - d.left) +
           "+" + std::to_string(b.top - d.top);
  for (LONG y = b.top - d.top; y < b.bottom - d.top; ++y)
    for (LONG x = b.left - d.left; x < b.right - d.left; ++x)
      out->pixels.push_back(frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) +
                                         static_cast<size_t>(x)]);
  return out->width > 0 && out->height > 0;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The four-character code (1550) and the hold key (1558) are drawn as '*':
// each crop equals its golden picture, and the code box equals box 1549 of
// the same size showing "****" in clear; the screen shows the same
// (pelui_secure_xvfb).
TEST(SecurityDialog, CodeBoxesAreMasked) {
  Sheets s(SecurityItems(), 0, 7905);
  ASSERT_TRUE(s.ok());
  const std::string out = s.f.root() + "/..";
  std::string seen;
  PickMode(s, u"Secure", [&](HWND dialog) {
    SetDlgItemTextW(dialog, 1550, u"k4Q9");
    SetDlgItemTextW(dialog, 1558, u"2468");
    SetDlgItemTextW(dialog, 1549, u"****");
    SetFocus(GetDlgItem(dialog, 1553));  // no caret in the boxes
    for (INT id : {1549, 1550, 1558}) InvalidateRect(GetDlgItem(dialog, id), nullptr, TRUE);
    PelFrame code, key, clear;
    std::string at1550, at1558, at1549;
    if (!Crop(dialog, 1550, &code, &at1550) || !Crop(dialog, 1558, &key, &at1558) || !Crop(dialog, 1549, &clear, &at1549)) {
      seen = "not drawn";
      return;
    }
    seen += code.pixels == clear.pixels ? "code as ****" : "code differs from ****";
    // Where pelui_secure_xvfb looks at the screen.
    seen += " " + at1550 + " " + at1558;

    for (auto [frame, name] : {std::pair{&code, "pelui_secure-1550.png"}, {&key, "pelui_secure-1558.png"}}) {
      const std::string mine = out + "/" + name, golden = std::string(PEL_UI_TESTDATA) + "/" + name;
      if (!pel_write_png(*frame, mine)) seen += ", not written";
      const char* update = std::getenv("PEL_UPDATE_GOLDEN");
      if (update && *update == '1') fs::copy_file(mine, golden, fs::copy_options::overwrite_existing);
      if (Bytes(mine) != Bytes(golden)) seen += std::string(", ") + name + " differs";
    }
  });
  EXPECT_EQ(seen, "code as **** 205x21+12+110 205x21+224+61");
}

}  // namespace security_dialog_test
