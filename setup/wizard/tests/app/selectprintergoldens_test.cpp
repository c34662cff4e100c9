// The printer selection page and the address dialog drawn headless in
// English and Japanese equal their golden pictures (PEL_RECORD_GOLDEN=1
// records them); ImageMagick reads each golden with its window's size.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "config/enteripdlg.h"
#include "config/selectprinterdlg.h"
#include "discoverytest.h"

namespace selectprintergoldens {

using namespace discoverytest;

// Collects the standard output of a shell command. A pipe that cannot be opened and a command that
// prints nothing both give an empty string, and the exit status is dropped.
std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}

// A failed ASSERT leaves only this helper, not the calling test, so the caller's dialog script
// goes on and still closes its windows.
void Compare(const Pages& pages, HWND window, const std::string& name, const char* size) {
  PelFrame frame;
  ASSERT_TRUE(pel_render(window, frame)) << name;
  const std::string made = pages.dir.path() + "/" + name;
  ASSERT_TRUE(pel_write_png(frame, made));
  const std::string golden = std::string(PEL_WIZ_APP_TESTS) + "/golden/" + name;
  // Copying before the comparison lets a recording run pass it; overwrite_existing is needed
  // because copy_file otherwise reports an existing golden as an error.
  if (std::getenv("PEL_RECORD_GOLDEN")) std::filesystem::copy_file(made, golden, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(ReadFile(made), ReadFile(golden)) << name << " differs from its golden";
  // Without ImageMagick the size check is skipped; the byte comparison above has already run.
  if (Run("command -v identify").empty()) return;
  EXPECT_EQ(Run("identify -format %wx%h " + golden), size) << name;
}

TEST(SelectPrinterGoldens, PageAndAddressDialog) {
  Pages pages;
  ASSERT_TRUE(pages.ok);
  for (LANGID language : {LANGID(1033), LANGID(1041)}) {
    SCOPED_TRACE(language);
    ResetRoad();
    theApp.m_flow = 10;
    // Set after the reset and before the page is built, so its texts are drawn in this round's
    // language.
    theApp.m_wUILanguage = language;
    Configure({{"PEL Wide 7905", 0x2000}, {"PEL Wide 2817", 0x2001}});
    PlugIn plugin(Hits("*", {Device("PEL Wide 7905", "10.0.0.5", "00:1B:AA"), Device("PEL Wide 7905", "", "00:1b:aa", "fd00::5"),
                             Device("PEL Wide 2817", "10.0.0.7", "00:1B:BB")}));
    const std::string suffix = language == 1041 ? "_ja.png" : "_en.png";
    CSelectPrinterDlg page;
    bool shot = false, opened = false;
    int turns = 0;
    wizscript::Script script("wait;wait;wait;wait;wait;wait");
    pel_set_idle_script([&](HWND modal) {
      if (modal == page.m_hWnd && !page.IsSearching() && !shot) {
        shot = true;
        Compare(pages, page.m_hWnd, "selectprinter" + suffix, "1024x600");
        return true;
      }
      if (modal == page.m_hWnd && shot && !opened) {
        // Set before the call, because the address dialog runs its own idle turns through this
        // same callback while the call is still open.
        opened = true;
        page.OnEnterPrinterAddress();
        return false;
      }
      if (modal != page.m_hWnd && ::GetDlgItem(modal, kEnterIPAddressId)) {
        // Turn 0 types the address, turn 1 lets the dialog process it, and turn 2 takes the
        // picture and posts Cancel.
        if (turns == 0) pel_input_text(u"192.0.2.10");
        if (turns == 2) {
          Compare(pages, modal, "enterip" + suffix, "1024x300");
          ::PostMessageW(modal, WM_COMMAND, kEnterIPCancelId, 0);
        }
        ++turns;
        return true;
      }
      return script.Turn(modal);
    });
    page.DoModal();
    pel_set_idle_script(nullptr);
    EXPECT_TRUE(shot);
    // The counter reaches 3 only after the turn that took the dialog's picture, so this proves
    // that the second comparison was reached.
    EXPECT_GE(turns, 3);
    delete gINIFile;
    gINIFile = nullptr;
  }
  ResetRoad();
  // The loop ends in Japanese and theApp outlives the test, so English is put back for later
  // tests.
  theApp.m_wUILanguage = 1033;
}

}  // namespace selectprintergoldens
