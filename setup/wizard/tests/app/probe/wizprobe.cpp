// The wizard as pelsetup runs it, with a script in place of the user:
// PEL_WIZ_SCRIPT holds the steps (wizscript.h), and what the modal windows
// showed goes to the file PEL_WIZ_SEEN when the wizard ends.
// PEL_WIZ_CODES names a file that gets the code of each page opened, a
// line each; PEL_WIZ_FIRST=CODE,FLOW opens page CODE in flow FLOW in place of the
// first page; PEL_WIZ_ROWS names a file that gets the printer list's rows
// ("model|address|check" lines) each time a page holding one is idle;
// PEL_WIZ_TARGETS names a file that gets the printers chosen for the
// installation ("model|port|IPv4|UNC" lines) when the page loop ends.
// PEL_WIZ_LAYOUT names a file that gets, while a page shows, a line for
// each visible control of it (layout.h: its place, font and the extent its
// text needs in that font), for the look tests under Xvfb.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/setuputilityapp.h"
#include "app/templatedlg.h"
#include "platform/listview.h"
#include "pages/pagetable.h"
#include "layout.h"
#include "wizscript.h"

namespace {

bool g_firstDone = false;
CTemplateDlg* g_page = nullptr;
int g_code = 0;

std::unique_ptr<CTemplateDlg> Pages(int code) {
  const char* first = std::getenv("PEL_WIZ_FIRST");
  if (first && !g_firstDone) {
    g_firstDone = true;
    const std::string value = first;
    const size_t comma = value.find(',');
    code = std::atoi(value.substr(0, comma).c_str());
    if (comma != std::string::npos) theApp.m_flow = std::atoi(value.substr(comma + 1).c_str());
  }
  if (const char* codes = std::getenv("PEL_WIZ_CODES"))
    if (FILE* f = std::fopen(codes, "a")) {
      std::fprintf(f, "%d\n", code);
      std::fclose(f);
    }
  std::unique_ptr<CTemplateDlg> page = CreateWizardPage(code);
  g_page = page.get();
  g_code = code;
  return page;
}

// The page on the screen now, written whole each time so a reader never
// meets half a file.
void WriteLayout(HWND, UINT, UINT_PTR, DWORD) {
  const char* path = std::getenv("PEL_WIZ_LAYOUT");
  if (!path || !g_page || !::IsWindow(g_page->m_hWnd) || !::IsWindowVisible(g_page->m_hWnd)) return;
  const std::string lines = wizlayout::Describe(g_page->m_hWnd, g_code);
  const std::string part = std::string(path) + ".part";
  if (FILE* f = std::fopen(part.c_str(), "w")) {
    std::fputs(lines.c_str(), f);
    std::fclose(f);
    std::rename(part.c_str(), path);
  }
}

HWND FindListView(HWND at) {
  char16_t cls[64] = {};
  ::GetClassNameW(at, cls, 64);
  if (std::u16string(cls) == u"SysListView32") return at;
  for (HWND child = ::GetWindow(at, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (HWND found = FindListView(child)) return found;
  return nullptr;
}

void DumpRows(HWND modal) {
  const char* path = std::getenv("PEL_WIZ_ROWS");
  HWND list = path ? ::GetDlgItem(modal, 1145) : nullptr;
  if (!list) return;
  // A list in a skinned scroll frame lies below the windows of the frame,
  // which has taken the list's id.
  list = FindListView(list);
  if (!list) return;
  const int n = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  std::string out;
  for (int i = 0; i < n; ++i) {
    for (int column = 0; column < 2; ++column) {
      char16_t text[260] = {};
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = 260;
      ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      std::string narrow;
      pel::utf16_to_utf8(std::u16string(text), narrow);
      out += narrow + "|";
    }
    const UINT state = static_cast<UINT>(::SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK));
    out += (state >> 12) == 2 ? "x\n" : "-\n";
  }
  if (FILE* f = std::fopen(path, "w")) {
    std::fputs(out.c_str(), f);
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* steps = std::getenv("PEL_WIZ_SCRIPT");
  wizscript::Script script(steps ? steps : "");
  pel_set_idle_script([&](HWND modal) {
    DumpRows(modal);
    return script.Turn(modal);
  });
  if (std::getenv("PEL_WIZ_LAYOUT")) ::SetTimer(nullptr, 0, 300, WriteLayout);
  theApp.InitInstance(argc, argv, &Pages);
  if (const char* path = std::getenv("PEL_WIZ_TARGETS"))
    if (FILE* f = std::fopen(path, "w")) {
      for (const WIZARD_TARGET& t : theApp.m_vecInstallTargets) {
        std::string line;
        for (const char16_t* field : {t.szModel, t.szPortName, t.szIPv4Address, t.szUncName}) {
          std::string narrow;
          pel::utf16_to_utf8(std::u16string(field), narrow);
          line += narrow + (field == t.szUncName ? "\n" : "|");
        }
        std::fputs(line.c_str(), f);
      }
      std::fclose(f);
    }
  const int code = theApp.ExitInstance() & 0xFF;
  if (const char* seen = std::getenv("PEL_WIZ_SEEN"))
    if (FILE* f = std::fopen(seen, "w")) {
      std::fputs(script.seen.c_str(), f);
      std::fclose(f);
    }
  pel_set_idle_script(nullptr);
  return code;
}
