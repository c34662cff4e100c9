// The option-constraint handler: each resolution kind with the fixture's
// rules and a scripted answer, the module's own range and option checks,
// and the changed-item list the pages refresh from.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CnstHndlUi.h"
#include "CnstRang.h"
#include "cnstmsg_env.h"
#include "platform/winmsgbox.h"
#include "psmem.h"

namespace handler_test {

const char kTexts[] =
    "32767\tpelres.dll\n"
    "265\tConstraints\n300\tOffset\n301\tLength\n302\tComment\n305\t (set)\n306\t(none)\n426\t(cleared)\n"
    "427\tStamps full\n"
    "700\t700[%s|%s|%s]\n701\t701[%s|%s|%s]\n703\t(%s x %s)\n704\t{%s-%s,%s-%s}\n705\t705[%s|%s|%s|%s]\n"
    "706\t<%s=%s>\n707\t707[%s|%s]\n709\t709[%s|%s|%s|%s]\n710\t710[%s|%s]\n712\t712[%s]\n713\t713[%s]\n"
    "714\t714[%s]\n715\t715[%s|%s|%s]\n716\t716[%s|%s|%s]\n719\t719[]\n720\t+720\n721\t+721\n722\t+722\n"
    "723\t723[%s]\n724\t724[%s|%s]\n725\t725[%s|%s|%s]\n";

struct Box {
  std::u16string text;
  UINT style = 0;
};
std::vector<Box> g_boxes;
int g_answer = IDOK;

int Agent(HWND, LPCWSTR text, LPCWSTR, UINT style, int) {
  g_boxes.push_back({text ? text : u"", style});
  return g_answer;
}

// The id that tags a box's text ("701[...").
std::string Tag(const Box& b) {
  std::string t;
  for (char16_t c : b.text) {
    if (c < u'0' || c > u'9') break;
    t += static_cast<char>(c);
  }
  return t;
}

std::vector<WORD> Take(WORD* list) {
  std::vector<WORD> v;
  for (WORD* p = list; p && *p; ++p) v.push_back(*p);
  if (list) psmem_memfree(list, __FILE__, __LINE__);
  return v;
}

HWND Page() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5A5A)); }

class Handler : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e_.ready);
    c_ = CnstHndl_CreateConflictList();
    ASSERT_NE(c_, nullptr);
    pel_set_msgbox_agent(Agent);
    g_boxes.clear();
  }
  void TearDown() override {
    pel_set_msgbox_agent(nullptr);
    CnstHndl_FreeConflictList(c_);
  }
  uint64_t Get(WORD id) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    return TzDM_GetItem(id, e_.job.data(), e_.pd.data(), &type, &size, &cell) == DMITEM_OK ? cell : 0xDEAD;
  }
  // What a page does: check the picked value, then hand it to the handler.
  int Pick(WORD item, WORD type, const void* value, WORD** out) {
    EXPECT_EQ(CnstHndl_CheckItemValue(0, nullptr, e_.model.data, e_.job.data(), e_.pd.data(), nullptr, item, type,
                                      value, c_, nullptr),
              0);
    return CnstHndl_HandleItemChange(Page(), nullptr, e_.model.data, e_.job.data(), e_.pd.data(), item, type, value,
                                     out, c_);
  }
  MsgEnv e_{kTexts, 0, true};
  CNSTCONFLICT* c_ = nullptr;
};

