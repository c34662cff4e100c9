// File, folder and colour choosers answered by the test script; without an
// answer they fail at once.
#include "harness.h"
#include "platform/wincommdlg.h"
#include "platform/winshbrowse.h"

namespace {

// Calls the file, colour and folder choosers with a scripted answer in place of a user. The tests
// check both directions: the request that reaches the script, and what the caller finds in its
// structure, its buffers and CommDlgExtendedError. Script may be called again within a test to
// change the answer, while requests keeps growing over all calls. A chooser without a script
// fails, and its description goes to unscripted.
struct Choosers : ::testing::Test {
  void SetUp() override {
    ::unsetenv("PEL_UI");
    // Has to follow the unsetenv, because a null presenter makes the layer read PEL_UI again.
    pel_set_presenter(nullptr);
    pel_set_unscripted_msgbox_handler([this](const std::string& what) { unscripted.push_back(what); });
  }
  void TearDown() override {
    // Both hooks hold a pointer to this fixture, so they must go before it is destroyed; a later
    // chooser call would otherwise write into a dead object.
    pel_set_chooser_script(nullptr);
    pel_set_unscripted_msgbox_handler(nullptr);
  }
  // Answers every request with `answer` and keeps the request.
  void Script(PelChoice choice, PelChooserAnswer answer) {
    // choice and answer are captured by value, since the script runs after Script has returned.
    pel_set_chooser_script([this, choice, answer](const PelChooserRequest& rq, PelChooserAnswer& out) {
      requests.push_back(rq);
      out = answer;
      return choice;
    });
  }
  std::vector<std::string> unscripted;
  std::vector<PelChooserRequest> requests;
};

OPENFILENAMEW open_file(WCHAR* file, DWORD size) {
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  // Pairs of name and pattern, each string ended by a NUL. The literal's own terminator adds the
  // second NUL that ends the list.
  ofn.lpstrFilter = u"Images\0*.tif;*.tiff\0All files\0*.*\0";
  // Counts from 1, so 2 is "All files".
  ofn.nFilterIndex = 2;
  // The buffer carries the initial name in and the chosen path out.
  ofn.lpstrFile = file;
  ofn.nMaxFile = size;
  ofn.lpstrTitle = u"Open a picture";
  ofn.Flags = OFN_READONLY | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NONETWORKBUTTON;
  return ofn;
}

TEST_F(Choosers, UnscriptedFailsAtOnce) {
  WCHAR file[MAX_PATH] = u"";
  OPENFILENAMEW ofn = open_file(file, MAX_PATH);
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  // Differs from a cancel, which also returns FALSE but leaves the error at 0.
  EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE);
  COLORREF custom[16] = {};
  CHOOSECOLORW cc{sizeof(CHOOSECOLORW), nullptr, nullptr, 0, custom, CC_FULLOPEN, 0, nullptr, nullptr};
  EXPECT_FALSE(ChooseColorW(&cc));
  BROWSEINFOW bi{};
  EXPECT_EQ(SHBrowseForFolderW(&bi), nullptr);
  // One entry for each of the three calls, in call order, so entry 0 belongs to the file chooser.
  ASSERT_EQ(unscripted.size(), 3u);
  EXPECT_NE(unscripted[0].find("Open a picture"), std::string::npos);
}

TEST_F(Choosers, OpenFileAnswersTheScriptedPath) {
  Script(PelChoice::Chosen, {u"/data/prints/poster.tif", 0, 0});
  WCHAR file[MAX_PATH] = u"start.tif";
  WCHAR title[8];
  OPENFILENAMEW ofn = open_file(file, MAX_PATH);
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = 8;
  ASSERT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file), u"/data/prints/poster.tif");
  // "/data/prints/" has 13 characters, so the name starts at 13; "poster." adds 7, which puts the
  // extension at 20.
  EXPECT_EQ(ofn.nFileOffset, 13);
  EXPECT_EQ(ofn.nFileExtension, 20);
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  EXPECT_EQ(std::u16string(title), u"poster.");  // cut to its buffer
  ASSERT_EQ(requests.size(), 1u);
  const auto& rq = requests[0];
  EXPECT_EQ(rq.kind, PelChooserKind::Open);
  EXPECT_EQ(rq.title, u"Open a picture");
  EXPECT_EQ(rq.initialName, u"start.tif");
  ASSERT_EQ(rq.filters.size(), 2u);
  EXPECT_EQ(rq.filters[0], (std::pair<std::u16string, std::u16string>{u"Images", u"*.tif;*.tiff"}));
  // The request counts filters from 0, so the caller's 2 arrives as 1.
  EXPECT_EQ(rq.filterIndex, 1);
  // The four flags set in open_file, passed on unchanged: 0x1, 0x4, 0x800 and 0x20000.
  EXPECT_EQ(rq.flags, 0x20805u);
  EXPECT_TRUE(unscripted.empty());
}

