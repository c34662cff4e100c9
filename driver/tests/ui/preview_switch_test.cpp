// The paper page's box labelled "Preview", as a user meets it: the real
// driver's printer (the demo model), the preferences sheet run through the
// printing system as pelprops runs it, the box found by its label and
// clicked, OK, the device mode kept as the user's own; reopened, the box
// shows what was kept, and the next job is previewed exactly when it is on
// (the test's driver folder has no preview program, so a previewed job is
// dropped and a plain one is written).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "test_env.h"
#include "platform/present.h"
#include "platform/prsht.h"
#include "platform/winddiui.h"
#include "platform/winmsgbox.h"
#include "platform/winspool.h"
#include "platform/winuser.h"

namespace preview_switch {

constexpr WORD kPreviewItem = 1307;

std::vector<std::function<void(HWND)>> g_steps;
size_t g_next = 0;

void RunSteps(std::vector<std::function<void(HWND)>> steps) {
  g_steps = std::move(steps);
  g_next = 0;
  pel_set_idle_script([](HWND modal) {
    if (g_next >= g_steps.size()) return false;
    g_steps[g_next++](modal);
    return true;
  });
}

// The check box of the sheet's current page whose label, without its
// mnemonic, reads `label`.
HWND BoxLabelled(HWND sheet, const std::u16string& label) {
  HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  for (HWND w = GetWindow(page, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    WCHAR text[64] = {};
    GetWindowTextW(w, text, 64);
    std::u16string plain;
    for (const WCHAR* c = text; *c; ++c)
      if (*c != u'&') plain += *c;
    if (plain == label && (SendMessageW(w, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) return w;
  }
  return nullptr;
}

// pelprops' preferences: the sheet over the user's device mode (else the
// printer's), what it answers kept as the user's own. `clicks` clicks on the
// box first; `shown` is whether it was checked when the page came up.
// Answers the sheet's result.
LONG Preferences(HANDLE printer, int clicks, bool* shown) {
  std::u16string name = u"PEL Preview";
  auto devmode_at = [&](DWORD level) {
    DWORD needed = 0;
    GetPrinterW(printer, level, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed + 8);
    DEVMODEW* dm = nullptr;
    if (needed && GetPrinterW(printer, level, buf.data(), needed, &needed)) std::memcpy(&dm, buf.data(), sizeof dm);
    const BYTE* p = reinterpret_cast<const BYTE*>(dm);
    return dm ? std::vector<BYTE>(p, p + dm->dmSize + dm->dmDriverExtra) : std::vector<BYTE>();
  };
  std::vector<BYTE> in = devmode_at(9);
  if (in.empty()) in = devmode_at(8);
  std::vector<BYTE> out(TZ_DEVMODE_BYTES + 64, 0);
  static bool* s_shown;
  static int s_clicks;
  s_shown = shown;
  s_clicks = clicks;
  *shown = false;
  RunSteps({[](HWND sheet) {
              HWND box = BoxLabelled(sheet, u"Preview");
              ASSERT_NE(box, nullptr) << "no box labelled Preview on the first page";
              *s_shown = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
              for (int i = 0; i < s_clicks; ++i) SendMessageW(box, BM_CLICK, 0, 0);
            },
            [](HWND sheet) { SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0); }});
  const LONG r = DocumentPropertiesW(nullptr, printer, name.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                     in.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(in.data()),
                                     DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT | (in.empty() ? 0 : DM_IN_BUFFER));
  pel_set_idle_script(nullptr);
  if (r == IDOK) {
    PRINTER_INFO_9W keep{reinterpret_cast<DEVMODEW*>(out.data())};
    EXPECT_TRUE(SetPrinterW(printer, 9, reinterpret_cast<LPBYTE>(&keep), 0));
    const bool on = *shown != (clicks % 2 == 1);
    uint64_t cell = 0;
    WORD type = 0;
    INT size = 0;
    EXPECT_EQ(TzDM_GetItem(kPreviewItem, out.data(), nullptr, &type, &size, &cell), DMITEM_OK);
    EXPECT_EQ(cell, on ? 1u : 0u) << "the kept preview switch";
  }
  return r;
}

TEST(PreviewSwitch, TheBoxLabelledPreviewDecidesWhetherTheNextJobIsPreviewed) {
  TestRoot root;
  const std::string work = root.root() + "/..", pelprint = PEL_PELPRINT, top = PEL_SOURCE_DIR;
  const std::string bin = pelprint.substr(0, pelprint.rfind('/'));
  const char* oldTmp = getenv("TMPDIR");
  const std::string keepTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", work.c_str(), 1);
  unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
  pel_set_msgbox_agent([](HWND, LPCWSTR, LPCWSTR, UINT, int) { return IDOK; });
  struct Row {
    bool stored;  // the printer's preview switch to start with
  };
  for (const Row& r : {Row{true}, Row{false}}) {
    SCOPED_TRACE(r.stored ? "stored on" : "stored off");
    int rc = -1;
    Shell("bash <<'PEL_SETUP'\ncd '" + work + "' && export LD_LIBRARY_PATH='" + bin + "' && . '" + top +
              "/scripts/driver_setup.sh' && pel_driver_folder '" + top + "' '" + bin + "' '" + work +
              "' && pel_driver_printer '" + bin + "' '" + work +
              "' 'PEL Preview' FILE: && '" + bin + "/peldevmode' 'PEL Preview' devmode.bin " +
              (r.stored ? "1307=1" : "1307=0") + " && '" + bin +
              "/pelspool' add-printer 'PEL Preview' --driver 'PEL Wide 7905' --port FILE: --devmode devmode.bin && '" +
              bin + "/pelplat' reg delete 'HKCU\\Printers\\DevModePerUser' 'PEL Preview' >/dev/null 2>&1; true\n" +
              "PEL_SETUP\n",
          &rc);
    ASSERT_EQ(rc, 0);
    std::u16string name = u"PEL Preview";
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    bool shown = false;
    EXPECT_EQ(Preferences(printer, 1, &shown), IDOK);
    EXPECT_EQ(shown, r.stored) << "the box did not show the stored switch";
    // Reopened, the box shows what was kept; OK without a click keeps it.
    EXPECT_EQ(Preferences(printer, 0, &shown), IDOK);
    EXPECT_EQ(shown, !r.stored) << "reopened, the box does not show what was kept";
    ClosePrinter(printer);
    const std::string job = work + "/job.prn";
    std::filesystem::remove(job);
    const std::string said = Shell("LD_LIBRARY_PATH='" + bin + "' '" + pelprint +
                                       "' --printer 'PEL Preview' --output '" + job + "' '" + top +
                                       "/examples/demo.pgs' 2>&1",
                                   &rc);
    if (r.stored) {
      // Switched off: the job is written, no preview asked for.
      EXPECT_EQ(rc, 0) << said;
      EXPECT_GT(std::filesystem::exists(job) ? std::filesystem::file_size(job) : 0, 0u) << said;
    } else {
      // Switched on: the job waits for the preview, which this folder lacks.
      EXPECT_NE(rc, 0) << said;
      EXPECT_NE(said.find("print preview"), std::string::npos) << said;
    }
  }
  pel_set_msgbox_agent(nullptr);
  if (oldTmp) setenv("TMPDIR", keepTmp.c_str(), 1);
  else unsetenv("TMPDIR");
}

}  // namespace preview_switch