TEST_F(Handler, EachResolutionKind) {
  struct Row {
    const char* what;
    WORD value;
    int answer;  // scripted button
    int result;
    std::string box;  // the text id of the box shown ("" none)
    UINT style;
    std::vector<WORD> changed;
    uint64_t v287, v288;  // afterwards
  } rows[] = {
      {"0 applies", 0, IDOK, 4, "", 0, {286}, 0, 0},
      {"2 refuses", 2, IDOK, 3, "701", MB_ICONWARNING, {}, 0, 0},
      {"3 OK applies the actions", 3, IDOK, 4, "705", MB_ICONINFORMATION | MB_OKCANCEL, {286, 287, 288}, 1, 1},
      {"3 Cancel", 3, IDCANCEL, 3, "705", MB_ICONINFORMATION | MB_OKCANCEL, {}, 0, 0},
      {"4 applies silently", 4, IDOK, 4, "", 0, {286, 287}, 2, 0},
      {"5 paper change, OK", 5, IDOK, 4, "709", MB_ICONINFORMATION | MB_OKCANCEL, {286, 287}, 5, 0},
      {"5 paper change, Cancel", 5, IDCANCEL, 3, "709", MB_ICONINFORMATION | MB_OKCANCEL, {}, 0, 0},
      {"7 cannot be selected", 7, IDOK, 10, "710", MB_ICONWARNING, {}, 0, 0},
      {"8 Cancel", 8, IDCANCEL, 10, "705", MB_ICONINFORMATION | MB_OKCANCEL, {}, 0, 0},
      {"8 OK", 8, IDOK, 4, "705", MB_ICONINFORMATION | MB_OKCANCEL, {286, 287}, 8, 0},
      {"9 applies and informs", 9, IDOK, 4, "707", MB_ICONINFORMATION, {286, 288}, 0, 9},
      {"10 not available", 10, IDOK, 3, "723", MB_ICONWARNING, {}, 0, 0},
      {"11 not available", 11, IDOK, 3, "719", MB_ICONWARNING, {}, 0, 0},
      {"more than five changes", 6, IDOK, 4, "", 0, {286, 287, 288, 291, 292, 293, 294}, 6, 6},
  };
  const std::vector<BYTE> job = e_.job, pd = e_.pd;
  const LONG live = psmem_GetLiveCount();
  for (const Row& r : rows) {
    e_.job = job;
    e_.pd = pd;
    e_.Set(286, 1);  // a value none of the rows picks
    g_boxes.clear();
    g_answer = r.answer;
    WORD* out = reinterpret_cast<WORD*>(1);
    const int rc = Pick(286, 3, &r.value, &out);
    EXPECT_EQ(rc, r.result) << r.what;
    ASSERT_EQ(g_boxes.size(), r.box.empty() ? 0u : 1u) << r.what;
    if (!r.box.empty()) {
      EXPECT_EQ(Tag(g_boxes[0]), r.box) << r.what;
      EXPECT_EQ(g_boxes[0].style, r.style) << r.what;
    }
    // The list ends with 0 right after the last id.
    if (rc != 4) {
      EXPECT_EQ(out, nullptr) << r.what;
    } else {
      EXPECT_EQ(out[r.changed.size()], 0) << r.what;
    }
    EXPECT_EQ(Take(out), r.changed) << r.what;
    EXPECT_EQ(Get(286), r.result == 4 ? r.value : 1u) << r.what;
    EXPECT_EQ(Get(287), r.v287) << r.what;
    EXPECT_EQ(Get(288), r.v288) << r.what;
  }
  EXPECT_EQ(psmem_GetLiveCount(), live);
  // The value already stored: nothing to do and no box.
  const WORD same = 1;
  e_.Set(286, 1);
  WORD* out = nullptr;
  g_boxes.clear();
  EXPECT_EQ(CnstHndl_HandleItemChange(Page(), nullptr, e_.model.data, e_.job.data(), e_.pd.data(), 286, 3, &same,
                                      &out, c_),
            3);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(CnstHndl_HandleItemChange(nullptr, nullptr, e_.model.data, e_.job.data(), e_.pd.data(), 286, 3, &same,
                                      &out, c_),
            1);
}

int InchView(HWND, WORD item, CNSTRANGEVIEW* view) {
  *view = CNSTRANGEVIEW{2, 0, 0, 1, 1};
  return item == 351 ? 1 : 0;
}

TEST_F(Handler, RangesAndInstalledOptions) {
  CnstRang_SetViewProc(InchView);
  INT lo = 0, hi = 0;
  EXPECT_EQ(CnstRang_GetBounds(&e_.ctx, 12, &lo, &hi), 0);
  EXPECT_EQ(lo * 1000 + hi, 1099);
  EXPECT_EQ(CnstRang_GetBounds(&e_.ctx, 351, &lo, &hi), 0);
  struct Row {
    const char* what;
    WORD item, type;
    uint64_t value;
    int result;
    std::u16string box;  // the box's whole text ("" none)
  } rows[] = {
      {"306 above 600", 306, 10, 601, 3, u"700[Length|7|600]"},
      {"306 in range", 306, 10, 600, 4, u""},
      {"385 below 50 shows 5 and 24", 385, 8, 45, 3, u"700[Length|5|24]"},
      {"309 above 900 shows -90 and 90", 309, 10, 901, 3, u"700[Offset|-90|90]"},
      {"309 at -900", 309, 10, static_cast<uint32_t>(-900), 4, u""},
      {"copies above the data file's maximum", 12, 2, 100, 3, u"700[Copies|1|99]"},
      {"copies in range", 12, 2, 50, 4, u""},
      {"width in inches with two decimals", 351, 5, 5000, 3, u"700[Width|0.39|36.00]"},
      {"width in range (hundredths of an inch)", 351, 5, 3000, 4, u""},
  };
  for (const Row& r : rows) {
    g_boxes.clear();
    WORD* out = nullptr;
    EXPECT_EQ(Pick(r.item, r.type, &r.value, &out), r.result) << r.what;
    ASSERT_EQ(g_boxes.size(), r.box.empty() ? 0u : 1u) << r.what;
    if (!r.box.empty()) {
      EXPECT_EQ(g_boxes[0].text, r.box) << r.what;
    }
    EXPECT_EQ(Take(out), r.result == 4 ? std::vector<WORD>({r.item}) : std::vector<WORD>()) << r.what;
  }
  CnstRang_SetViewProc(nullptr);

  // An emptied owner text clears item 4618 and switches item 334 off.
  ASSERT_TRUE(e_.SetText(4617, u"Owner"));
  ASSERT_TRUE(e_.SetText(4618, u"Sec"));
  ASSERT_TRUE(e_.Set(334, 1));
  const WCHAR* empty = u"";
  WORD* out = nullptr;
  EXPECT_EQ(CnstHndl_HandleItemChange(Page(), nullptr, e_.model.data, e_.job.data(), e_.pd.data(), 4617, 6, &empty,
                                      &out, c_),
            4);
  EXPECT_EQ(Take(out), std::vector<WORD>({4618, 334, 4617}));
  EXPECT_EQ(Get(334), 0u);
}

}  // namespace handler_test

