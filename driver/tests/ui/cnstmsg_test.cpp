// The option-constraint messages: texts composed from the data file's
// records, the settings and the resource module's formats, and the boxes
// that show them. The formats here tag each case and bracket each argument,
// so a table of texts shows which argument went where.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CnstMsg.h"
#include "cnstmsg_env.h"
#include "platform/winmsgbox.h"
#include "psmem.h"

namespace {

// Each line is an id, a tab and the text; MsgEnv writes them out as the resource module's text
// file. Format 706 has no leading newline here, so the item lines of a list run together in the
// expected texts, as in <Paper=A4><Source=Roll feed>.
const char kFormats[] =
    "32767\tpelres.dll\n"
    "265\tConstraints\n305\t (set)\n306\t(none)\n"
    "700\t700[%s|%s|%s]\n701\t701[%s|%s|%s]\n703\t(%s x %s)\n704\t{%s-%s,%s-%s}\n705\t705[%s|%s|%s|%s]\n"
    "706\t<%s=%s>\n707\t707[%s|%s]\n709\t709[%s|%s|%s|%s]\n710\t710[%s|%s]\n712\t712[%s]\n713\t713[%s]\n"
    "714\t714[%s]\n715\t715[%s|%s|%s]\n716\t716[%s|%s|%s]\n719\t719[]\n720\t+720\n721\t+721\n722\t+722\n"
    "723\t723[%s]\n724\t724[%s|%s]\n725\t725[%s|%s|%s]\n5200\tShift A\n5201\tShift B\n5202\tShift C\n"
    "5203\tShift D\n";

// Takes a builder's text (null: none) and frees it.
std::u16string Take(WCHAR* text) {
  // The marker keeps "no text was built" apart from an empty text, so a row can expect either one.
  if (!text) return u"(no text)";
  std::u16string s(text);
  // The builders hand over ownership of their text. It is copied first and then released through
  // psmem, which keeps the live-count checks balanced.
  psmem_memfree(text, __FILE__, __LINE__);
  return s;
}

// Makes texts printable in failure output. Every code unit from 0x80 up becomes '?', so a
// surrogate pair gives two. The wanted texts of the composed-text table hold no '?', so a stray
// wide character still fails the comparison there.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Each row holds a builder call and the exact text it must give. The rows share one settings pair
// and only read it, so their order does not matter.
TEST(ConstraintMessages, ComposedTextsFromFixtureRecords) {
  MsgEnv e(kFormats);
  ASSERT_TRUE(e.ready);
  const int16_t manual = 4, a4 = 9, roll = 257, custom = 262;
  const uint16_t scale = 125;
  const int16_t minus = -125, plus = 125;
  // Shown with divisor 100: 5 becomes 0.05, so the zero after the point must be kept, and 1234
  // becomes 12.34.
  const DWORD shiftMin = 5, shiftMax = 1234;
  const uint16_t one = 1, nine = 9;
  // An ITEMVALUE holds the item, its type and a pointer to the value, so the locals above must
  // outlive the rows. A null pointer means no picked value, which moves a refusal from format 701
  // to 724 and a question from 705 to 725.
  const ITEMVALUE sourceManual{13, 2, &manual}, sourceNone{13, 2, nullptr}, paperRoll{8, 2, &roll},
      paperCustom{8, 2, &custom}, paperA4{8, 2, &a4}, scaleValue{268, 3, &scale};
  // Entry 0 goes after the reasons and entry 1 after the changes.
  const WCHAR* const proposal[2] = {u"\n\tStamp : Draft", u"\n\tStamp : (None)"};
  // Ends with 0 because the paper-fit rows pass 0 as their last argument; both items must still be
  // listed, in this order.
  const WORD fitIds[] = {8, 13, 0};
  // Item 13 stands here twice and must be listed once, at its first place. Items 346, 5404 and 348
  // give no line, so all six ids yield only Source and Paper, and the last two alone (changedIds +
  // 4) yield no text at all.
  const WORD changedIds[] = {13, 346, 8, 13, 5404, 348};
  const WORD ownerIds[] = {4617};
  const HMODULE r = e.res;
  const CNSTCONTEXT* ctx = &e.ctx;
  struct Row {
    const char* name;
    std::function<WCHAR*()> build;
    std::u16string want;
  };
  // The lambdas capture by reference and run only in the loop below. A Conflict made inside a call
  // lives until that call has returned, and the finished text no longer depends on it.
  const Row rows[] = {
      {"refusal with the picked value",
       [&] { return CnsMkMsg_BuildConflictText(r, ctx, &sourceManual, Conflict({101}).get(), 0, nullptr); },
       u"701[Source|Manual feed|<Paper=A4>]"},
      {"refusal without a value",
       [&] { return CnsMkMsg_BuildConflictText(r, ctx, &sourceNone, Conflict({101}).get(), 0, nullptr); },
       u"724[Source|<Paper=A4>]"},
      // Reasons: the conditions that hold (348 is never listed); changes:
      // what the record sets (346 and 5404 never listed); the proposal's
      // lines after each.
      {"question with the picked value",
       [&] { return CnsMkMsg_BuildConflictText(r, ctx, &sourceManual, Conflict({102}).get(), 1, proposal); },
       u"705[Source|Manual feed|<Paper=A4>\n\tStamp : Draft|<Paper=Roll><Scale=12.5>\n\tStamp : (None)]"},
      // The paper named by the conditions is not named again for the mention bit.
      {"question without a value, paper mentioned",
       [&] { return CnsMkMsg_BuildConflictText(r, ctx, &sourceNone, Conflict({101}, 0x1).get(), 1, nullptr); },
       u"725[Source|<Paper=A4>|]"},
      // Mentioned items in bit order; the source with its size bounds.
      {"refusal by mention bits alone",
       [&] { return CnsMkMsg_BuildConflictText(r, ctx, &scaleValue, Conflict({}, 0x5).get(), 0, nullptr); },
       u"701[Scale|12.5|<Paper=A4><Source=Roll feed{100-100,100-100}>]"},
      // The picked custom paper is the changed item's value in the conditions.
      {"custom paper by its stored name and size",
       [&] { return CnsMkMsg_BuildConflictText(r, ctx, &paperCustom, Conflict({101}).get(), 0, nullptr); },
       u"701[Paper|Banner(914 x 3000)|]"},
      {"paper change", [&] { return CnsMkMsg_BuildChangeNotice(r, ctx, &paperRoll, Conflict({103}).get()); },
       u"709[Paper|Roll|Fit to roll|<Source=Manual feed>]"},
      {"paper change without a layout condition",
       [&] { return CnsMkMsg_BuildChangeNotice(r, ctx, &paperRoll, Conflict({101}).get()); }, u"(no text)"},
      {"cannot select", [&] { return CnsMkMsg_BuildCannotSelect(r, ctx, &sourceManual, Conflict({104}).get()); },
       u"710[Source|<Paper=A4>]"},
      {"not available 10", [&] { return CnsMkMsg_BuildNotAvailable(r, ctx, &sourceManual, 10); },
       u"723[Manual feed]+722"},
      {"not available 11", [&] { return CnsMkMsg_BuildNotAvailable(r, ctx, &sourceManual, 11); }, u"719[]+722"},
      {"not available, another kind", [&] { return CnsMkMsg_BuildNotAvailable(r, ctx, &sourceManual, 9); },
       u"(no text)"},
      // The first informing record names the item; its current value is shown.
      {"information", [&] { return CnsMkMsg_BuildItemSetting(r, ctx, Conflict({101, 105}).get()); },
       u"707[Source|Roll feed]"},
      {"information without an informing record", [&] { return CnsMkMsg_BuildItemSetting(r, ctx, Conflict({101}).get()); },
       u"(no text)"},
      {"range in tenths", [&] { return CnsMkMsg_BuildRangeText(r, ctx, 268, nullptr, &minus, &plus, 10, 0, 2); },
       u"700[Scale|-12.5|12.5]"},
      {"range of item 353 in hundredths",
       [&] { return CnsMkMsg_BuildRangeText(r, ctx, 353, nullptr, &shiftMin, &shiftMax, 100, 1, 5); },
       u"700[Shift A|0.05|12.34]"},
      {"range with a suffixed name", [&] { return CnsMkMsg_BuildRangeText(r, ctx, 327, nullptr, &one, &nine, 1, 0, 3); },
       u"700[Sets (set)|1|9]"},
      {"paper does not fit", [&] { return CnsMkMsg_BuildPaperFitText(r, ctx, 0x01, &paperA4, fitIds, 0); },
       u"715[Paper|A4|<Paper=A4><Source=Roll feed>]"},
      {"paper has room to spare", [&] { return CnsMkMsg_BuildPaperFitText(r, ctx, 0x10, &paperA4, fitIds, 0); },
       u"716[Paper|A4|<Paper=A4><Source=Roll feed>]"},
      {"paper fit at set-up", [&] { return CnsMkMsg_BuildPaperFitText(r, ctx, 0x13, nullptr, fitIds, 0); },
       u"713[<Paper=A4><Source=Roll feed>]"},
      {"paper fit, unknown flags", [&] { return CnsMkMsg_BuildPaperFitText(r, ctx, 0x05, &paperA4, fitIds, 0); },
       u"(no text)"},
      {"changed items, each once", [&] { return CnsMkMsg_BuildChangedList(r, ctx, changedIds, 6); },
       u"712[<Source=Roll feed><Paper=A4>]"},
      {"an empty owner text", [&] { return CnsMkMsg_BuildChangedList(r, ctx, ownerIds, 1); }, u"712[<Owner=(none)>]"},
      {"only never-listed items", [&] { return CnsMkMsg_BuildChangedList(r, ctx, changedIds + 4, 2); }, u"(no text)"},
      {"device warning lines alone", [&] { return CnsMkMsg_BuildItemList(r, ctx, -3, changedIds, 3); },
       u"<Source=Roll feed><Paper=A4>"},
  };
  // Taken before any builder runs. Take frees each text and each temporary Conflict clears itself,
  // so a higher count afterwards means a builder kept something, including one that returned no
  // text.
  const LONG live = psmem_GetLiveCount();
  for (const Row& row : rows) EXPECT_EQ(Narrow(Take(row.build())), Narrow(row.want)) << row.name;
  EXPECT_EQ(psmem_GetLiveCount(), live);
}

TEST(ConstraintMessages, SecondSentenceFollowsTheModelsOptions) {
  // A table26 value other than 0 replaces the fixture's capability bits. With the fixture's own
  // bits both kinds end in +722; here kind 10 ends in +720 and kind 11 in +721.
  MsgEnv e(kFormats, 0x80000063);  // bits 0x20 and 0x40
  ASSERT_TRUE(e.ready);
  const int16_t manual = 4;
  const ITEMVALUE source{13, 2, &manual};
  EXPECT_EQ(Take(CnsMkMsg_BuildNotAvailable(e.res, &e.ctx, &source, 10)), u"723[Manual feed]+720");
  EXPECT_EQ(Take(CnsMkMsg_BuildNotAvailable(e.res, &e.ctx, &source, 11)), u"719[]+721");
}

// Needs no model or resource module, since only the value, its type and the divisor matter. Whole
// numbers are cut toward zero: -125 by 10 gives -12, not -13. For -5 by 10 the quotient is 0, yet
// the sign must survive in "-0.5", while the whole form is plain "0" and not "-0".
TEST(ConstraintMessages, ValuesByTypeAndDivisor) {
  const int16_t m125 = -125, p125 = 125, m5 = -5;
  const int32_t m7 = -70000;
  const uint16_t u1005 = 1005;
  const uint8_t byte = 200;
  // Four code units, the last two being one surrogate pair. With the terminator it needs a
  // capacity of 5. At 4 only three units are free, which would split the pair, so the text stops
  // at "ab". The rows pass the address of this pointer, because a value of type 6 is a pointer to
  // the text.
  const WCHAR* pair = u"ab\U0001F600";
  struct Row {
    int whole;
    long divisor;
    WORD type;
    const void* value;
    size_t cap;
    const char16_t* want;
  } rows[] = {
      {0, 10, 2, &p125, 128, u"12.5"},    {0, 10, 2, &m125, 128, u"-12.5"},  {1, 10, 2, &m125, 128, u"-12"},
      {0, 10, 2, &m5, 128, u"-0.5"},      {1, 10, 2, &m5, 128, u"0"},       {0, 1, 10, &m7, 128, u"-70000"},
      {0, 100, 3, &u1005, 128, u"10.05"}, {0, 1, 8, &byte, 128, u"200"},    {0, 1, 6, &pair, 128, u"ab\U0001F600"},
      // Cut before a pair that does not fit whole.
      {0, 1, 6, &pair, 4, u"ab"},         {0, 1, 6, &pair, 5, u"ab\U0001F600"},
  };
  for (const Row& r : rows) {
    // Starts with '?' so that a formatter reporting success without writing anything cannot match
    // a wanted text.
    WCHAR out[128] = {u'?'};
    ASSERT_EQ(CnstUtil_FormatItemValue(r.whole, out, r.cap, r.divisor, r.type, r.value), 1) << Narrow(r.want);
    EXPECT_EQ(std::u16string(out), r.want);
  }
  WCHAR out[128];
  // Type 7 is refused with 0, which the caller has to check before using the buffer.
  EXPECT_EQ(CnstUtil_FormatItemValue(0, out, 128, 1, 7, &p125), 0);
  // The leading 1 does not drop the fraction here as it does in CnstUtil_FormatItemValue: -125 by
  // 100 keeps both decimals.
  EXPECT_EQ(CnsMkMsg_FormatRangeNumber(1, out, 100, 2, &m125), 1);
  EXPECT_EQ(std::u16string(out), u"-1.25");
}

TEST(ConstraintMessages, NamesAndListsAreCutAtCharacterBoundaries) {
  MsgEnv e(kFormats);
  ASSERT_TRUE(e.ready);
  // A choice name of 126 letters and a pair does not fit 127 characters:
  // the pair goes whole.
  const uint16_t actual = 2;
  WCHAR name[CNSMSG_NAME_CHARS];
  ASSERT_EQ(CnsMkMsg_ItemValueText(0, e.res, &e.ctx, name, 267, &actual), 1);
  EXPECT_EQ(std::u16string(name), std::u16string(126, u'a'));
  // With a cap of 8, seven characters fit beside the terminator. After "12345" two are free, so
  // the pair goes in and the x is cut. After "123456" one is free: the pair does not fit, and the
  // x behind it is not taken either, although it would fit alone.
  struct Row {
    const char16_t* list;
    const char16_t* line;
    size_t cap;
    const char16_t* want;
  } rows[] = {
      {u"", u"\n\tab", 8, u"\n\tab"},
      {u"12345", u"\U0001F600x", 8, u"12345\U0001F600"},
      {u"123456", u"\U0001F600x", 8, u"123456"},
      {u"1234567", u"x", 8, u"1234567"},
  };
  for (const Row& r : rows) {
    // Larger than every cap in the table, so the cap passed to CnsMkMsg_AppendLine is what limits
    // the result and not the array.
    WCHAR list[16];
    CnsMkMsg_CopyCut(list, 16, r.list);
    CnsMkMsg_AppendLine(list, r.cap, r.line);
    EXPECT_EQ(std::u16string(list), r.want);
  }
}

// The boxes: caption 265, the style of each case, the answers mapped.
struct Shown {
  // Counts the boxes since the last reset; 0 proves that none was shown.
  int calls = 0;
  std::u16string text, caption;
  UINT style = 0;
  int answer = IDOK;
};
Shown g_shown;
// Answers in place of a real message box. The strings are copied because the caller's text need
// not outlive the call, and a null pointer is recorded as empty since a string cannot be built
// from it.
int Agent(HWND, LPCWSTR text, LPCWSTR caption, UINT style, int) {
  ++g_shown.calls;
  g_shown.text = text ? text : u"";
  g_shown.caption = caption ? caption : u"";
  g_shown.style = style;
  return g_shown.answer;
}

// OK maps to 0 and Cancel to 1, except that CnstMsg_AskChangedItems gives 8 for Cancel.
TEST(ConstraintMessages, BoxesShowTheirStyleAndMapTheAnswer) {
  MsgEnv e(kFormats);
  ASSERT_TRUE(e.ready);
  pel_set_msgbox_agent(Agent);
  const int16_t manual = 4, a4 = 9;
  const ITEMVALUE source{13, 2, &manual}, paper{8, 2, &a4};
  const WORD ids[] = {13, 8};
  // Named objects rather than temporaries: several rows use the same conflict, and the calls run
  // later in the loop. The last one has neither records nor mention bits, so there is nothing to
  // tell.
  Conflict refuse({101}), ask({102}), change({103}), none({});
  const int16_t lo = 1, hi = 9;
  struct Row {
    const char* name;
    std::function<int()> show;
    int answer;
    UINT style;
    int want;
  } rows[] = {
      {"refusal", [&] { return CnstMsg_ShowRefusal(nullptr, &e.ctx, &source, &refuse.c, nullptr); }, IDOK,
       MB_ICONWARNING, 0},
      {"question, OK", [&] { return CnstMsg_AskConflict(nullptr, &e.ctx, &source, &ask.c, nullptr); }, IDOK,
       MB_ICONINFORMATION | MB_OKCANCEL, 0},
      {"question, Cancel", [&] { return CnstMsg_AskConflict(nullptr, &e.ctx, &source, &ask.c, nullptr); }, IDCANCEL,
       MB_ICONINFORMATION | MB_OKCANCEL, 1},
      {"paper change, Cancel", [&] { return CnstMsg_AskChangeNotice(nullptr, &e.ctx, &paper, &change.c); }, IDCANCEL,
       MB_ICONINFORMATION | MB_OKCANCEL, 1},
      {"cannot select", [&] { return CnstMsg_ShowCannotSelect(nullptr, &e.ctx, &source, &refuse.c); }, IDOK,
       MB_ICONWARNING, 0},
      {"not available", [&] { return CnstMsg_ShowNotAvailable(nullptr, &e.ctx, &source, 11); }, IDOK, MB_ICONWARNING,
       0},
      {"range", [&] { return CnstMsg_ShowRange(nullptr, &e.ctx, 268, nullptr, &lo, &hi, 1, 0, 2); }, IDOK,
       MB_ICONWARNING, 0},
      {"paper fit, information only", [&] { return CnstMsg_AskPaperFit(nullptr, &e.ctx, 0x13, nullptr, ids, 2); },
       IDOK, MB_ICONINFORMATION, 0},
      {"paper fit, Cancel", [&] { return CnstMsg_AskPaperFit(nullptr, &e.ctx, 0x01, &paper, ids, 2); }, IDCANCEL,
       MB_ICONINFORMATION | MB_OKCANCEL, 1},
      {"changed items, Cancel", [&] { return CnstMsg_AskChangedItems(nullptr, &e.ctx, ids, 2); }, IDCANCEL,
       MB_ICONINFORMATION | MB_OKCANCEL, 8},
  };
  // Taken once the conflicts exist, so that whatever they hold belongs to the baseline.
  const LONG live = psmem_GetLiveCount();
  for (const Row& r : rows) {
    g_shown = Shown{};
    // Has to follow the reset, which puts the answer back to IDOK.
    g_shown.answer = r.answer;
    EXPECT_EQ(r.show(), r.want) << r.name;
    EXPECT_EQ(g_shown.calls, 1) << r.name;
    EXPECT_EQ(g_shown.style, r.style) << r.name;
    EXPECT_EQ(Narrow(g_shown.caption), "Constraints") << r.name;
  }
  // Nothing to show: no box, and the answer says so.
  g_shown = Shown{};
  EXPECT_EQ(CnstMsg_ShowInfo(nullptr, &e.ctx, &none.c), 1);
  const WORD nothing[] = {0};
  // Gives 1 and not the 8 of a Cancel, so a caller can tell an empty list from a refusal by the
  // user.
  EXPECT_EQ(CnstMsg_AskChangedItems(nullptr, &e.ctx, nothing, 0), 1);
  EXPECT_EQ(g_shown.calls, 0);
  EXPECT_EQ(psmem_GetLiveCount(), live);
  pel_set_msgbox_agent(nullptr);
}

// The eight lines make 1016 characters and the rest of format 705 adds 25, so the question would
// need 1041, above the limit of 1022. The refusal has only the four reason lines: 508 + 24 = 532.
TEST(ConstraintMessages, ATextReachingTheLimitIsDroppedWithNoBox) {
  MsgEnv e(kFormats);
  ASSERT_TRUE(e.ready);
  pel_set_msgbox_agent(Agent);
  const int16_t manual = 4;
  const ITEMVALUE source{13, 2, &manual};
  // Four reason lines and four change lines of 127 characters each.
  Conflict longOne({107});
  g_shown = Shown{};
  // The answer equals that of a Cancel, so only the call count shows that no box appeared.
  EXPECT_EQ(CnstMsg_AskConflict(nullptr, &e.ctx, &source, &longOne.c, nullptr), 1);
  EXPECT_EQ(g_shown.calls, 0);
  // The builder itself gives up and returns null; the text is not shortened to fit.
  EXPECT_EQ(Take(CnsMkMsg_BuildConflictText(e.res, &e.ctx, &source, &longOne.c, 1, nullptr)), u"(no text)");
  // The refusal of the same conflict has no change lines: it fits and shows.
  EXPECT_EQ(CnstMsg_ShowRefusal(nullptr, &e.ctx, &source, &longOne.c, nullptr), 0);
  ASSERT_EQ(g_shown.calls, 1);
  EXPECT_EQ(g_shown.text.size(), 4u * 127 + std::u16string(u"701[Source|Manual feed|]").size());
  // The format itself: 1022 characters count, 1023 do not.
  WCHAR* text = nullptr;
  // 1017 letters and the 5 characters of the format make exactly 1022.
  const std::u16string fill(1022 - 5, u'x');  // "723[" and "]" around it
  EXPECT_EQ(CnsMkMsg_FormatResource(e.res, &text, 0, 723, {fill.c_str()}), 1);
  EXPECT_EQ(Take(text).size(), 1022u);
  const std::u16string over(1023 - 5, u'x');
  EXPECT_EQ(CnsMkMsg_FormatResource(e.res, &text, 0, 723, {over.c_str()}), 0);
  // The pointer still held the text freed above, so this shows that a failed call resets it and
  // leaves nothing to free.
  EXPECT_EQ(text, nullptr);
  pel_set_msgbox_agent(nullptr);
}

}  // namespace

