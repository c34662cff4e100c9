// The stamp page and the stamp editor as a user meets them in the
// preferences: the check of the job's stamp against the stored stamps when
// the page opens, a new stamp named from its text, the questions before a
// stored stamp is replaced or the 33rd stored, the palette colour's RGB
// value, and the face list without vertical ("@") faces.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PrnId.h"
#include "StampReg.h"
#include "pages_env.h"
#include "uiDspStp.h"

namespace stamp_editor_test {

using namespace pages_env;

constexpr INT kStampPage = 3;  // general, paper, graphics, stamp, about
constexpr INT kNewButton = 1454, kEditButton = 1455, kOk = 1408, kCancel = 1091;

// least and most: Python values of the type (hex texts, or numbers for type 10).
std::string Range(int id, const char* type, const char* least, const char* most, const char* text = nullptr) {
  return "(" + std::to_string(id) + "," + (text ? "6" : "4") + ",3,[('Least'," + type + "," + least + "),('Most'," +
         type + "," + most + ")" + (text ? std::string(",('Text',6,'')") : "") + "]),";
}

std::string StampItems() {
  std::string items = "[" + Range(297, "3", "'0000'", "'2000'", "") + Range(299, "3", "'0000'", "'4000'", "") +
                      Range(306, "10", "7", "600") + Range(311, "10", "0", "3600") +
                      Range(301, "5", "'00000000'", "'ffffff00'");
  items += "(300,0,7,[";
  for (int n = 1; n <= 8; ++n) items += "('Colour " + std::to_string(n) + "',8,'0" + std::to_string(n) + "'),";
  items += "]),(302,0,1,[('None',8,'00'),('Rectangle',8,'01'),('Ellipse',8,'02')]),(303,0,5,[";
  for (int v = 1; v <= 3; ++v)
    for (int h = 1; h <= 3; ++h) items += "('At',3,'0" + std::to_string(v) + "0" + std::to_string(h) + "'),";
  items += "]),(307,0,1,[('Normal',10,400),('Bold',10,700)]),"
           "(308,0,1,[('Upright',8,'00'),('Italic',8,'01')]),(404,0,1,[('One',8,'00')]),";
  for (int id : {1287, 1288, 1299, 1300, 1301, 1304}) items += Flag(id) + ",";
  return items + "]";
}

// Device fonts beside the display's families: a vertical face and one that
// has the name of a family the display has too.
void AddDeviceFonts(const std::string& path) {
  const std::string add =
      "import json,sys\np=sys.argv[1]; d=json.load(open(p)); f=d['records'].setdefault('11',[])\n"
      "for n in ['@Vertical','Segoe UI']:\n"
      "  f.append({'id':max([x['id'] for x in f]+[0])+1,'name':n,'name2':None,'texts1':[],'texts2':[],"
      "'skip':'','data':'00'*25+'c8'+'00'*4+'31'+'00'*55,'attr':0})\n"
      "json.dump(d,open(p,'w'))\n";
  std::ofstream(path + ".fonts.py") << add;
  if (std::system(("/usr/bin/python3 " + path + ".fonts.py " + path).c_str()) != 0) std::ofstream(path) << "x";
}

std::vector<std::string> g_boxes;
int g_answer = IDOK;
int Answer(HWND, LPCWSTR text, LPCWSTR, UINT, int) {
  g_boxes.push_back(Narrow(text));
  return g_answer;
}

struct StampSheets : Sheets {
  StampSheets() : Sheets(StampItems(), 0x800000, 7905, AddDeviceFonts) {
    g_boxes.clear();
    g_answer = IDOK;
    pel_set_msgbox_agent(Answer);
    BYTE id[16];
    WORD status = 0;
    data = CdddFInf_OpenPath(f.wide(f.mainPath()).c_str(), &status);
    ready = ok() && data && PRNID_Create(printer.handle(), id) && PRNID_Store(printer.handle(), id);
  }
  ~StampSheets() {
    if (data) CdddFInf_Close(data);
  }
  CDDDFINFO* data = nullptr;
  bool ready = false;
  // The stamp page over `dm`; `onPage` runs there once (it may open the
  // editor), `inDialog` on every idle turn of an editor with its turn count
  // (it closes the editor). The sheet is then cancelled; answers the page's
  // stamp name and item 301 as the sheet left them.
  void Run(std::vector<BYTE>& dm, const std::function<void(HWND)>& onPage,
           const std::function<void(HWND, int)>& inDialog) {
    HWND first = nullptr;
    int step = 0, turn = 0;
    Show(dm, [&](HWND modal) {
      if (!first) first = modal;
      if (modal != first) {
        inDialog(modal, turn++);
        return true;
      }
      if (step == 0) SendMessageW(modal, PSM_SETCURSEL, kStampPage, 0);
      if (step == 1)
        if (HWND page = CurrentPage(modal)) onPage(page);
      if (step >= 2) SendMessageW(modal, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
      ++step;
      return true;
    });
  }
  TZSTAMP Stored(const char16_t* name, int* rc) {
    TZSTAMP s{};
    *rc = StampReg_ReadStamp(printer.handle(), name, &s, 0, data);
    return s;
  }
  // Stamps stored until there are 32.
  void Fill() {
    DWORD count = 0;
    for (char16_t n = u'A'; StampReg_CountStamps(printer.handle(), &count, data) == 1 && count < 32; ++n)
      Store((u"Filler " + std::u16string(1, n)).c_str(), u"x");
    EXPECT_EQ(count, 32u);
  }
  void Store(const char16_t* name, const char16_t* text) {
    TZSTAMP s{};
    StampReg_LoadDefaultStamp(&s, 1);
    std::memset(s.bytes, 0, 196);
    std::memcpy(s.bytes, name, std::char_traits<char16_t>::length(name) * 2);
    std::memcpy(s.bytes + 66, text, std::char_traits<char16_t>::length(text) * 2);
    EXPECT_EQ(StampReg_SaveStamp(printer.handle(), &s, data), 1);
  }
};

void Click(HWND window, INT id) {
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

// A text typed into a box and the box left, as the user does.
void Type(HWND dialog, INT id, const char16_t* text, INT next) {
  HWND box = GetDlgItem(dialog, id);
  SetFocus(box);
  SetWindowTextW(box, text);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(box));
  SetFocus(GetDlgItem(dialog, next));
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(box));
}

std::u16string NameItem(HWND window) {
  void* s = nullptr;
  void* pd = nullptr;
  WCHAR name[40] = {};
  uiLParam_GetSettings(window, &s, &pd);
  TzUD_GetText(s, pd, 297, name, 40);
  return name;
}

// The job's stamp on opening: the same as stored says nothing, a changed
// one asks 429, an unknown one is stored with 430 while there is room and
// gives way to the default stamp with 431 when there is none.
TEST(StampPage, JobStampAgainstTheStoredOnes) {
  struct Case {
    const char* name;
    const char16_t* stored;  // the text stored under "Mine", null: none
    bool full;               // 32 stamps stored
    const char* boxes;
    const char* storedText;
  } cases[] = {{"same", u"CONFIDENTIAL", false, "", "CONFIDENTIAL"},
               {"changed", u"DRAFT", false, "429", "CONFIDENTIAL"},
               {"unknown", nullptr, false, "430", "CONFIDENTIAL"},
               {"unknown and full", nullptr, true, "431", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StampSheets s;
    ASSERT_TRUE(s.ready);
    std::vector<BYTE> dm = s.Devmode({});
    ASSERT_FALSE(dm.empty());
    TzUD_SetText(dm.data(), nullptr, 297, u"Mine");
    TzUD_SetText(dm.data(), nullptr, 299, u"CONFIDENTIAL");
    if (c.stored && std::u16string(c.stored) == u"CONFIDENTIAL") {
      TZSTAMP job{};
      ASSERT_EQ(uiDspStp_ReadStampItems(nullptr, s.data, dm.data(), nullptr, &job), 1);
      ASSERT_EQ(StampReg_SaveStamp(s.printer.handle(), &job, s.data), 1);
    } else if (c.stored) {
      s.Store(u"Mine", c.stored);
    }
    if (c.full) s.Fill();
    s.Run(dm, [](HWND) {}, [](HWND d, int) { Click(d, kCancel); });
    std::string numbers;
    for (const std::string& b : g_boxes)
      numbers += b.find("differs") != std::string::npos ? "429"
                 : b.find("stored now") != std::string::npos ? "430"
                 : b.find("cannot be stored") != std::string::npos ? "431"
                                                                       : "?";
    EXPECT_EQ(numbers, c.boxes);
    int rc = 0;
    const TZSTAMP stored = s.Stored(u"Mine", &rc);
    EXPECT_EQ(Narrow(reinterpret_cast<const WCHAR*>(stored.bytes + 66)), c.storedText) << rc;
  }
}


INT Number(HWND window, WORD item) { return ItemOf(window, item); }

// A new stamp takes its name from its text when the text box is first
// left: 40 characters give a 32-character name; a second edit of the text
// leaves the name alone, and OK stores the stamp under that name.
TEST(StampEditor, NewStampNamedFromItsTextOnce) {
  StampSheets s;
  ASSERT_TRUE(s.ready);
  std::vector<BYTE> dm = s.Devmode({});
  ASSERT_FALSE(dm.empty());
  const std::u16string forty = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  std::u16string first, second, after;
  s.Run(dm, [&](HWND page) {
    Click(page, kNewButton);
    after = NameItem(page);
  }, [&](HWND d, int turn) {
    if (turn > 0) return Click(d, kCancel);
    Type(d, 1388, forty.c_str(), 1390);
    first = NameItem(d);
    Type(d, 1388, u"CONFIDENTIAL", 1390);
    second = NameItem(d);
    Click(d, kOk);
  });
  EXPECT_EQ(first, forty.substr(0, 32));
  EXPECT_EQ(second, forty.substr(0, 32));
  EXPECT_EQ(after, forty.substr(0, 32));
  int rc = 0;
  const TZSTAMP stored = s.Stored(forty.substr(0, 32).c_str(), &rc);
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(Narrow(reinterpret_cast<const WCHAR*>(stored.bytes + 66)), "CONFIDENTIAL");
  EXPECT_TRUE(g_boxes.empty());
}

// OK in the editor: a name another stored stamp has asks 428 (Cancel keeps
// the editor, the focus on the name), the 33rd stamp is refused with 427,
// and a stamp the registry does not take is reported, the editor kept.
TEST(StampEditor, SavingAsksRefusesOrReports) {
  struct Case {
    const char* name;
    const char16_t* typed;
    bool full;  // 32 stamps stored
    bool edit;  // the editor of the job's stamp ("Other"), else of a new one
    const char* said;
  } cases[] = {{"another's name", u"Other", false, false, "A stamp named Other is stored already"},
               {"the 33rd", u"New one", true, true, "32 stamps are stored"},
               {"not stored", u"Tab\there", false, false, "could not be stored"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StampSheets s;
    ASSERT_TRUE(s.ready);
    s.Store(u"Other", u"kept");
    if (c.full) s.Fill();
    g_answer = IDCANCEL;
    std::vector<BYTE> dm = s.Devmode({});
    ASSERT_FALSE(dm.empty());
    if (c.edit) TzUD_SetText(dm.data(), nullptr, 297, u"Other");
    int turns = 0;
    bool focusOnName = false;
    s.Run(dm, [&](HWND page) {
      g_boxes.clear();
      Click(page, c.edit ? kEditButton : kNewButton);
    }, [&](HWND d, int turn) {
      turns = turn + 1;
      if (turn > 0) {
        focusOnName = GetFocus() == GetDlgItem(d, 1369);
        return Click(d, kCancel);
      }
      Type(d, 1388, u"CONFIDENTIAL", 1369);
      Type(d, 1369, c.typed, 1388);
      Click(d, kOk);
    });
    EXPECT_EQ(turns, 2);  // the editor stayed open after OK
    EXPECT_TRUE(focusOnName);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find(c.said), std::string::npos) << g_boxes[0];
    int rc = 0;
    const TZSTAMP other = s.Stored(u"Other", &rc);
    EXPECT_EQ(Narrow(reinterpret_cast<const WCHAR*>(other.bytes + 66)), "kept");
  }
}

// Colour number 3 is RGB 0x00CCFF; the colour of the user's choice (8)
// leaves the RGB value as it was.
TEST(StampEditor, PaletteColourWritesItsRgb) {
  StampSheets s;
  ASSERT_TRUE(s.ready);
  std::vector<BYTE> dm = s.Devmode({});
  ASSERT_FALSE(dm.empty());
  INT third = -1, other = -1, number = -1;
  s.Run(dm, [&](HWND page) { Click(page, kNewButton); }, [&](HWND d, int) {
    SendMessageW(GetDlgItem(d, 1412), BM_CLICK, 0, 0);
    third = Number(d, 301);
    number = Number(d, 300);
    SendMessageW(GetDlgItem(d, 1425), BM_CLICK, 0, 0);
    other = Number(d, 301);
    Click(d, kCancel);
  });
  EXPECT_EQ(number, 3);
  EXPECT_EQ(third, 0x00CCFF);
  EXPECT_EQ(other, 0x00CCFF);
}

// The face list: the display's families and the device fonts, a vertical
// face of neither, a device font named as a family once.
TEST(StampEditor, FaceListWithoutVerticalFaces) {
  StampSheets s;
  ASSERT_TRUE(s.ready);
  std::vector<BYTE> dm = s.Devmode({});
  ASSERT_FALSE(dm.empty());
  std::vector<std::string> faces;
  s.Run(dm, [&](HWND page) { Click(page, kNewButton); }, [&](HWND d, int) {
    HWND combo = GetDlgItem(d, 1371);
    const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      WCHAR text[64] = {};
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      faces.push_back(Narrow(text));
    }
    Click(d, kCancel);
  });
  ASSERT_FALSE(faces.empty());
  int segoe = 0, courier = 0;
  for (const std::string& f : faces) {
    EXPECT_NE(f[0], '@') << f;
    segoe += f == "Segoe UI";
    courier += f == "Courier";
  }
  EXPECT_EQ(segoe, 1);
  EXPECT_EQ(courier, 1);
}


// Defaults in the new stamp's editor: the default stamp's values come back,
// the name the stamp has by then stays.
TEST(StampEditor, DefaultsKeepTheName) {
  StampSheets s;
  ASSERT_TRUE(s.ready);
  std::vector<BYTE> dm = s.Devmode({});
  ASSERT_FALSE(dm.empty());
  std::u16string name;
  std::string text = "unset";
  s.Run(dm, [&](HWND page) { Click(page, kNewButton); }, [&](HWND d, int) {
    Type(d, 1388, u"CONFIDENTIAL", 1369);
    Click(d, 1406);
    name = NameItem(d);
    text = TextOf(GetDlgItem(d, 1388));
    Click(d, kCancel);
  });
  EXPECT_EQ(name, u"CONFIDENTIAL");
  EXPECT_EQ(text, "");
}

// The label preview of the stamp page: the label text and the date when
// their flags are set, the user name and the time not.
TEST(StampPage, LabelPreviewOfTheSetFlags) {
  StampSheets s;
  ASSERT_TRUE(s.ready);
  std::vector<BYTE> dm = s.Devmode({{1299, 1}, {1300, 1}});
  ASSERT_FALSE(dm.empty());
  TzUD_SetText(dm.data(), nullptr, 299, u"LABEL");
  std::string preview;
  s.Run(dm, [&](HWND page) { preview = TextOf(GetDlgItem(page, 1551)); }, [](HWND d, int) { Click(d, kCancel); });
  char today[16] = {};
  FILE* date = popen("date +%y/%m/%d", "r");
  ASSERT_TRUE(date);
  ASSERT_TRUE(fgets(today, sizeof today, date));
  pclose(date);
  today[8] = 0;
  EXPECT_EQ(preview, std::string("LABEL(") + today + ")");
}


// The editor of the job's stamp stores it under its own name without a
// question.
TEST(StampEditor, TheJobsStampStoredUnderItsName) {
  StampSheets s;
  ASSERT_TRUE(s.ready);
  s.Store(u"Other", u"kept");
  g_answer = IDCANCEL;  // the page takes the stored stamp
  std::vector<BYTE> dm = s.Devmode({});
  ASSERT_FALSE(dm.empty());
  TzUD_SetText(dm.data(), nullptr, 297, u"Other");
  int turns = 0;
  std::string opened;
  s.Run(dm, [&](HWND page) {
    g_boxes.clear();
    Click(page, kEditButton);
  }, [&](HWND d, int turn) {
    turns = turn + 1;
    if (turn > 0) return Click(d, kCancel);
    opened = TextOf(GetDlgItem(d, 1388));
    Type(d, 1388, u"CHANGED", 1369);
    Click(d, kOk);
  });
  EXPECT_EQ(opened, "kept");
  EXPECT_EQ(turns, 1);
  EXPECT_TRUE(g_boxes.empty());
  int rc = 0;
  const TZSTAMP stored = s.Stored(u"Other", &rc);
  EXPECT_EQ(Narrow(reinterpret_cast<const WCHAR*>(stored.bytes + 66)), "CHANGED");
}


std::u16string FaceItem(HWND window) {
  void* s = nullptr;
  void* pd = nullptr;
  WCHAR face[40] = {};
  uiLParam_GetSettings(window, &s, &pd);
  TzUD_GetText(s, pd, 305, face, 40);
  return face;
}

// The job's stamp in a face that is not installed opens in the editor with
// the first listed face; a face picked from the list is the stamp's.
TEST(StampEditor, FacesOfTheJobsStamp) {
  StampSheets s;
  ASSERT_TRUE(s.ready);
  std::vector<BYTE> dm = s.Devmode({});
  ASSERT_FALSE(dm.empty());
  TzUD_SetText(dm.data(), nullptr, 297, u"Mine");
  TzUD_SetText(dm.data(), nullptr, 299, u"CONFIDENTIAL");
  TzUD_SetText(dm.data(), nullptr, 305, u"No Such Face");
  std::u16string opened, first, picked;
  s.Run(dm, [&](HWND page) { Click(page, kEditButton); }, [&](HWND d, int) {
    opened = FaceItem(d);
    WCHAR text[64] = {};
    SendMessageW(GetDlgItem(d, 1371), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    first = text;
    if (Pick(d, 1371, u"Segoe UI")) picked = FaceItem(d);
    Click(d, kCancel);
  });
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(opened, first);
  EXPECT_EQ(picked, u"Segoe UI");
}


// Moving between the new stamp's two empty boxes: the text box refuses to
// be left empty, once, and keeps the focus.
TEST(StampEditor, EmptyBoxesLeftOnce) {
  StampSheets s;
  ASSERT_TRUE(s.ready);
  std::vector<BYTE> dm = s.Devmode({});
  ASSERT_FALSE(dm.empty());
  bool onText = false;
  s.Run(dm, [&](HWND page) { Click(page, kNewButton); }, [&](HWND d, int) {
    SetFocus(GetDlgItem(d, 1388));
    g_boxes.clear();
    SetFocus(GetDlgItem(d, 1369));
    onText = GetFocus() == GetDlgItem(d, 1388);
    Click(d, kCancel);
  });
  EXPECT_EQ(g_boxes.size(), 1u);
  EXPECT_TRUE(onText);
}


// The other colour comes from the colour chooser, which opens on the
// stamp's colour; a cancelled chooser leaves it.
TEST(StampEditor, OtherColourFromTheChooser) {
  for (bool chosen : {true, false}) {
    SCOPED_TRACE(chosen);
    StampSheets s;
    ASSERT_TRUE(s.ready);
    std::vector<BYTE> dm = s.Devmode({});
    ASSERT_FALSE(dm.empty());
    std::vector<COLORREF> asked;
    pel_set_chooser_script([&](const PelChooserRequest& rq, PelChooserAnswer& a) {
      asked.push_back(rq.color);
      a.color = RGB(0x12, 0x34, 0x56);
      return chosen ? PelChoice::Chosen : PelChoice::Cancelled;
    });
    INT before = -1, after = -1;
    s.Run(dm, [&](HWND page) { Click(page, kNewButton); }, [&](HWND d, int) {
      Type(d, 1388, u"CONFIDENTIAL", 1369);  // the boxes' texts are taken first
      SendMessageW(GetDlgItem(d, 1425), BM_CLICK, 0, 0);
      before = Number(d, 301);
      Click(d, 1424);
      after = Number(d, 301);
      Click(d, kCancel);
    });
    pel_set_chooser_script(nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(static_cast<INT>(asked[0]), before);
    EXPECT_EQ(after, chosen ? static_cast<INT>(RGB(0x12, 0x34, 0x56)) : before);
  }
}

}  // namespace stamp_editor_test
