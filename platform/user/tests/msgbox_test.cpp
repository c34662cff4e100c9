// Message boxes go through the window layer's agent: a scripted answer, or a
// failure at once when nothing answers.
#include "harness.h"

namespace {

struct MsgBox : ::testing::Test {
  void SetUp() override {
    const char* was = std::getenv("TMPDIR");
    if (was) savedTmp = was;
    hadTmp = was != nullptr;
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    ::unsetenv("PEL_MSGBOX_ANSWERS");
    pel_set_presenter(nullptr);
    pel_set_unscripted_msgbox_handler([this](const std::string& what) { unscripted.push_back(what); });
  }
  void TearDown() override {
    pel_set_unscripted_msgbox_handler(nullptr);
    // The folder goes with the test: later tests must not make theirs in it.
    if (hadTmp) ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  peltest::TempDir dir;
  std::string savedTmp;
  bool hadTmp = false;
  std::vector<std::string> unscripted;
};

TEST_F(MsgBox, UnscriptedFailsAtOnce) {
  EXPECT_EQ(MessageBoxW(nullptr, u"Replace the ink?", u"Printer", MB_YESNO), 0);
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  ASSERT_EQ(unscripted.size(), 1u);
  EXPECT_NE(unscripted[0].find("Replace the ink?"), std::string::npos);
}

TEST_F(MsgBox, ScriptedAnswersTheScriptedButton) {
  ::setenv("PEL_MSGBOX_ANSWERS", "no,retry,bogus", 1);
  EXPECT_EQ(MessageBoxW(nullptr, u"Print now?", u"Printer", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"Cable?", u"Printer", MB_RETRYCANCEL), IDRETRY);
  // A scripted word that is not a button takes the default button.
  EXPECT_EQ(MessageBoxW(nullptr, u"Stop?", u"Printer", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_TRUE(unscripted.empty());
  // The script is used up: the next box fails.
  EXPECT_EQ(MessageBoxW(nullptr, u"Again?", u"Printer", MB_OK), 0);
  EXPECT_EQ(unscripted.size(), 1u);
  ::unsetenv("PEL_MSGBOX_ANSWERS");
}

// A presenter that shows boxes answers them.
class Answering : public PelPresenter {
 public:
  void show(const PelFrame&) override {}
  bool wait_input(HWND) override { return false; }
  int message_box(HWND, LPCWSTR, LPCWSTR, UINT) override { return IDCANCEL; }
};

// Where windows are shown, a box is a dialog of the layer: keys answer it as
// a person would, and its pixels are a frame like any window's.
TEST_F(MsgBox, ShownBoxesAnswerTheirKeys) {
  peltest::TempDir frames;
  ::setenv("PEL_UI", ("png:" + frames.path()).c_str(), 1);
  pel_set_presenter(nullptr);
  struct Row {
    UINT style;
    std::vector<UINT> keys;
    int want;
  } rows[] = {
      {MB_OKCANCEL, {VK_RETURN}, IDOK},
      {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDCANCEL},
      {MB_OK, {VK_ESCAPE}, IDOK},
      // No Cancel: Escape does nothing, Return takes the default.
      {MB_YESNO, {VK_ESCAPE, VK_RETURN}, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
  };
  for (const Row& r : rows) {
    size_t next = 0;
    pel_set_idle_script([&](HWND modal) {
      if (!modal || next == r.keys.size()) return false;
      const UINT key = r.keys[next++];
      PostMessageW(GetFocus(), WM_KEYDOWN, key, 0);
      PostMessageW(GetFocus(), WM_KEYUP, key, 0);
      return true;
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"Replace the roll?\n\tRoll 1: empty", u"Printer", r.style), r.want)
        << r.style;
    EXPECT_EQ(next, r.keys.size()) << r.style;
  }
  EXPECT_TRUE(unscripted.empty());
  EXPECT_TRUE(std::filesystem::exists(frames.path() + "/frame-0000.png"));
  // Nothing to answer with: the box fails at once, as an unshown one does.
  pel_set_idle_script(nullptr);
  EXPECT_EQ(MessageBoxW(nullptr, u"Anyone?", u"Printer", MB_OKCANCEL), 0);
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  EXPECT_EQ(unscripted.size(), 1u);
  ::unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
}

TEST_F(MsgBox, APresenterThatShowsBoxesAnswers) {
  pel_set_presenter(new Answering);
  EXPECT_EQ(MessageBoxW(nullptr, u"Cancel?", u"Printer", MB_OKCANCEL), IDCANCEL);
  EXPECT_TRUE(unscripted.empty());
  pel_set_presenter(nullptr);
}

}  // namespace
