#include "uiseldirdlg.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "lu/files.h"
#include "platform/treeview.h"
#include "platform/utf.h"
#include "uicommon.h"
#include "uimakedirdlg.h"

namespace {

constexpr int kTemplate = 145;
constexpr int kEdit = 100, kNewFolder = 101;
constexpr size_t kMaxBytes = 245;
constexpr size_t kTypedChars = 259;

// The browser's state, shared with its window procedure.
struct Browser {
  WCHAR result[TZLU_MAX_PATH] = {};
  int code = 2;
  HMODULE res = nullptr;
  WORD lang = 0;
  HWND tree = nullptr, edit = nullptr;
  std::vector<std::u16string> paths;  // an item's lParam indexes its path
} g;

std::u16string text(UINT id) { return luui::Text(g.res, g.lang, id); }

std::string narrow(const std::u16string& s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

// The visible folders below `path`, by name.
std::vector<std::u16string> subfolders(const std::u16string& path) {
  std::vector<std::u16string> out;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(narrow(path), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (!it->is_directory(e2)) continue;
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::u16string w;
    pel::utf8_to_utf16(name, w);
    out.push_back(w);
  }
  std::sort(out.begin(), out.end());
  return out;
}

HTREEITEM insert(HTREEITEM parent, const std::u16string& label, const std::u16string& path) {
  g.paths.push_back(path);
  TVINSERTSTRUCTW is{};
  is.hParent = parent;
  is.hInsertAfter = TVI_LAST;
  is.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  std::u16string l = label;
  is.item.pszText = l.data();
  is.item.cChildren = 1;
  is.item.lParam = static_cast<LPARAM>(g.paths.size() - 1);
  return reinterpret_cast<HTREEITEM>(SendMessageW(g.tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&is)));
}

LPARAM param_of(HTREEITEM item) {
  TVITEMW it{};
  it.mask = TVIF_PARAM | TVIF_HANDLE;
  it.hItem = item;
  SendMessageW(g.tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  return it.lParam;
}

HTREEITEM child(HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(g.tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
}
HTREEITEM next(HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(g.tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
}

// A folder's children are read when it first opens.
void fill(HTREEITEM item) {
  if (child(item)) return;
  const size_t index = static_cast<size_t>(param_of(item));
  if (index >= g.paths.size()) return;
  const std::u16string base = g.paths[index];
  for (const auto& name : subfolders(base))
    insert(item, name, (base == u"/" ? base : base + u"/") + name);
}

// Opens the tree along `path` and selects its folder.
void select_path(const std::u16string& path) {
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(g.tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  size_t at = 1;
  while (item && at < path.size()) {
    const size_t slash = path.find(u'/', at);
    const std::u16string part = path.substr(at, slash == std::u16string::npos ? std::u16string::npos : slash - at);
    at = slash == std::u16string::npos ? path.size() : slash + 1;
    if (part.empty()) continue;
    fill(item);
    SendMessageW(g.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    HTREEITEM found = nullptr;
    for (HTREEITEM c = child(item); c; c = next(c)) {
      const size_t i = static_cast<size_t>(param_of(c));
      if (i < g.paths.size() && g.paths[i].substr(g.paths[i].find_last_of(u'/') + 1) == part) {
        found = c;
        break;
      }
    }
    item = found;
  }
  if (item) SendMessageW(g.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

void set_result(const std::u16string& folder) {
  std::fill(std::begin(g.result), std::end(g.result), u'\0');
  std::copy_n(folder.begin(), std::min(folder.size(), size_t(TZLU_MAX_PATH - 1)), g.result);
}

void init(HWND h) {
  HWND children[5] = {};
  HWND c = GetWindow(h, GW_CHILD);
  for (int i = 0; i < 5 && c; ++i, c = GetWindow(c, GW_HWNDNEXT)) children[i] = c;
  HWND label = children[0], tree = children[2], ok = children[3], cancel = children[4];
  g.tree = tree;
  if (g.res) {
    SetWindowTextW(h, text(234).c_str());
    SetWindowTextW(label, text(128).c_str());
    SetWindowTextW(ok, text(203).c_str());
    SetWindowTextW(cancel, text(204).c_str());
  }
  RECT tr{}, okr{}, wr{};
  GetWindowRect(tree, &tr);
  GetWindowRect(ok, &okr);
  GetWindowRect(h, &wr);
  const int W = tr.right - tr.left, T = tr.bottom - tr.top, B = okr.bottom - okr.top;
  SetWindowPos(h, nullptr, wr.left, wr.top, W + 2 * GetSystemMetrics(SM_CXDLGFRAME) + 172,
               GetSystemMetrics(SM_CYCAPTION) + 2 * (GetSystemMetrics(SM_CYDLGFRAME) + B) + 28 + T + 8,
               SWP_NOZORDER | SWP_NOACTIVATE);
  MoveWindow(ok, W - 22, 14, 180, B, TRUE);
  MoveWindow(cancel, W - 22, B + 22, 180, B, TRUE);
  const LPARAM font = static_cast<LPARAM>(SendMessageW(cancel, WM_GETFONT, 0, 0));
  HWND button = CreateWindowExW(0, u"Button", (g.res ? text(127) : std::u16string(u"&New folder...")).c_str(),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, W - 22, 2 * B + 30, 180, B, h,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kNewFolder)), nullptr, nullptr);
  SendMessageW(button, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
  MoveWindow(label, 14, 14, W - 50, B, TRUE);
  g.edit = CreateWindowExW(WS_EX_CLIENTEDGE, u"Edit", g.result, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 14,
                           B + 9, W - 50, B, h, reinterpret_cast<HMENU>(static_cast<intptr_t>(kEdit)), nullptr, nullptr);
  SendMessageW(g.edit, EM_LIMITTEXT, kMaxBytes, 0);
  SendMessageW(g.edit, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
  MoveWindow(tree, 14, 2 * B + 17, W - 50, T, TRUE);
  // The tab order: tree, OK, Cancel, the new button, the label, the edit.
  for (HWND w : {tree, ok, cancel, button, label, g.edit})
    SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  g.paths.clear();
  HTREEITEM root = insert(TVI_ROOT, u"/", u"/");
  fill(root);
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
  const size_t n = luui::AnsiBytes(g.result);
  EnableWindow(ok, n >= 1 && n <= kMaxBytes);
  if (g.result[0]) select_path(g.result);
}

// The typed folder on OK: an existing one, or one made on request.
bool check_typed(HWND h) {
  std::u16string typed = luui::WindowText(g.edit);
  if (typed.size() > kTypedChars) typed.resize(kTypedChars);
  auto focus = [] { SetFocus(g.edit); };
  if (TzLu_IsExistDir(typed.c_str()) == 1) {
    set_result(typed);
    return true;
  }
  if (TzLu_CheckMedia(typed.c_str()) == TZLU_DRIVE_UNKNOWN) {
    luui::ErrorBox(h, luui::Format(text(341), typed));
    focus();
    return false;
  }
  if (luui::Ask(h, luui::Format(text(120), typed)) != IDYES) {
    focus();
    return false;
  }
  if (!TzLu_MkDir(typed.c_str())) {
    luui::ErrorBox(h, luui::Format(text(121), typed));
    focus();
    return false;
  }
  set_result(typed);
  return true;
}

void make_folder(HWND h) {
  const std::u16string typed = luui::WindowText(g.edit);
  if (typed.empty() || TzLu_IsExistDir(typed.c_str()) != 1) {
    luui::ErrorBox(h, text(129));
    SetFocus(g.edit);
    return;
  }
  CUIMakeDirDlg make;
  make.SetResHandle(g.res, g.lang);
  make.m_strFolder = typed;
  if (make.DoModal(h) != IDOK) return;
  set_result(make.m_strFolder);
  SetWindowTextW(g.edit, make.m_strFolder.c_str());
  PostMessageW(h, WM_COMMAND, IDOK, 0);
}

INT_PTR proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: init(h); return TRUE;
    case 0x0053:  // WM_HELP
    case 0x007B:  // WM_CONTEXTMENU
      return TRUE;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr->hwndFrom != g.tree) return FALSE;
      const auto* tv = reinterpret_cast<const NMTREEVIEWW*>(lParam);
      if (hdr->code == TVN_ITEMEXPANDINGW) {
        fill(tv->itemNew.hItem);
        return TRUE;  // the answer stays 0: the folder opens
      }
      if (hdr->code == TVN_SELCHANGEDW) {
        const size_t i = static_cast<size_t>(tv->itemNew.lParam);
        if (i < g.paths.size()) SetWindowTextW(g.edit, g.paths[i].c_str());
        SetFocus(g.tree);
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          g.code = 1;
          if (check_typed(h)) EndDialog(h, 1);
          return TRUE;
        case IDCANCEL:
          g.code = 2;
          EndDialog(h, 2);
          return TRUE;
        case kEdit:
          if (HIWORD(wParam) == EN_CHANGE) {
            const size_t n = luui::AnsiBytes(luui::WindowText(g.edit));
            EnableWindow(GetDlgItem(h, IDOK), n >= 1 && n <= kMaxBytes);
          }
          return TRUE;
        case kNewFolder: make_folder(h); return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

int CUISelDirDlg::Run(HWND owner, const std::u16string& start) {
  set_result(u"");
  g.code = 2;
  g.res = m_hRes;
  g.lang = m_wLang;
  if (!start.empty() && luui::AnsiBytes(start) <= kMaxBytes && TzLu_IsExistDir(start.c_str()) == 1) set_result(start);
  DialogBoxParamW(luui::DialogModule(), MAKEINTRESOURCEW(kTemplate), owner, proc, 0);
  g.tree = g.edit = nullptr;
  return g.code;
}

std::u16string CUISelDirDlg::GetFolder() { return g.result; }
