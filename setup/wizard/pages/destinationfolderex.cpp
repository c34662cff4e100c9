/*
 * Lets the user type an install folder or pick it in a tree, and hands it to the application only
 * after checks on the disk. The edit box is what Apply reads: a tree selection is written into it,
 * but typing does not move the tree. ValidateInstallFolder creates missing levels itself and
 * leaves them in place on success. Apply and Cancel go on to the software page through m_nNextDlg
 * and OnOK, while Escape, Alt+F4 and the close button end the dialog through OnCancel. The tree is
 * filled when the page is shown, not in OnInitDialog.
 */
#include "destinationfolderex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/localize.h"
#include "app/setuputilityapp.h"
#include "app/uihelpers.h"
#include "config/inivalues.h"
#include "platform/root.h"
#include "platform/wintime.h"
#include "platform/utf.h"
#include "uxskinscrollwnd.h"

namespace {

void PlaceAndPaint(HWND control, int x, int y, int w, int h) {
  ::MoveWindow(control, x, y, w, h, TRUE);
  ::UpdateWindow(control);
}

std::string Utf8(const std::u16string& text) {
  std::string out;
  pel::utf16_to_utf8(text, out);
  return out;
}

// Empty parts are dropped, so "/opt//app/" gives opt and app, and "/" gives nothing.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::stringstream s(path);
  for (std::string part; std::getline(s, part, '/');)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// Whether `path` is `folder` or lies below it, by whole components.
bool Inside(const std::string& path, const std::string& folder) {
  // "/usrlocal" is not inside "/usr", although the text starts the same. A folder without
  // components, "/" or an empty string, contains every path, so callers must rule that out where
  // it matters.
  const std::vector<std::string> p = Components(path), f = Components(folder);
  if (f.size() > p.size()) return false;
  for (size_t i = 0; i < f.size(); ++i)
    if (p[i] != f[i]) return false;
  return true;
}

// Compares text only and follows no links in `path`, so the caller passes both the typed and the
// resolved form. The state root is tried in both its forms here.
bool RefusedSystemFolder(const std::string& path) {
  if (Components(path).empty()) return true;
  static const char* const kSystem[] = {"/bin", "/boot", "/dev", "/etc",  "/lib", "/lib64",   "/proc",
                                        "/run", "/sbin", "/sys", "/usr", "/var/lib"};
  for (const char* folder : kSystem)
    if (Inside(path, folder)) return true;
  char resolved[PATH_MAX];
  // An empty root has to be skipped: Inside would find every path in it and each folder would be
  // refused.
  const std::string root = pel::root_folder();
  if (!root.empty() && (Inside(path, root) || (::realpath(root.c_str(), resolved) && Inside(path, resolved))))
    return true;
  return false;
}

// The mount point that holds `path` (already resolved), from the process's
// mount table; empty when it cannot be read.
std::string MountPointOf(const std::string& path) {
  std::ifstream in("/proc/self/mountinfo");
  std::string best;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    // Only the fifth field, the mount point, is used; the four before it are read to get past
    // them.
    std::string id, parent, device, root, point;
    fields >> id >> parent >> device >> root >> point;
    std::string unescaped;
    // The table writes a space in a mount point as the octal escape \040. The three digits are
    // read in base 8, giving 32, and i moves past them, so "/media/my\040disk" becomes "/media/my
    // disk".
    for (size_t i = 0; i < point.size(); ++i) {
      if (point[i] == '\\' && i + 3 < point.size()) {
        unescaped += static_cast<char>(std::strtol(point.substr(i + 1, 3).c_str(), nullptr, 8));
        i += 3;
      } else {
        unescaped += point[i];
      }
    }
    // The deepest mount that holds the path wins: for "/home/a" the mount "/home" beats "/". At
    // equal depth the later line replaces the earlier one, so of two mounts on the same point the
    // last listed is taken.
    if (Inside(path, unescaped) && Components(unescaped).size() >= Components(best).size() &&
        (best.empty() || unescaped.size() >= best.size()))
      best = unescaped;
  }
  return best;
}