namespace handler_test {

// A value that empties the comment of item 297: the question shows the
// proposal's two lines, OK clears items 297 and 299 as well.
TEST_F(Handler, ClearingProposal) {
  ASSERT_TRUE(e_.SetText(297, u"Note"));
  ASSERT_TRUE(e_.SetText(299, u"More"));
  ASSERT_TRUE(e_.Set(321, 0));
  const std::vector<BYTE> job = e_.job, pd = e_.pd;
  for (int answer : {IDCANCEL, IDOK}) {
    e_.job = job;
    e_.pd = pd;
    g_boxes.clear();
    g_answer = answer;
    const WORD on = 1;
    WORD* out = nullptr;
    const LONG live = psmem_GetLiveCount();
    EXPECT_EQ(Pick(321, 3, &on, &out), answer == IDOK ? 4 : 3);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(Tag(g_boxes[0]), "705");
    EXPECT_NE(g_boxes[0].text.find(u"\n\tComment : Note"), std::u16string::npos);
    EXPECT_NE(g_boxes[0].text.find(u"\n\tComment : (cleared)"), std::u16string::npos);
    EXPECT_EQ(Take(out), answer == IDOK ? std::vector<WORD>({321, 297, 299}) : std::vector<WORD>());
    EXPECT_EQ(psmem_GetLiveCount(), live);
    uint64_t cell = Get(297);
    const WCHAR* text = nullptr;
    std::memcpy(&text, &cell, sizeof text);
    EXPECT_EQ(std::u16string(text), answer == IDOK ? u"" : u"Note");
  }
  // The question's record does not outlive it: a side value without rules
  // of its own is taken without a box.
  e_.job = job;
  e_.pd = pd;
  ASSERT_TRUE(e_.Set(7, 2) && e_.Set(295, 1) && e_.Set(325, 1) && e_.Set(326, 0x0101) && e_.Set(344, 0x0202));
  g_boxes.clear();
  const WORD eight = 8;
  WORD* out = nullptr;
  EXPECT_EQ(Pick(295, 3, &eight, &out), 4);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(Take(out), std::vector<WORD>({295, 267, 320, 341}));
}

// A new side value derives items 267, 320 and 341 from the layout.
TEST_F(Handler, LayoutFollowUp) {
  // Source 4: the fixture's question on item 321 stays out of the way.
  ASSERT_TRUE(e_.Set(13, 4) && e_.Set(7, 2) && e_.Set(295, 1) && e_.Set(325, 1) && e_.Set(326, 0x0101) &&
              e_.Set(344, 0x0202));
  const WORD eight = 8;
  WORD* out = nullptr;
  EXPECT_EQ(Pick(295, 3, &eight, &out), 4) << int(c_->severity) << " " << c_->countA << " " << g_boxes.size();
  EXPECT_EQ(Take(out), std::vector<WORD>({295, 267, 320, 341}));
  EXPECT_EQ(Get(267), 6u);
  EXPECT_EQ(Get(320), 3u);
  EXPECT_EQ(Get(341), 4u);
  // A layout with no derivation for the pair fails the change.
  ASSERT_TRUE(e_.Set(344, 0x0103));
  const WORD two = 2;
  EXPECT_EQ(Pick(295, 3, &two, &out), 1);
  EXPECT_EQ(out, nullptr);
  // Without a value items 7 and 295 are left to the caller.
  EXPECT_EQ(CnstHndl_HandleItemChange(Page(), nullptr, e_.model.data, e_.job.data(), e_.pd.data(), 295, 8, nullptr,
                                      &out, c_),
            0);
}

// Items 263 and 480 are checked again even when the value is the stored one.
TEST_F(Handler, ScaleIsRecheckedWhenUnchanged) {
  ASSERT_TRUE(e_.Set(1281, 0) && e_.Set(263, 100));
  const WORD same = 100;
  WORD* out = nullptr;
  EXPECT_EQ(Pick(263, 3, &same, &out), 4);
  EXPECT_EQ(Take(out), std::vector<WORD>({263}));
  ASSERT_TRUE(e_.Set(480, 100));
  EXPECT_EQ(Pick(480, 3, &same, &out), 4);
  EXPECT_EQ(Take(out), std::vector<WORD>({480}));
}

}  // namespace handler_test