// Save: the default extension is added; a path longer than the buffer fails
// and says how much room it needs; a cancel is FALSE with no error.
TEST_F(Choosers, SaveFileTable) {
  // room is the size the chooser is told; the real buffer has 64 characters in each case. The path
  // with out.d shows that a dot in a folder name does not count as an extension.
  struct Case {
    PelChoice choice;
    std::u16string answer;
    DWORD room;
    BOOL ok;
    DWORD error;
    std::u16string file;
  };
  const Case cases[] = {
      {PelChoice::Chosen, u"/tmp/out/job", 64, TRUE, 0, u"/tmp/out/job.prn"},
      {PelChoice::Chosen, u"/tmp/out/job.txt", 64, TRUE, 0, u"/tmp/out/job.txt"},
      {PelChoice::Chosen, u"/tmp/out.d/job", 64, TRUE, 0, u"/tmp/out.d/job.prn"},
      {PelChoice::Chosen, u"/tmp/out/job", 8, FALSE, FNERR_BUFFERTOOSMALL, u"\x11"},
      {PelChoice::Cancelled, u"", 64, FALSE, 0, u"keep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.answer.begin(), c.answer.end()));
    Script(c.choice, {c.answer, 0, 0});
    WCHAR file[64] = u"keep";
    OPENFILENAMEW ofn = open_file(file, c.room);
    ofn.lpstrDefExt = u"prn";
    EXPECT_EQ(GetSaveFileNameW(&ofn), c.ok);
    EXPECT_EQ(CommDlgExtendedError(), c.error);
    // When the path does not fit, the first character holds the room needed: "/tmp/out/job.prn"
    // has 16 characters, and the NUL makes 17, the \x11 of the table.
    EXPECT_EQ(c.error == FNERR_BUFFERTOOSMALL ? std::u16string(1, file[0]) : std::u16string(file), c.file);
    EXPECT_EQ(requests.back().kind, PelChooserKind::Save);
  }
  OPENFILENAMEW bad{};
  EXPECT_FALSE(GetSaveFileNameW(&bad));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  EXPECT_TRUE(unscripted.empty());
}

TEST_F(Choosers, ColourStartsFromTheCurrentOne) {
  Script(PelChoice::Chosen, {u"", 0, RGB(10, 20, 30)});
  COLORREF custom[16];
  std::fill(custom, custom + 16, RGB(255, 255, 255));
  custom[0] = RGB(1, 2, 3);
  CHOOSECOLORW cc{sizeof(CHOOSECOLORW), nullptr, nullptr, RGB(1, 2, 3), custom, CC_FULLOPEN | CC_RGBINIT, 0,
                  nullptr, nullptr};
  ASSERT_TRUE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].color, RGB(1, 2, 3));
  EXPECT_EQ(requests[0].customColors.size(), 16u);
  Script(PelChoice::Cancelled, {});
  // Put back to a known value, so that the last check shows a cancel leaving it alone.
  cc.rgbResult = RGB(1, 2, 3);
  EXPECT_FALSE(ChooseColorW(&cc));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
}

TEST_F(Choosers, FolderPathComesBackFromTheItemList) {
  Script(PelChoice::Chosen, {u"/srv/spool/jobs", 0, 0});
  WCHAR name[MAX_PATH];
  BROWSEINFOW bi{};
  bi.pszDisplayName = name;
  bi.lpszTitle = u"Save folder";
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST pidl = SHBrowseForFolderW(&bi);
  ASSERT_NE(pidl, nullptr);
  EXPECT_EQ(std::u16string(name), u"jobs");
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDListW(pidl, path));
  EXPECT_EQ(std::u16string(path), u"/srv/spool/jobs");
  // The caller owns the returned list and has to free it.
  ILFree(pidl);
  EXPECT_EQ(requests[0].kind, PelChooserKind::Folder);
  EXPECT_EQ(requests[0].title, u"Save folder");
  // A list of someone else's making is refused with an empty path.
  const BYTE foreign[] = {6, 0, 'x', 'y', 'z', 'w', 0, 0};
  // The bytes are a well-formed list, one item of 6 bytes with its size field and then a zero
  // size, so the refusal depends on the content and not on a broken shape.
  EXPECT_FALSE(SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(foreign), path));
  EXPECT_EQ(path[0], 0);
  // A path too long for MAX_PATH is not returned cut.
  Script(PelChoice::Chosen, {u"/" + std::u16string(300, u'a'), 0, 0});
  pidl = SHBrowseForFolderW(&bi);
  ASSERT_NE(pidl, nullptr);
  // The path has 301 characters. The chooser still returns a list, and only the conversion to a
  // path fails.
  EXPECT_FALSE(SHGetPathFromIDListW(pidl, path));
  ILFree(pidl);
  Script(PelChoice::Cancelled, {});
  EXPECT_EQ(SHBrowseForFolderW(&bi), nullptr);
  EXPECT_TRUE(unscripted.empty());
}

}  // namespace