// Two tests: the file system type first, then where it is mounted. When statfs fails, only the
// second one decides.
bool NetworkOrRemovable(const std::string& existing) {
  struct statfs fs {};
  if (::statfs(existing.c_str(), &fs) == 0) {
    switch (static_cast<unsigned long>(fs.f_type)) {
      case 0x6969UL:      // NFS
      case 0x517BUL:      // SMB
      case 0xFF534D42UL:  // CIFS
      case 0xFE534D42UL:  // SMB2
      case 0x65735546UL:  // FUSE
        return true;
      default: break;
    }
  }
  // A disk mounted at "/media/disk" counts as removable. A plain folder below "/media" on the root
  // file system does not, because its mount point is "/".
  const std::string point = MountPointOf(existing);
  return (Inside(point, "/media") && point != "/media") || (Inside(point, "/run/media") && point != "/run/media");
}

}  // namespace

CDestinationFolderEx::CDestinationFolderEx() : CWizardPage(kDestinationFolderTemplate) {
  m_bMinimized = 0;
  m_strInitialFolder = theApp.m_strProgramFilesDir;
}

void CDestinationFolderEx::DoDataExchange(CDataExchange* dx) {
  CWizardPage::DoDataExchange(dx);
  DDX_Control(dx, kDestCloseId, m_btnClose);
  DDX_Control(dx, kDestApplyId, m_btnApply);
  DDX_Control(dx, kDestCancelId, m_btnCancel);
  DDX_Control(dx, kDestEditId, m_editFolder);
  DDX_Control(dx, kDestTreeId, m_tree);
  DDX_Control(dx, kDestTitleId, m_title);
  DDX_Control(dx, kDestPathLabelId, m_pathLabel);
  DDX_Control(dx, kDestTreeLabelId, m_treeLabel);
}

BOOL CDestinationFolderEx::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControls();
  LayoutControls();
  if (!m_scrollSkin.GetSafeHandle()) m_scrollSkin.LoadBitmap(2089);
  UXStyle::AttachSkinScroll(&m_tree, m_scrollSkin);
  m_tree.SetOwnerToNotify(this);
  return TRUE;
}

void CDestinationFolderEx::InitControls() {
  EnableDragMove(1);
  ::MoveWindow(m_hWnd, 0, 0, 634, 475, TRUE);
  const LANGID language = GetPageLanguage();
  SetLocalizedDlgItemText(m_hWnd, kDestTitleId, u"IDS_STATIC_SELECT_TITLE", 739, language);
  SetLocalizedDlgItemText(m_hWnd, kDestPathLabelId, u"IDS_STATIC_SELECT_PATH", 738, language);
  SetLocalizedDlgItemText(m_hWnd, kDestTreeLabelId, u"IDC_EDIT_SELECT_DIRECTORY", 573, language);
  SetLocalizedDlgItemText(m_hWnd, kDestApplyId, u"IDS_BTN_APPLY", 505, language);
  SetLocalizedDlgItemText(m_hWnd, kDestCancelId, u"IDS_BTN_CANCEL", 507, language);
  m_title.SetFontSize(23);
  m_pathLabel.SetFontSize(14);
  m_treeLabel.SetFontSize(14);
  m_btnApply.SetColorScheme(0);
  m_btnCancel.SetColorScheme(0);
  m_btnClose.SetCaptionButtonKind(4);
  ::SetWindowTextW(m_editFolder.m_hWnd, m_strInitialFolder.c_str());
}

void CDestinationFolderEx::LayoutControls() {
  PlaceAndPaint(m_title.m_hWnd, 39, 49, 556, 32);
  PlaceAndPaint(m_pathLabel.m_hWnd, 39, 101, 402, 32);
  PlaceAndPaint(m_treeLabel.m_hWnd, 39, 182, 402, 32);
  // In a Windows edit control this limit binds typing only; a path written by SetWindowTextW, as
  // from the tree, may be longer.
  m_editFolder.SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(m_nMaxPathChars), 0);
  PlaceAndPaint(m_editFolder.m_hWnd, 39, 133, 402, 26);
  m_editFolder.EnableInnerButton();
  PlaceAndPaint(m_tree.m_hWnd, 39, 215, 402, 179);
  // 613 plus 20 is 633, one less than the page width of 634 set in InitControls, which leaves room
  // for the grey frame. Change the two together.
  PlaceAndPaint(m_btnClose.m_hWnd, 613, 1, 20, 20);
  PlaceAndPaint(m_btnApply.m_hWnd, 415, 424, 90, 32);
  PlaceAndPaint(m_btnCancel.m_hWnd, 515, 424, 90, 32);
}

