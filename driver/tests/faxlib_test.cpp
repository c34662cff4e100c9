/*
 * Checks how one destination of a direct-fax block becomes a record, and how a record and its
 * settings become the placed texts of a cover sheet. The tests write blocks and records at fixed
 * byte offsets. The first group runs without a resource module, so the texts expected there are
 * those the test supplied. The fixture at the end loads a made-up module whose strings name their
 * own ids, which shows the headings and phrases that the selectors pick.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FaxLib.h"
#include "TzPD.h"
#include "platform/winmodule.h"

namespace {

// A direct-fax block with n destination entries.
std::vector<BYTE> Block(WORD n) {
  // The block starts out as zeros, so texts that a test does not put in are empty. The tag's seven
  // letters and closing zero fill bytes 0 to 15, the entry count follows at 16 and the subject at
  // 18.
  std::vector<BYTE> b(FAXBLOCK_HEADER_BYTES + FAXBLOCK_ENTRY_BYTES * n);
  std::memcpy(b.data(), u"DFAX001", 16);
  std::memcpy(b.data() + 16, &n, 2);
  return b;
}

void Put(std::vector<BYTE>& b, size_t at, const std::u16string& s) {
  // Copies the closing zero as well. Nothing checks the room, so the caller must leave (size + 1)
  // * 2 bytes after the offset.
  std::memcpy(b.data() + at, s.c_str(), (s.size() + 1) * 2);
}

// The array's size is deduced from the argument. Longer text is cut to N - 1 characters, which
// leaves the last one zero.
template <size_t N>
void Copy(WCHAR (&out)[N], const std::u16string& s) {
  std::memset(out, 0, sizeof out);
  std::memcpy(out, s.c_str(), std::min(s.size(), N - 1) * 2);
}

// Holds the inputs of one cover and owns the entries that FaxLib_BuildCoverEntries hands back. It
// must not be copied, as both copies would free the same entries. A fresh one is used for each
// build, which would otherwise overwrite the pointer.
struct Cover {
  std::vector<BYTE> record = std::vector<BYTE>(FAXDEST_BYTES);
  CoverSheetSettings settings{};
  COVERTEXTENTRY* entries = nullptr;
  int count = 0;
  ~Cover() { FaxLib_Free(entries); }
  std::vector<std::u16string> texts() const {
    std::vector<std::u16string> out;
    for (int i = 0; i < count; ++i) out.emplace_back(entries[i].text);
    return out;
  }
};

TEST(FaxLib, ComposeChecksTheBlock) {
  std::vector<BYTE> b = Block(2);
  Put(b, 18, u"subject");
  Put(b, 100, u"body");
  // Entry 1 starts one entry size after the header. Its name lies 262 bytes into the entry and
  // must appear 262 bytes into the record, while subject and body come from the shared header.
  Put(b, FAXBLOCK_HEADER_BYTES + FAXBLOCK_ENTRY_BYTES + 262, u"second name");
  std::vector<BYTE> record(FAXDEST_BYTES);
  ASSERT_EQ(FaxLib_ComposeDestination(b.data(), static_cast<DWORD>(b.size()), 1, record.data()), 1);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(record.data() + 262)), u"second name");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(record.data() + FAXDEST_SUBJECT)), u"subject");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(record.data() + FAXDEST_BODY)), u"body");
  // Three refusals: an index equal to the count of 2, a size one byte short of the last entry, and
  // a size that ends inside the header, which fails even for entry 0.
  struct Case {
    DWORD size;
    WORD index;
  } refused[] = {{static_cast<DWORD>(b.size()), 2}, {static_cast<DWORD>(b.size()) - 1, 1}, {100, 0}};
  for (const Case& c : refused) EXPECT_EQ(FaxLib_ComposeDestination(b.data(), c.size, c.index, record.data()), 0);
  EXPECT_EQ(FaxLib_ComposeDestination(nullptr, 0, 0, record.data()), 0);
}

TEST(FaxLib, EntriesFollowTheSettings) {
  // With details off the destination text stands in place of the name, department and number
  // lines; with details on those lines appear and "Office A" does not. Title and sender are there
  // either way.
  struct Case {
    const char* name;
    WORD detailsOff;
    std::u16string number;
    std::vector<std::u16string> expected;
  } cases[] = {
      {"details off: only the destination text", 1, u"0312345678", {u"T", u"Office A", u"Sender"}},
      {"details on", 0, u"0312345678", {u"T", u"Mr Name", u"Dept", u"90312345678", u"Sender"}},
      {"no fax number lines when the entry says so", 0, u"", {u"T", u"Mr Name", u"Dept", u"Sender"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cover cv;
    Put(cv.record, 262, u"Mr Name");
    Put(cv.record, 344, u"Dept");
    if (c.number.empty()) {
      // In the case with an empty number the record still gets a number below, so it is the 1 in
      // its first word that removes the line, not a missing number.
      const WORD one = 1;
      std::memcpy(cv.record.data(), &one, 2);
    }
    Put(cv.record, 2, c.number.empty() ? u"0312345678" : c.number);
    // With selector 1 in the record and dialPrefix 1 in the settings, the first prefix goes in
    // front: 9 and 0312345678 give 90312345678.
    const WORD selector = 1;
    std::memcpy(cv.record.data() + 260, &selector, 2);
    cv.settings.detailsOff = c.detailsOff;
    cv.settings.dialPrefix = 1;
    Copy(cv.settings.title, u"T");
    Copy(cv.settings.destination, u"Office A");
    Copy(cv.settings.senderName, u"Sender");
    const CoverDialPrefixes prefixes{u"9", u"0"};
    ASSERT_EQ(FaxLib_BuildCoverEntries(cv.record.data(), &cv.settings, &prefixes, &cv.entries, &cv.count), 1);
    EXPECT_EQ(cv.texts(), c.expected);
  }
}

TEST(FaxLib, LongFaxNumberShrinksToFit) {
  Cover cv;
  // The number is the record's sole text, so the one entry expected is the shrunken line itself.
  const std::u16string number(60, u'5');
  Put(cv.record, 2, number);
  ASSERT_EQ(FaxLib_BuildCoverEntries(cv.record.data(), &cv.settings, nullptr, &cv.entries, &cv.count), 1);
  ASSERT_EQ(cv.count, 1);
  EXPECT_EQ(cv.entries[0].size, 101);
  EXPECT_EQ(cv.entries[0].x, 680);
  EXPECT_EQ(cv.entries[0].y, 864);
}

TEST(FaxLib, CommentBodyStopsAfterSixteenLinesOfForty) {
  Cover cv;
  std::u16string body;
  // 800 characters are made but 660 go into the record. The line end at 45 and 46 cuts the second
  // line to the five characters 40 to 44, and the third starts at 47. The 613 characters left from
  // there would need 16 more lines, 18 in total, so the limit of 16 does cut the text.
  for (int i = 0; i < 20 * 40; ++i) body.push_back(static_cast<char16_t>(u'a' + i % 26));
  body[45] = u'\r';
  body[46] = u'\n';
  Put(cv.record, FAXDEST_BODY, body.substr(0, 660));
  ASSERT_EQ(FaxLib_BuildCoverEntries(cv.record.data(), &cv.settings, nullptr, &cv.entries, &cv.count), 1);
  ASSERT_EQ(cv.count, 16);
  EXPECT_EQ(std::u16string(cv.entries[0].text), body.substr(0, 40));
  EXPECT_EQ(std::u16string(cv.entries[1].text), body.substr(40, 5));  // up to the line end
  EXPECT_EQ(std::u16string(cv.entries[2].text), body.substr(47, 40));
  for (int i = 0; i < 16; ++i) {
    EXPECT_LE(std::char_traits<char16_t>::length(cv.entries[i].text), 40u);
    // The lines are 49 apart, so the last one lies at 1744 + 15 * 49 = 2479.
    EXPECT_EQ(cv.entries[i].y, 1744 + 49 * i);
    EXPECT_EQ(cv.entries[i].size, 110);
  }
}

TEST(FaxLib, RightAlignedAndTopBaselineRows) {
  const COVERLAYOUTROW right = {5, 0, 1, 1, 0, 90, 1750, 762, 0, 1, 0};
  const COVERLAYOUTROW top = {2, 0, 1, 0, 2, 100, 680, 669, 40, 1, 0};
  // Both calls append to this array and move n on, so it needs one free element for each text
  // placed.
  COVERTEXTENTRY e[2] = {};
  int n = 0;
  ASSERT_EQ(FaxLib_PlaceText(&right, u"abcd", e, &n), 1);
  ASSERT_EQ(FaxLib_PlaceText(&top, u"abcd", e, &n), 1);
  ASSERT_EQ(n, 2);
  // 9 pt: 3.175 mm a character, half of it per byte.
  EXPECT_EQ(e[0].x, static_cast<SHORT>(1750 - 9 * 25.4 / 72 * 2 * 10));
  // The row's y is the top of the text, and the baseline is expected 860 thousandths of the type
  // size away: 10 pt is 3.528 mm, of which 3.034 mm is taken, so 669 - 30.34 gives 638.
  EXPECT_EQ(e[1].y, static_cast<SHORT>(669 - 10 * 25.4 / 72 * 860 / 1000 * 10));
  // Empty text adds no entry and must leave the count at 2.
  EXPECT_EQ(FaxLib_PlaceText(&top, u"", e, &n), 0);
  EXPECT_EQ(n, 2);
}

}  // namespace

// The cover sheet's fixed headings and phrases come from the driver's
// resource module: strings 1770-1789, here in a module made for the test.
class CoverResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/coverres-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // Two files make up the module: the first gives the name of the resource module under string
    // 32767, the second holds the strings. Each string is S and its own id, so a cover's text
    // tells which one was loaded.
    std::ofstream(dir_ + "/pelrender.res") << "32767\tpelres.dll\n";
    std::ofstream res(dir_ + "/pelres.res");
    for (int id = 1770; id <= 1789; ++id) res << id << "\tS" << id << "\n";
    // Closed here so that the strings are on disk before the module is loaded.
    res.close();
    const std::string self = dir_ + "/pelrender.dll";
    const std::u16string wself(self.begin(), self.end());
    module_ = LoadLibraryExW(wself.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
    TzPD_InitModulePaths(module_, wself.c_str());
  }
  // Undoes SetUp in reverse: the paths set from the module are released before the module is
  // freed, and the files go last.
  void TearDown() override {
    TzPD_ReleaseModulePaths();
    if (module_) FreeLibrary(module_);
    std::filesystem::remove_all(dir_);
  }
  // The resource texts a cover shows, in order.
  static std::vector<std::u16string> Fixed(const Cover& cv) {
    std::vector<std::u16string> out;
    // Five characters starting with S, such as S1770, pick out the resource texts; the title, name
    // and number that the test sets do not match.
    for (const auto& t : cv.texts())
      if (t.size() == 5 && t[0] == u'S') out.push_back(t);
    return out;
  }
  std::string dir_;
  HMODULE module_ = nullptr;
};

TEST_F(CoverResources, HeadingsAndPhrasesFollowTheSelectors) {
  // Each row names one string that must appear and one that must not. phrase1 picks 1770 at 1 and
  // 1771 at 2, phrase2 picks 1772 at 1 and 1773 at 2, and at 0 phrase1 shows no 1770. The layout
  // variant chooses between 1786 and 1787.
  struct Case {
    WORD variant, phrase1, phrase2;
    std::u16string present, absent;
  } cases[] = {
      {0, 1, 2, u"S1770", u"S1771"}, {0, 2, 1, u"S1771", u"S1770"},
      {0, 1, 2, u"S1773", u"S1772"}, {0, 2, 1, u"S1772", u"S1773"},
      {0, 0, 0, u"S1786", u"S1770"}, {1, 0, 0, u"S1787", u"S1786"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.present.begin(), c.present.end()));
    Cover cv;
    Put(cv.record, 262, u"Mr Name");
    Put(cv.record, 2, u"0312345678");
    cv.settings.layoutVariant = c.variant;
    cv.settings.phrase1 = c.phrase1;
    cv.settings.phrase2 = c.phrase2;
    Copy(cv.settings.title, u"T");
    ASSERT_EQ(FaxLib_BuildCoverEntries(cv.record.data(), &cv.settings, nullptr, &cv.entries, &cv.count), 1);
    const auto fixed = Fixed(cv);
    EXPECT_NE(std::find(fixed.begin(), fixed.end(), c.present), fixed.end());
    EXPECT_EQ(std::find(fixed.begin(), fixed.end(), c.absent), fixed.end());
    for (const auto& t : fixed) {
      const int id = std::stoi(std::string(t.begin() + 1, t.end()));
      EXPECT_TRUE(id >= 1770 && id <= 1789) << id;
    }
  }
}
