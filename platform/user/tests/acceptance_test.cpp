// The test dialog under a fixed script: its message trace and its snapshots
// equal the golden files, and a second run gives the same bytes.
#include "../src/draw.h"
#include "harness.h"
#include "settings_dialog.h"

namespace {

#include "data/testdlg.h"

struct ScriptRun {
  std::string trace;
  std::vector<std::string> pngs;
};

ScriptRun run_script(bool compare) {
  peltest::Harness t;
  ScriptRun out;
  HWND d = t.Create(IDD_TEST, settings_proc);
  EXPECT_NE(d, nullptr);
  if (!d) return out;
  auto snap = [&](const std::string& name) {
    if (compare) t.ExpectSnapshot(name);
    PelFrame f = t.Snapshot();
    std::string p = t.dir() + "/again-" + name;
    pel_write_png(f, p);
    out.pngs.push_back(peltest::read_file(p));
  };
  snap("testdlg-1.png");
  t.Click(IDC_MEDIA);  // drops the list
  snap("testdlg-2.png");
  // The second item of the dropped list, under the combo.
  RECT r, dr;
  GetWindowRect(t.Item(IDC_MEDIA), &r);
  GetWindowRect(d, &dr);
  int itemHeight = pel::user::draw::line_height(pel::user::draw::font_of(
                       reinterpret_cast<HFONT>(SendMessageW(d, WM_GETFONT, 0, 0)))) + 2;
  t.ClickAt(r.left - dr.left + 20, r.bottom - dr.top + 1 + itemHeight + itemHeight / 2);
  t.Key(VK_TAB);
  t.Type(u"Poster");
  t.Key(VK_TAB);
  t.Type(u"3a");
  t.Key(VK_TAB, true);  // back to the name, all of it selected
  t.Key(VK_END);
  t.Key(VK_BACK);
  t.Click(IDC_TAB_PAPER);
  snap("testdlg-3.png");
  t.Type(u"c");  // the copies label's mnemonic, typed while the name has the focus: text
  t.Key(VK_RETURN);
  out.trace = t.trace;
  WCHAR name[32];
  GetDlgItemTextW(d, IDC_NAME, name, 32);
  EXPECT_EQ(std::u16string(name), u"Postec");
  EXPECT_EQ(SendDlgItemMessageW(d, IDC_MEDIA, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetDlgItemInt(d, IDC_COPIES, nullptr, FALSE), 3u);
  return out;
}

TEST(Acceptance, ScriptGivesTheGoldenTraceAndSnapshots) {
  ScriptRun first = run_script(true);
  std::string golden = std::string(PEL_USER_TESTDATA) + "/testdlg.trace";
  if (peltest::updating_golden()) peltest::write_file(golden, first.trace);
  EXPECT_EQ(first.trace, peltest::read_file(golden));
  ScriptRun second = run_script(false);
  EXPECT_EQ(second.trace, first.trace);
  ASSERT_EQ(second.pngs.size(), first.pngs.size());
  for (size_t i = 0; i < first.pngs.size(); ++i) EXPECT_TRUE(second.pngs[i] == first.pngs[i]) << "snapshot " << i;
}

TEST(Acceptance, PngPresenterWritesEachChangedFrame) {
  peltest::TempDir frames;
  {
    peltest::Harness t;  // it chooses "none"; PEL_UI is read again below
    ::setenv("PEL_UI", ("png:" + frames.path()).c_str(), 1);
    pel_set_presenter(nullptr);
    t.Create(IDD_JAPANESE, [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR { return msg == WM_INITDIALOG; });
    t.Pump();  // nothing changed: no second frame
    std::string first = frames.path() + "/frame-0000.png";
    PelFrame f;
    ASSERT_TRUE(peltest::decode_png(first, f));
    EXPECT_EQ(f.pixels, t.Snapshot().pixels);
    EXPECT_FALSE(std::filesystem::exists(frames.path() + "/frame-0001.png"));
    t.Key(VK_TAB);  // Tab repaints the default button: a new frame
    EXPECT_TRUE(std::filesystem::exists(frames.path() + "/frame-0001.png"));
  }
  ::unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
}

TEST(Acceptance, JapaneseStringsUseThePinnedJapaneseFace) {
  using namespace pel::user;
  EXPECT_EQ(draw::font_file(u"MS UI Gothic", false), "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf");
  EXPECT_EQ(draw::font_file(u"ＭＳ Ｐゴシック", false), "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf");
  EXPECT_EQ(draw::font_file(u"Arial", false), "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
  EXPECT_EQ(draw::font_file(u"Times New Roman", true), "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf");
  EXPECT_EQ(draw::font_file(u"MS Shell Dlg", false), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

  peltest::Harness t;
  HWND d = t.Create(IDD_JAPANESE, [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR { return msg == WM_INITDIALOG; });
  ASSERT_NE(d, nullptr);
  WCHAR caption[16];
  GetWindowTextW(d, caption, 16);
  EXPECT_EQ(std::u16string(caption), u"印刷設定");
  // The label drawn by the dialog equals the text drawn with IPAPGothic itself.
  PelFrame frame = t.Snapshot();
  HWND label = GetWindow(d, GW_CHILD);
  RECT r;
  GetClientRect(label, &r);
  draw::Font ipa{u"IPAPGothic", MulDiv(9, 96, 72), false};
  draw::Surface s(r.right, r.bottom);
  draw::fill(s.dc, r, draw::sys_color(COLOR_BTNFACE));
  draw::text(s.dc, 0, 0, u"用紙サイズ", ipa, 0, r, true);
  RECT lr, dr;
  GetWindowRect(label, &lr);
  GetWindowRect(d, &dr);
  int inked = 0;
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) {
      uint32_t got = frame.pixels[static_cast<size_t>(y + lr.top - dr.top) * frame.width + x + lr.left - dr.left];
      ASSERT_EQ(got, s.bits[static_cast<size_t>(y) * s.width + x]) << x << "," << y;
      inked += got != 0xF0F0F0;
    }
  EXPECT_GT(inked, 50);
  // The string table holds the same text in both languages' resources.
  WCHAR text[16];
  ASSERT_EQ(LoadStringW(t.module(), IDS_JAPANESE, text, 16), 5);
  EXPECT_EQ(std::u16string(text), u"用紙サイズ");
  t.ExpectSnapshot("japanese.png");
}

}  // namespace