// With TRUE in lParam, wParam is the window to focus. Unlike a bare SetFocus, the message also
// lets the dialog keep its default button in step.
void CDestinationFolderEx::FocusControl(HWND control) {
  if (control) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

std::u16string CDestinationFolderEx::EditText() const {
  const int length = ::GetWindowTextLengthW(m_editFolder.m_hWnd);
  // One character more than the length, for the terminating zero that GetWindowTextW writes; the
  // resize below cuts it off again.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  ::GetWindowTextW(m_editFolder.m_hWnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

void CDestinationFolderEx::OnShowWindow() {
  FocusControl(m_tree.m_hWnd);
  m_tree.FillFromDesktop();
  // Holds up the page's thread for a second each time it is shown. The selection must come after
  // the fill, since it walks the tree's items.
  Sleep(1000);
  SelectFolderInTree(m_strInitialFolder);
  FocusControl(m_editFolder.m_hWnd);
}

void CDestinationFolderEx::SelectFolderInTree(const std::u16string& folder) {
  HTREEITEM item = m_tree.GetRootItem();
  if (!item || folder.empty() || folder[0] != u'/') return;
  std::vector<std::u16string> parts;
  std::u16string part;
  // The added slash closes the last component, which would otherwise stay in `part` and be lost:
  // "/opt/app" gives opt and app.
  for (char16_t c : folder.substr(1) + u"/") {
    if (c == u'/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  for (const std::u16string& name : parts) {
    m_tree.Expand(item, TVE_EXPAND);
    // An exact name wins over one that differs only in case. Looking for "data" where "Data" is
    // listed first, "Data" is kept as the fallback and the search goes on until "data" turns up or
    // the children end.
    HTREEITEM match = nullptr, folded = nullptr;
    for (HTREEITEM child = m_tree.GetChildItem(item); child && !match; child = m_tree.GetNextSiblingItem(child)) {
      const std::u16string text = m_tree.GetItemText(child).GetString();
      if (text == name) match = child;
      else if (!folded && EqualsNoCase(text, name)) folded = child;
    }
    if (!match) match = folded;
    // Levels opened so far stay open, but the selection and the edit box do not change.
    if (!match) return;
    item = match;
  }
  const LPARAM at = reinterpret_cast<LPARAM>(item);
  m_tree.SendMessage(TVM_ENSUREVISIBLE, 0, at);
  m_tree.Expand(item, TVE_EXPAND);
  m_tree.SelectItem(item);
  TVITEMW state{};
  state.mask = TVIF_STATE;
  state.hItem = item;
  state.state = state.stateMask = TVIS_SELECTED;
  m_tree.SetItem(&state);
  // Scrolls the folder to the top of the tree where possible; TVM_ENSUREVISIBLE only brings it
  // into view somewhere.
  m_tree.SendMessage(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, at);
  ::InvalidateRect(m_tree.m_hWnd, nullptr, TRUE);
}

void CDestinationFolderEx::OnSelChangedFolderTree() {
  // Writing the box raises EN_CHANGE, and OnChangeFolderEdit moves the focus to the box when the
  // path is empty. Putting the focus back keeps the user in the tree.
  HWND had = ::GetFocus();
  CString selected;
  std::u16string path;
  // The tree's root is "/" itself.
  if (m_tree.GetSelectedPath(nullptr, selected)) path = selected.GetString();
  ::SetWindowTextW(m_editFolder.m_hWnd, path.c_str());
  ::EnableWindow(m_btnApply.m_hWnd, !path.empty());
  if (had) ::SetFocus(had);
}

void CDestinationFolderEx::OnChangeFolderEdit() {
  const bool empty = EditText().empty();
  ::EnableWindow(m_btnApply.m_hWnd, !empty);
  // The button just disabled may have had the focus, so the box takes it.
  if (empty) FocusControl(m_editFolder.m_hWnd);
}

void CDestinationFolderEx::OnClickedApply() {
  UpdateData(TRUE);
  FocusControl(m_btnApply.m_hWnd);
  m_strFolder = EditText();
  int code = 0;
  if (ValidateInstallFolder(m_strFolder, code, this)) {
    theApp.DoWaitCursor(1);
    // The text goes in as typed, not in the normalized form that the check works with. A refused
    // folder stays in m_strFolder only.
    theApp.m_strProgramFilesDir = m_strFolder;
    m_nNextDlg = PAGE_SOFTWARE;
    SaveWindowPosition();
    OnOK();
    return;
  }
  theApp.WriteLog(theApp.m_log, TRUE, u"ValidateInstallFolder refused the folder with %d", code);
  ShowMask(TRUE);
  // Only -1, a network or removable file system, has its own message; -2, -3 and -4 share the
  // other, so the log line above is where they can be told apart.
  if (code == -1)
    ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"SELECT_ERROR_INSTDRIVE", 1724, u"", 0, 0, 0, 0);
  else
    ShowLocalizedMessageBox(GetPageLanguage(), m_hWnd, u"SELECT_ERROR_INSTFOLDER", 1725, u"", 0, 0, 0, 0);
  ShowMask(FALSE);
  FocusControl(m_editFolder.m_hWnd);
}

// Goes back to the software page without touching m_strProgramFilesDir, so the earlier install
// folder stays in force.
void CDestinationFolderEx::OnClickedCancel() {
  theApp.DoWaitCursor(1);
  ::SetWindowTextW(m_editFolder.m_hWnd, u"");
  FocusControl(m_editFolder.m_hWnd);
  m_nNextDlg = PAGE_SOFTWARE;
  SaveWindowPosition();
  OnOK();
}

// Unlike OnClickedCancel, this ends the dialog with the cancel id and sets no next page.
void CDestinationFolderEx::OnCancel() {
  ::SetWindowTextW(m_editFolder.m_hWnd, u"");
  FocusControl(m_editFolder.m_hWnd);
  EndDialog(kDestCancelId);
}

// The checks that change nothing come first. Folders are made only after them, so just the last
// two failures have something to undo.
BOOL CDestinationFolderEx::ValidateInstallFolder(const std::u16string& folder, int& code, CWnd*) {
  code = 0;
  std::string path = Utf8(folder);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty() || path[0] != '/') {
    code = -3;
    return FALSE;
  }
  // Resolves "." and ".." by text alone, before links are followed: "/opt/x/.." becomes "/opt/".
  // That can leave a slash at the end, hence the second trim.
  path = std::filesystem::path(path).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // The deepest level that exists, and the levels below it still to make.
  const std::vector<std::string> parts = Components(path);
  std::string existing = "/";
  // Counts the levels that exist already, not those created here. For "/opt/a/b" with only "/opt"
  // present it ends at 1, `existing` is "/opt", and a and b are still to make.
  size_t made = 0;
  for (; made < parts.size(); ++made) {
    const std::string next = (existing == "/" ? "" : existing) + "/" + parts[made];
    struct stat st {};
    if (::stat(next.c_str(), &st) != 0) break;
    existing = next;
  }
  // A plain file in the middle of the path ends the walk above as `existing` and is refused here,
  // before a folder is made below it.
  struct stat top {};
  if (::stat(existing.c_str(), &top) != 0 || !S_ISDIR(top.st_mode)) {
    code = -3;
    return FALSE;
  }
  char resolved[PATH_MAX];
  // realpath and statfs need a path that exists, so only the existing part is resolved and tested;
  // the missing levels are appended to it afterwards.
  std::string real = ::realpath(existing.c_str(), resolved) ? resolved : existing;
  if (NetworkOrRemovable(real)) {
    code = -1;
    return FALSE;
  }
  for (size_t i = made; i < parts.size(); ++i) real += (real == "/" ? "" : "/") + parts[i];
  // Either form can be the telling one: if "/home/u/l" links to "/etc", then "/home/u/l/app"
  // passes as typed and is refused as "/etc/app".
  if (RefusedSystemFolder(path) || RefusedSystemFolder(real)) {
    code = -2;
    return FALSE;
  }
  // An existing folder without any write permission counts as read-only.
  if (made == parts.size() && (top.st_mode & 0222) == 0) {
    code = -3;
    return FALSE;
  }
  std::vector<std::string> created;
  // Deepest first, because rmdir removes only empty folders. Levels that existed before are not in
  // the list and stay.
  auto undo = [&created] {
    for (auto it = created.rbegin(); it != created.rend(); ++it) ::rmdir(it->c_str());
  };
  std::string level = existing;
  for (size_t i = made; i < parts.size(); ++i) {
    level += (level == "/" ? "" : "/") + parts[i];
    // The process's umask narrows 0777. A level that someone else creates after the walk above
    // also makes this fail, with -3.
    if (::mkdir(level.c_str(), 0777) != 0) {
      undo();
      code = -3;
      return FALSE;
    }
    created.push_back(level);
  }
  // Can only be asked once the folder exists, so it follows the creation.
  if (!HasWriteAccess(folder)) {
    undo();
    code = -4;
    return FALSE;
  }
  return TRUE;
}

BOOL CDestinationFolderEx::HasWriteAccess(const std::u16string& folder) {
  const std::string path = Utf8(folder);
  // AT_EACCESS asks for the effective user, the one that file writes run under, instead of the
  // real user that plain access() checks.
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

BOOL CDestinationFolderEx::PreTranslateMessage(MSG* msg) {
  const bool escape = msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE;
  const bool altF4 = msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4;
  if (escape || altF4) {
    // Alt+F4 moves the focus to Cancel first; Escape leaves it. Both then close the page, and TRUE
    // keeps the key from being dispatched.
    if (altF4) FocusControl(m_btnCancel.m_hWnd);
    OnCancel();
    return TRUE;
  }
  // The skin dialog's translation: no exit question on this page.
  return UXStyle::CUXDialog::PreTranslateMessage(msg);
}

BOOL CDestinationFolderEx::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kDestApplyId && HIWORD(wParam) == BN_CLICKED) {
        OnClickedApply();
        *result = 0;
        return TRUE;
      }
      if (LOWORD(wParam) == kDestCancelId && HIWORD(wParam) == BN_CLICKED) {
        OnClickedCancel();
        *result = 0;
        return TRUE;
      }
      if (LOWORD(wParam) == kDestCloseId && HIWORD(wParam) == BN_CLICKED) {
        OnCancel();
        *result = 0;
        return TRUE;
      }
      if (LOWORD(wParam) == kDestEditId && HIWORD(wParam) == EN_CHANGE) {
        OnChangeFolderEdit();
        *result = 0;
        return TRUE;
      }
      break;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kDestTreeId) && hdr->code == TVN_SELCHANGEDW) {
        // The base sees the notification before the edit box is updated, and its result is then
        // overwritten with 0.
        const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
        OnSelChangedFolderTree();
        *result = 0;
        return handled || TRUE;
      }
      break;
    }
    case WM_SHOWWINDOW: {
      // The base handles the message first; the tree is filled only on showing, as wParam is zero
      // on hiding.
      const BOOL handled = CWizardPage::OnWndMsg(message, wParam, lParam, result);
      if (wParam) OnShowWindow();
      return handled;
    }
    case WM_ERASEBKGND: {
      // White with a grey frame: the wizard's band and title belong to the
      // full-sized pages, and this small page covers only part of one.
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT r{};
      GetClientRect(&r);
      // Made for this one message and deleted below, so repainting does not pile up GDI objects.
      // The frame is drawn after the fill, which would cover it.
      HBRUSH white = ::CreateSolidBrush(0xFFFFFF), frame = ::CreateSolidBrush(0xB1B1B1);
      ::FillRect(dc, &r, white);
      ::FrameRect(dc, &r, frame);
      ::DeleteObject(white);
      ::DeleteObject(frame);
      *result = TRUE;
      return TRUE;
    }
    // Answered with 0 here, so this message does not reach the base class.
    case 1124: *result = 0; return TRUE;
    default: break;
  }
  return CWizardPage::OnWndMsg(message, wParam, lParam, result);
}
