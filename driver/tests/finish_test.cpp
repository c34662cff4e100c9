/*
 * Checks the steps that complete a job's settings: value conversions, layout items derived from
 * orientation, side and grid code, masks and mirrored items, and the matching of a stored paper to
 * the spooler's forms. The calls mostly work on two buffers, which Pair holds and reads or writes
 * by item number. PaperFixture builds the model's defaults into one Pair, and its table rows each
 * change a copy of it, so one row's result cannot reach the next. Forms added to the spooler stay
 * for the rows that follow in the same test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "CdmDdmFinish.h"
#include "DMUplift.h"
#include "TzDmItem.h"
#include "TzDmMap.h"
#include "TzLibSvc.h"
#include "ddd_env.h"
#include "platform/devmode.h"
#include "psmem.h"

namespace {

// The buffers are vectors, so copying a Pair copies both of them. Pointers from dm() and p()
// belong to that one copy.
struct Pair {
  std::vector<BYTE> job = std::vector<BYTE>(TZ_JOBSETTINGS_BYTES, 0);
  std::vector<BYTE> pd = std::vector<BYTE>(TZ_PRINTERDATA_BYTES, 0);
  void* dm() { return job.data(); }
  void* p() { return pd.data(); }
  // 0xDEAD stands for a failed read, so a comparison with an expected value fails visibly instead
  // of matching a zero.
  uint64_t get(WORD id) {
    uint64_t cell = 0;
    WORD type = 0;
    INT size = 0;
    return TzDM_GetItem(id, dm(), p(), &type, &size, &cell) == DMITEM_OK ? cell : 0xDEAD;
  }
  WORD typeOf(WORD id) {
    uint64_t cell = 0;
    WORD type = 0;
    INT size = 0;
    TzDM_GetItem(id, dm(), p(), &type, &size, &cell);
    return type;
  }
  // Writes with the type the item already reports, so tests need not know it. A failed assertion
  // leaves this function alone; the calling test goes on.
  void set(WORD id, uint64_t v) { ASSERT_EQ(CdmDdm_SetItemTyped(dm(), p(), id, typeOf(id), v), DMITEM_OK) << id; }
  // A text item's cell carries a pointer to the characters, which is copied out of the integer.
  // Use it on readable items: the marker of a failed get is not null and would be taken for a
  // pointer.
  std::u16string text(WORD id) {
    const uint64_t cell = get(id);
    const WCHAR* t = nullptr;
    std::memcpy(&t, &cell, sizeof t);
    return t ? std::u16string(t) : u"<null>";
  }
  // The size is in bytes and counts the closing zero, so "A4" passes 6. Type 6 takes the address
  // of the text pointer.
  void setText(WORD id, const std::u16string& s) {
    const WCHAR* t = s.c_str();
    ASSERT_EQ(CdmDdm_SetItem(id, dm(), p(), static_cast<INT>((s.size() + 1) * 2), 6, &t), 1) << id;
  }
};

TEST(CdmDdmFinish, Conversions) {
  // The same 16 bits read as 65535 under type 3 and as -1 under type 2, so the type alone decides
  // the sign.
  const uint64_t ones = 0xFFFF;
  WCHAR out[64] = {};
  ASSERT_NE(CdmDdm_ValueToText(3, &ones, out), nullptr);
  EXPECT_EQ(std::u16string(out), u"65535");
  ASSERT_NE(CdmDdm_ValueToText(2, &ones, out), nullptr);
  EXPECT_EQ(std::u16string(out), u"-1");
  const uint64_t big = 0xFFFFFFFF;
  ASSERT_NE(CdmDdm_ValueToText(5, &big, out), nullptr);
  EXPECT_EQ(std::u16string(out), u"-1");
  const WCHAR* s = u"Roll";
  ASSERT_NE(CdmDdm_ValueToText(6, &s, out), nullptr);
  EXPECT_EQ(std::u16string(out), u"Roll");
  // A type the conversion does not handle and a missing output buffer both give null.
  EXPECT_EQ(CdmDdm_ValueToText(9, &ones, out), nullptr);
  EXPECT_EQ(CdmDdm_ValueToText(3, &ones, nullptr), nullptr);

  // Type 8 uses the low byte alone, so 0x1FF gives 255. A text, type 6, has no number and gives 0,
  // as a null value does.
  struct {
    WORD type;
    uint64_t bits;
    INT want;
  } ints[] = {{1, 0xFFFFFFFF, -1}, {2, 0xFFFF, -1}, {3, 0xFFFF, 65535}, {8, 0x1FF, 255}, {10, 7, 7}, {6, 5, 0}};
  for (auto& r : ints) EXPECT_EQ(CdmDdm_ItemValueToInt(r.type, &r.bits), r.want) << r.type;
  EXPECT_EQ(CdmDdm_ItemValueToInt(3, nullptr), 0);

  // Pixels (10, 20, 30), (7, 7, 7), (0, 255, 0) over two rows of one and two.
  const BYTE rgb[] = {10, 20, 30, 7, 7, 7, 0, 255, 0, 1, 2, 3};
  BYTE gray[4] = {};
  DMUplift_RgbToGray(rgb, gray, 2, 2);
  EXPECT_EQ(gray[0], 20);
  EXPECT_EQ(gray[1], 7);
  // Green weighs 86, red and blue 85 each, 256 together, so an even grey such as 7, 7, 7 keeps its
  // value. Pure green gives 85, and the last pixel gives (340 + 172) / 256 = 2.
  EXPECT_EQ(gray[2], 255 * 86 / 256);
  EXPECT_EQ(gray[3], (4 * 85 + 2 * 86) / 256);

  // With index -1 the value chooses the colour: 1 and 7 are accepted, 0, 8 and 9 refused. Index 4
  // gives a colour although value 0 alone has none, and index 7 is refused. After a refusal the
  // caller's colour must still be the marker.
  struct {
    INT value, index, ok;
    COLORREF colour;
  } stamps[] = {{1, -1, 1, 0x000033FF}, {7, -1, 1, 0x00000000}, {8, -1, 0, 0x12345678}, {0, -1, 0, 0x12345678},
                {0, 4, 1, 0x00CC6633},  {0, 7, 0, 0x12345678},  {9, -1, 0, 0x12345678}};
  for (auto& r : stamps) {
    COLORREF c = 0x12345678;
    EXPECT_EQ(CdmDdm_GetStampColor(r.value, &c, r.index), r.ok) << r.value << " " << r.index;
    EXPECT_EQ(c, r.colour) << r.value << " " << r.index;
  }

  // The ten slots map to two separate runs of numbers: 0 to 4 give 262 to 266, and 5 to 9 give 287
  // to 291. Slot 10 has none and gives 0xFFFF.
  EXPECT_EQ(tzLib_GetCustomPaperId(0), 262);
  EXPECT_EQ(tzLib_GetCustomPaperId(4), 266);
  EXPECT_EQ(tzLib_GetCustomPaperId(5), 287);
  EXPECT_EQ(tzLib_GetCustomPaperId(9), 291);
  EXPECT_EQ(tzLib_GetCustomPaperId(10), 0xFFFF);
  // Both ends of the range 5407 to 5426 and their outer neighbours are checked, where an
  // off-by-one would show.
  EXPECT_EQ(tzLib_IsCustomSizeItem(5406), 0);
  EXPECT_EQ(tzLib_IsCustomSizeItem(5407), 1);
  EXPECT_EQ(tzLib_IsCustomSizeItem(5426), 1);
  EXPECT_EQ(tzLib_IsCustomSizeItem(5427), 0);
  // Leading blanks and tabs are skipped, one sign is taken and reading stops at the first
  // character that is no digit. Text without digits gives 0, and a number too large is held at the
  // largest INT.
  EXPECT_EQ(tzLib_TextToInt(u"  \t-12pt"), -12);
  EXPECT_EQ(tzLib_TextToInt(u"+9"), 9);
  EXPECT_EQ(tzLib_TextToInt(u"pt"), 0);
  EXPECT_EQ(tzLib_TextToInt(u"-"), 0);
  EXPECT_EQ(tzLib_TextToInt(u"99999999999"), 0x7FFFFFFF);
}

TEST(CdmDdmFinish, LayoutDerivations) {
  // rc 0 means that a value was derived, 1 that the combination has none. Orientation can change
  // the result: code 0x0103 gives item 320 the value 2 in orientation 1 and 4 in orientation 2. A
  // code of 0 succeeds with the value 0.
  struct {
    WORD target;  // 267, 320 or 341
    WORD orientation, side, code;
    int rc;
    WORD value;
  } rows[] = {
      {267, 2, 8, 1, 0, 6},      {267, 1, 8, 1, 0, 5},      {267, 1, 3, 1, 1, 0},      {267, 9, 1, 2, 1, 0},
      {267, 1, 3, 0, 0, 0},      {267, 2, 1, 4, 0, 7},      {267, 1, 4, 3, 0, 1},      {267, 1, 1, 5, 1, 0},
      {320, 1, 1, 0x0103, 0, 2}, {320, 2, 1, 0x0103, 0, 4}, {341, 1, 1, 0x0103, 1, 0}, {341, 2, 2, 0x0202, 0, 4},
      {341, 1, 2, 0x0303, 0, 2}, {320, 7, 3, 0x0606, 0, 9}, {341, 7, 3, 0x0606, 0, 5}, {320, 1, 1, 0x0505, 1, 0},
      {320, 1, 3, 0x0101, 1, 0}, {320, 2, 4, 0x0203, 0, 2}, {320, 1, 1, 0, 0, 0},
  };
  for (auto& r : rows) {
    LAYOUTKEY k{r.orientation, r.side, 0, r.code};
    WORD v = 0;
    const int rc = r.target == 267 ? Layout_DeriveItem267(&k, &v) : Layout_DeriveOrderItem(r.target, &k, &v);
    EXPECT_EQ(rc, r.rc) << r.target << " " << r.orientation << " " << r.side << " " << r.code;
    // The value is compared after a success alone, as the rows with rc 1 carry a mere placeholder.
    if (rc == 0) {
      EXPECT_EQ(v, r.value) << r.target << " " << r.code;
    }
  }
  LAYOUTKEY k{1, 1, 0, 0x0101};
  WORD v = 0;
  // Item 267 has its own function, so the one for 320 and 341 must refuse it.
  EXPECT_EQ(Layout_DeriveOrderItem(267, &k, &v), 1);
  // Writing item 320 or 341 sets its grid code from the value: every derived
  // value must give back the code it came from, else a page's follow-up and
  // the next derivation disagree.
  for (WORD target : {WORD(320), WORD(341)})
    for (WORD code : {0x0101, 0x0202, 0x0303, 0x0404, 0x0103, 0x0104, 0x0204, 0x0203, 0x0606})
      for (WORD orientation : {1, 2})
        for (WORD side : {1, 2, 4, 8}) {
          LAYOUTKEY key{orientation, side, 0, code};
          WORD value = 0, back = 0;
          // Combinations without a value are skipped, since they have nothing to map back.
          if (Layout_DeriveOrderItem(target, &key, &value) != 0) continue;
          // The cast is needed because braces do not allow a WORD variable to narrow to SHORT.
          const TZNUPINPUT in{static_cast<SHORT>(orientation), side, value};
          ASSERT_EQ(TzDM_MapNupLayout(target, &in, &back), 0) << target << " " << code;
          EXPECT_EQ(back, code) << target << " " << orientation << " " << side;
        }
}

TEST(CdmDdmFinish, MaskScaleAndMirrors) {
  // Item 1314 picks which items count. At 0 item 282 gives the whole mask 7 and 283 is ignored; at
  // 1 it is the other way round, with 282 ignored and 283 giving 1. Several items at 1 add up, as
  // 276 and 281 do to 6.
  struct {
    int use1314;
    std::vector<WORD> on;
    DWORD mask;
  } masks[] = {{1, {283}, 1}, {0, {282}, 7}, {0, {}, 0}, {1, {}, 0}, {1, {282}, 0}, {0, {283}, 0},
               {1, {276, 281}, 6}, {1, {275, 279, 283, 285}, 5}};
  for (auto& r : masks) {
    Pair s;
    s.set(1314, r.use1314);
    // Item 273 starts with a value no row expects, so an expected 0 proves that the mask was
    // written.
    s.set(273, 0x55);
    for (WORD id : r.on) s.set(id, 1);
    EXPECT_EQ(CdmDdm_DeriveItem273(s.dm(), s.p()), 1);
    EXPECT_EQ(s.get(273), r.mask) << r.use1314 << " " << r.on.size();
  }
  for (int on : {0, 1}) {
    Pair s;
    // DM_SCALE starts out opposite to item 1324, so the call has to change it in both rounds,
    // while DM_COPIES must survive.
    s.set(6, on ? DM_COPIES : DM_COPIES | DM_SCALE);
    s.set(1324, on);
    EXPECT_EQ(CdmDdm_SyncScaleFlag(s.dm()), 1);
    EXPECT_EQ(s.get(6), on ? DM_COPIES | DM_SCALE : DM_COPIES);
  }
  EXPECT_EQ(CdmDdm_SyncScaleFlag(nullptr), 0);

  struct {
    int use;
    int source, mirror;     // items 13 and 265 before
    int toMirror, toSource;  // after the set-up step / after the write-back step
  } mirrors[] = {
      {0, 7, 4, 4, 7},      // not used: neither step changes anything
      {1, 15, 4, 4, 4},     // form source: the set-up step leaves 265; write-back copies it
      {1, 7, 258, 7, 7},    // set-up copies 7; write-back then copies 7 back
      {1, 15, 258, 258, 15},  // both excluded values: no change either way
  };
  for (auto& r : mirrors) {
    Pair a;
    a.set(4639, r.use);
    a.set(13, r.source);
    a.set(265, r.mirror);
    EXPECT_EQ(CdmDdm_CopySourceToItem265(a.dm(), a.p()), 1);
    EXPECT_EQ(a.get(265), static_cast<uint64_t>(r.toMirror)) << r.use << " " << r.source;
    EXPECT_EQ(a.get(13), static_cast<uint64_t>(r.source));
    // The write-back runs on the same Pair, so it works from the item 265 that the set-up step
    // left. This is why the third row ends with 7 in both items.
    EXPECT_EQ(CdmDdm_CopyItem265ToSource(a.dm(), a.p()), 1);
    EXPECT_EQ(a.get(13), static_cast<uint64_t>(r.toSource)) << r.use << " " << r.mirror;
  }
  EXPECT_EQ(CdmDdm_CopySourceToItem265(nullptr, nullptr), 0);
}

// The spooler stand-in's forms, a printer default device mode and the
// fixture model's papers.
class PaperFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f_.ok());
    ASSERT_TRUE(printer_.ok());
    WORD st = 0;
    data_ = CdddFInf_OpenPath(f_.wide(f_.mainPath()).c_str(), &st);
    ASSERT_NE(data_, nullptr);
    ASSERT_EQ(CdmDdm_BuildDefaults(data_, s_.dm(), s_.p(), u"Papers"), 1);
    // The printer's default: A4 by name and size.
    DEVMODEW dm{};
    dm.dmSize = sizeof dm;
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmFields = DM_PAPERSIZE | DM_FORMNAME;
    // A device mode gives paper sizes in tenths of a millimetre, so A4 is 2970 by 2100. The rows
    // that fall back to the printer's default expect exactly these values.
    dm.dmPaperSize = 9;
    dm.dmPaperLength = 2970;
    dm.dmPaperWidth = 2100;
    std::memcpy(dm.dmFormName, u"A4", sizeof u"A4");
    // Changing the printer's default needs more than the rights of a plain open, so a second
    // handle with full access is used and closed again.
    PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    std::u16string name = u"Papers";
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, &admin));
    PRINTER_INFO_8W info{&dm};
    // Level 8 sets the printer's own default, which applies to all its users.
    ASSERT_TRUE(SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&info), 0));
    ClosePrinter(h);
  }
  void TearDown() override {
    if (data_) CdddFInf_Close(data_);
  }
  // Adds a form and returns how many there are now, which the tests use as the new form's number.
  // That holds while new forms are listed last and numbered from 1. Sizes here are in thousandths
  // of a millimetre, so 500000 corresponds to 5000 in the settings.
  DWORD addForm(const std::u16string& name, LONG w, LONG l) {
    FORM_INFO_1W form{};
    form.Flags = FORM_USER;
    form.pName = const_cast<WCHAR*>(name.c_str());
    form.Size = {w, l};
    form.ImageableArea = {0, 0, w, l};
    EXPECT_TRUE(AddFormW(printer_.handle(), 1, reinterpret_cast<LPBYTE>(&form)));
    FORM_INFO_1W* forms = nullptr;
    DWORD bytes = 0, count = 0;
    EXPECT_EQ(TzFORM_EnumForms(printer_.handle(), &forms, &bytes, &count), TZFORM_OK);
    // The list belongs to the caller; left unfreed it would stay in the live count.
    psmem_memfree(forms, __FILE__, __LINE__);
    return count;
  }
  // Sets the stored paper: item 8 is its number, 10 the width, 9 the length, 19 the name and 6 the
  // field bits. Width comes before length in the arguments, though its item number is higher.
  void paper(Pair& s, WORD id, WORD w, WORD l, const std::u16string& name, DWORD fields) {
    s.set(8, id);
    s.set(10, w);
    s.set(9, l);
    s.setText(19, name);
    s.set(6, fields);
  }
  // The printer is built from the fixture, so f_ must be declared before printer_; they are
  // destroyed in the reverse order.
  DddFixture f_{"2817"};
  FixturePrinter printer_{f_, "pw2817.ddd", "Papers"};
  CDDDFINFO* data_ = nullptr;
  Pair s_;
};

TEST_F(PaperFixture, ResolvePaper) {
  // Poster 2 and Banner have the same size, so a lookup by size has two candidates and shows which
  // one is preferred.
  const DWORD poster = addForm(u"Poster 2", 500000, 700000);
  const DWORD wide = addForm(u"Banner", 500000, 700000);
  const DWORD longName = addForm(u"A form whose name runs on to forty chars", 610000, 914000);
  // Confirms that form numbers follow one another, which addForm's result relies on.
  ASSERT_EQ(longName, wide + 1);
  // With this text in item 5427 the stored name "Poster 2" counts as a custom name, which one of
  // the rows needs.
  s_.setText(5427, u"Poster");
  const LONG live = psmem_GetLiveCount();
  HANDLE h = printer_.handle();
  // A form found by number, name or size also turns on the length and width bits: the row by
  // number starts with DM_PAPERSIZE alone and ends with three bits. Falling back to the printer's
  // default leaves the bits as they were. The form with the long name matches by number and by
  // size and must be passed over both times.
  struct Row {
    const char* what;
    WORD id, w, l;
    std::u16string name;
    DWORD fields;  // also the step's field bits
    WORD id2, w2, l2;
    std::u16string name2;
    DWORD fields2;
  } rows[] = {
      {"user size keeps all but the form-name bit", 256, 1234, 2345, u"Mine", DM_FORMNAME | DM_PAPERSIZE, 256,
       1234, 2345, u"Mine", DM_PAPERSIZE},
      {"by number", static_cast<WORD>(poster), 1, 1, u"x", DM_PAPERSIZE, static_cast<WORD>(poster), 5000, 7000,
       u"Poster 2", DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH},
      {"by name", 7000, 1, 1, u"Banner", DM_FORMNAME, static_cast<WORD>(wide), 5000, 7000, u"Banner",
       DM_FORMNAME | DM_PAPERLENGTH | DM_PAPERWIDTH},
      {"by size, the stored number first", static_cast<WORD>(wide), 5000, 7000, u"Other",
       DM_PAPERLENGTH | DM_PAPERWIDTH, static_cast<WORD>(wide), 5000, 7000, u"Banner",
       DM_PAPERLENGTH | DM_PAPERWIDTH},
      {"by size, else the first", 7000, 5000, 7000, u"Other", DM_PAPERLENGTH, static_cast<WORD>(poster), 5000,
       7000, u"Poster 2", DM_PAPERLENGTH | DM_PAPERWIDTH},
      {"a stored custom name is not looked up by size", 7000, 5000, 7000, u"Poster 2",
       DM_PAPERLENGTH | DM_PAPERWIDTH, 9, 2100, 2970, u"A4", DM_PAPERLENGTH | DM_PAPERWIDTH},
      {"no match: the printer's default", 7000, 1, 1, u"Nothing", DM_PAPERSIZE | DM_FORMNAME | DM_PAPERWIDTH, 9,
       2100, 2970, u"A4", DM_PAPERSIZE | DM_FORMNAME | DM_PAPERWIDTH},
      {"a name item 19 cannot hold is not taken", static_cast<WORD>(longName), 6100, 9140, u"Keep",
       DM_PAPERSIZE | DM_PAPERLENGTH, 9, 2100, 2970, u"A4", DM_PAPERSIZE | DM_PAPERLENGTH},
      {"no paper bit: nothing", 7000, 1, 1, u"Nothing", DM_COPIES, 7000, 1, 1, u"Nothing", DM_COPIES},
  };
  for (auto& r : rows) {
    Pair s = s_;
    paper(s, r.id, r.w, r.l, r.name, r.fields);
    // The result is 1 even where nothing changes or the default is taken; 0 is expected below for
    // a missing printer handle.
    EXPECT_EQ(CdmDdm_ResolvePaper(data_, s.dm(), s.p(), h, r.fields), 1) << r.what;
    EXPECT_EQ(s.get(8), r.id2) << r.what;
    EXPECT_EQ(s.get(10), r.w2) << r.what;
    EXPECT_EQ(s.get(9), r.l2) << r.what;
    EXPECT_EQ(s.text(19), r.name2) << r.what;
    EXPECT_EQ(s.get(6), r.fields2) << r.what;
  }
  // An unchanged count after the rows shows that each way of finding a form frees what it
  // allocated.
  EXPECT_EQ(psmem_GetLiveCount(), live);
  Pair s = s_;
  EXPECT_EQ(CdmDdm_ResolvePaper(data_, s.dm(), s.p(), nullptr, DM_PAPERSIZE), 0);
}

TEST_F(PaperFixture, SyncFormName) {
  const DWORD custom = addForm(u"Custom Size2", 400000, 600000);
  const DWORD roll = addForm(u"Roll 36 in", 914000, 1000000);
  const LONG live = psmem_GetLiveCount();
  HANDLE h = printer_.handle();
  // A found form's own number replaces the stored one: 263, the paper number of custom slot 1,
  // becomes that of "Custom Size2", whose name counts slots from 1. Paper 300 is matched through
  // its name in the data file. When the model lacks the paper, the stored number and name must
  // stay.
  struct {
    const char* what;
    WORD id;
    int rc;
    WORD id2;
    std::u16string name2;
  } rows[] = {
      {"built-in form by number", 9, 1, 9, u"A4"},
      {"custom slot 1 takes the form made for it", 263, 1, static_cast<WORD>(custom), u"Custom Size2"},
      {"a model paper by its data-file name", 300, 1, static_cast<WORD>(roll), u"Roll 36 in"},
      {"a paper the model lacks", 7777, 0, 7777, u"Old"},
  };
  for (auto& r : rows) {
    Pair s = s_;
    paper(s, r.id, 1, 1, u"Old", DM_PAPERSIZE);
    EXPECT_EQ(CdmDdm_SyncFormName(data_, h, s.dm(), s.p()), r.rc) << r.what;
    EXPECT_EQ(s.get(8), r.id2) << r.what;
    EXPECT_EQ(s.text(19), r.name2) << r.what;
  }
  EXPECT_EQ(psmem_GetLiveCount(), live);
  EXPECT_EQ(CdmDdm_SyncFormName(nullptr, h, s_.dm(), s_.p()), 0);
}

TEST_F(PaperFixture, ColourKind) {
  // Both calls report a missing colour kind, one as -1 and the other as the same bits in a WORD,
  // 0xFFFF. A null data file gives the same answer as a model without colour.
  EXPECT_EQ(CdddFInf_GetColorKind(nullptr), -1);
  EXPECT_EQ(CdddFInf_GetColorKindWord(nullptr), 0xFFFF);
  // The fixture model's colour byte is 0: no colour.
  EXPECT_EQ(CdddFInf_GetColorKind(data_), -1);
  EXPECT_EQ(CdddFInf_GetColorKindWord(data_), 0xFFFF);
}

}  // namespace