namespace {

// The shipped resource module beside the programs: every text the messages
// load, each with as many placeholders as its case fills, short enough to
// load whole (128 characters with the terminator).
TEST(ConstraintMessages, ShippedTextsHaveTheirPlaceholders) {
  HMODULE m = LoadLibraryExW(u"pelres.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  struct Row {
    // The count must equal the number of arguments the message code passes for that id. The other
    // tests bring their own formats and would not notice a mismatch in the shipped texts.
    UINT id;
    int placeholders;
  } rows[] = {{265, 0}, {300, 0}, {301, 0}, {302, 0}, {305, 0}, {306, 0}, {426, 0}, {427, 0}, {700, 3},
              {701, 3}, {703, 2}, {704, 4}, {705, 4}, {706, 2}, {707, 2}, {709, 4}, {710, 2}, {711, 1},
              {712, 1}, {713, 1}, {714, 1}, {715, 3}, {716, 3}, {719, 0}, {720, 0}, {721, 0}, {722, 0},
              {723, 1}, {724, 2}, {725, 3}, {5200, 0}, {5201, 0}, {5202, 0}, {5203, 0}};
  for (const Row& r : rows) {
    const WCHAR* text = nullptr;
    // With a size of 0, LoadStringW stores a pointer into the resource itself and returns the
    // length. That text has no terminator of its own, hence the string built from pointer and
    // length; it must not be freed and is valid only while the module stays loaded.
    const int n = LoadStringW(m, r.id, reinterpret_cast<WCHAR*>(&text), 0);
    ASSERT_GT(n, 0) << r.id;
    EXPECT_LT(n, 128) << r.id;
    const std::u16string s(text, static_cast<size_t>(n));
    int count = 0;
    // Steps over the percent sign and the letter after it. Any letter but s fails, and so does a
    // doubled percent sign, so a shipped text cannot contain a literal one.
    for (size_t at = s.find(u'%'); at != std::u16string::npos; at = s.find(u'%', at + 2)) {
      ASSERT_LT(at + 1, s.size()) << r.id;
      EXPECT_EQ(s[at + 1], u's') << r.id;
      ++count;
    }
    EXPECT_EQ(count, r.placeholders) << r.id;
  }
  // A line of an item starts a line of its own: lists are lines put together.
  const WCHAR* line = nullptr;
  ASSERT_GT(LoadStringW(m, 706, reinterpret_cast<WCHAR*>(&line), 0), 0);
  EXPECT_EQ(line[0], u'\n');
  FreeLibrary(m);
}

}  // namespace
