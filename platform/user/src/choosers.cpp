// File, folder and colour choosers over the presenter (see pel_choose).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "choosers.h"
#include "platform/present.h"
#include "platform/wincommdlg.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winshbrowse.h"

namespace {

// Per thread, so dialogs on different threads do not overwrite each other's result. The choosers
// that report through it clear it on entry.
thread_local DWORD t_error = 0;

BOOL fail(DWORD code) {
  t_error = code;
  return FALSE;
}

// A caller's string read up to its terminator or `max` units.
std::u16string bounded(const WCHAR* s, size_t max) {
  std::u16string out;
  if (!s) return out;
  for (size_t i = 0; i < max && s[i]; ++i) out += s[i];
  return out;
}

// The cap of 32768 units ends the read even if a caller's string has no terminator.
std::u16string text(LPCWSTR s) { return bounded(s, 32768); }

// Copies with a terminator when it fits; false otherwise.
bool put(const std::u16string& s, LPWSTR buffer, size_t size) {
  if (!buffer || s.size() + 1 > size) return false;
  std::memcpy(buffer, s.data(), s.size() * sizeof(WCHAR));
  buffer[s.size()] = 0;
  return true;
}

// Index of the first unit after the last separator of either kind: 5 for "/tmp/note", 0 without a
// separator. A path ending in a separator gives its full length.
std::u16string::size_type name_start(const std::u16string& path) {
  auto slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? 0 : slash + 1;
}

BOOL file_chooser(OPENFILENAMEW* ofn, PelChooserKind kind) {
  t_error = 0;
  // The size is checked before other fields are read, since a smaller structure may not contain
  // them.
  if (!ofn || ofn->lStructSize < sizeof(OPENFILENAMEW)) return fail(CDERR_STRUCTSIZE);
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) return fail(CDERR_INITIALIZATION);
  PelChooserRequest rq;
  rq.kind = kind;
  rq.owner = ofn->hwndOwner;
  rq.title = text(ofn->lpstrTitle);
  // lpstrFile goes both ways: it holds the suggested name here and receives the chosen path below,
  // so it must be terminated or filled up to nMaxFile.
  rq.initialName = bounded(ofn->lpstrFile, ofn->nMaxFile);
  rq.initialFolder = text(ofn->lpstrInitialDir);
  rq.flags = ofn->Flags;
  // Name and pattern pairs up to an empty name; a bounded walk.
  if (const WCHAR* f = ofn->lpstrFilter) {
    // Each step skips a string and its NUL, so "Text\0*.txt\0\0" gives one pair and then stops at
    // the empty name.
    for (int n = 0; *f && n < 256; ++n) {
      std::u16string name = text(f);
      f += name.size() + 1;
      if (!*f) break;  // a name without patterns ends the list
      std::u16string patterns = text(f);
      f += patterns.size() + 1;
      rq.filters.emplace_back(std::move(name), std::move(patterns));
    }
  }
  // The caller counts filters from 1 and the request from 0. With two filters, 2 becomes 1, while
  // 0 or 3 falls back to the first.
  rq.filterIndex = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
  if (rq.filterIndex >= static_cast<int>(rq.filters.size())) rq.filterIndex = 0;
  PelChooserAnswer a;
  // Preset, so a presenter that does not set the index leaves the caller's choice in place.
  a.filterIndex = rq.filterIndex;
  switch (pel_choose(rq, a)) {
    case PelChoice::NotShown: return fail(CDERR_DIALOGFAILURE);
    // t_error is still 0 here, which is how a caller tells a cancel from a failure.
    case PelChoice::Cancelled: return FALSE;
    case PelChoice::Chosen: break;
  }
  std::u16string path = a.path;
  if (path.empty()) return FALSE;
  auto start = name_start(path);
  auto dot = path.find_last_of(u'.');
  // A dot before the name belongs to a folder: in "/a.b/file" the dot is at 2 and the name starts
  // at 5, so there is no extension.
  bool hasExtension = dot != std::u16string::npos && dot >= start;
  if (!hasExtension && ofn->lpstrDefExt && *ofn->lpstrDefExt) {
    path += u'.';
    path += text(ofn->lpstrDefExt);
    // Searched again because the default extension may itself contain a dot; the last one counts.
    dot = path.find_last_of(u'.');
    hasExtension = true;
  }
  // Besides the buffer, the path has to fit the WORD offsets written below. nMaxFile includes the
  // terminator, so a path of 10 units needs 11.
  if (path.size() + 1 > ofn->nMaxFile || path.size() > 0xFFFF) {
    // The needed size in the first unit, as callers expect.
    ofn->lpstrFile[0] = static_cast<WCHAR>(std::min<size_t>(path.size() + 1, 0xFFFF));
    return fail(FNERR_BUFFERTOOSMALL);
  }
  put(path, ofn->lpstrFile, ofn->nMaxFile);
  ofn->nFileOffset = static_cast<WORD>(start);
  // "/tmp/a.txt" gives name offset 5 and extension offset 7. Without an extension the offset is
  // that of the terminator, 9 for "/tmp/note".
  ofn->nFileExtension = static_cast<WORD>(hasExtension ? dot + 1 : path.size());
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
    std::u16string title = path.substr(start);
    // Unlike the path, a title that is too long is cut to fit and is no error.
    title.resize(std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1));
    put(title, ofn->lpstrFileTitle, ofn->nMaxFileTitle);
  }
  // Converted back to counting from 1. Without filters the range is empty and the caller's value
  // stays.
  if (a.filterIndex >= 0 && a.filterIndex < static_cast<int>(rq.filters.size()))
    ofn->nFilterIndex = static_cast<DWORD>(a.filterIndex) + 1;
  return TRUE;
}

// Our item list: one item with a tag and the path in UTF-16, then the end.
constexpr BYTE kTag[4] = {'p', 'e', 'l', 'F'};

}  // namespace

extern "C" BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) { return file_chooser(ofn, PelChooserKind::Open); }
extern "C" BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) { return file_chooser(ofn, PelChooserKind::Save); }
namespace pel::user {
void set_commdlg_error(DWORD code) { t_error = code; }
}  // namespace pel::user

extern "C" DWORD CommDlgExtendedError() { return t_error; }

extern "C" BOOL ChooseColorW(CHOOSECOLORW* cc) {
  t_error = 0;
  if (!cc || cc->lStructSize < sizeof(CHOOSECOLORW)) return fail(CDERR_STRUCTSIZE);
  if (!cc->lpCustColors) return fail(CDERR_INITIALIZATION);
  PelChooserRequest rq;
  rq.kind = PelChooserKind::Color;
  rq.owner = cc->hwndOwner;
  rq.flags = cc->Flags;
  // rgbResult is an input only with CC_RGBINIT; otherwise the chooser starts at black. The mask
  // keeps the three colour bytes.
  rq.color = (cc->Flags & CC_RGBINIT) ? cc->rgbResult & 0xFFFFFF : 0;
  // The caller's array must hold 16 colours, as ChooseColor requires.
  rq.customColors.assign(cc->lpCustColors, cc->lpCustColors + 16);
  PelChooserAnswer a;
  a.color = rq.color;
  switch (pel_choose(rq, a)) {
    case PelChoice::NotShown: return fail(CDERR_DIALOGFAILURE);
    case PelChoice::Cancelled: return FALSE;
    case PelChoice::Chosen: break;
  }
  cc->rgbResult = a.color & 0xFFFFFF;
  return TRUE;
}

// The result is one malloc block that the caller owns and releases with ILFree.
// SHGetPathFromIDListW turns it back into a path. Null stands for a cancel and for failures alike.
extern "C" LPITEMIDLIST SHBrowseForFolderW(BROWSEINFOW* bi) {
  if (!bi) return nullptr;
  // No network neighbourhood to browse for printers here: cancelled.
  if (bi->ulFlags & BIF_BROWSEFORPRINTER) return nullptr;
  PelChooserRequest rq;
  rq.kind = PelChooserKind::Folder;
  rq.owner = bi->hwndOwner;
  rq.title = text(bi->lpszTitle);
  rq.flags = bi->ulFlags;
  if (bi->pidlRoot) {
    WCHAR root[MAX_PATH];
    // Only lists in this file's own format yield a path; with others the initial folder stays
    // empty.
    if (SHGetPathFromIDListW(bi->pidlRoot, root)) rq.initialFolder = root;
  }
  PelChooserAnswer a;
  if (pel_choose(rq, a) != PelChoice::Chosen || a.path.empty()) return nullptr;
  size_t bytes = sizeof kTag + a.path.size() * sizeof(WCHAR);
  // An item's size field has 16 bits, so a path too long for it is refused before anything is
  // allocated.
  if (bytes + sizeof(USHORT) > 0xFFFF) return nullptr;
  auto* block = static_cast<BYTE*>(std::malloc(sizeof(USHORT) + bytes + sizeof(USHORT)));
  if (!block) return nullptr;
  // The size counts its own two bytes but not the end marker: for "/tmp", 2 + 4 + 8 = 14 in a
  // block of 16.
  USHORT cb = static_cast<USHORT>(sizeof(USHORT) + bytes);
  std::memcpy(block, &cb, sizeof cb);
  std::memcpy(block + sizeof cb, kTag, sizeof kTag);
  std::memcpy(block + sizeof cb + sizeof kTag, a.path.data(), a.path.size() * sizeof(WCHAR));
  // A size of zero after the item ends the list.
  std::memset(block + cb, 0, sizeof(USHORT));
  if (bi->pszDisplayName) {
    std::u16string name = a.path.substr(name_start(a.path));
    // A root such as "/" has nothing after its last separator, so the whole path is shown.
    if (name.empty()) name = a.path;
    name.resize(std::min<size_t>(name.size(), MAX_PATH - 1));
    put(name, bi->pszDisplayName, MAX_PATH);
  }
  return reinterpret_cast<LPITEMIDLIST>(block);
}

extern "C" BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR path) {
  if (!path) return FALSE;
  // Cleared first, so a failed call leaves an empty string and not old contents.
  path[0] = 0;
  if (!pidl) return FALSE;
  const auto* p = reinterpret_cast<const BYTE*>(pidl);
  USHORT cb;
  // Copied out bytewise, so the list need not be aligned.
  std::memcpy(&cb, p, sizeof cb);
  // The size is tested first, so the tag is compared only when the item is long enough to hold
  // one.
  if (cb < sizeof cb + sizeof kTag || std::memcmp(p + sizeof cb, kTag, sizeof kTag) != 0) return FALSE;
  size_t units = (cb - sizeof cb - sizeof kTag) / sizeof(WCHAR);
  // The caller's buffer is taken to hold MAX_PATH units, terminator included; longer paths are
  // refused, not cut.
  if (units == 0 || units > MAX_PATH - 1) return FALSE;
  std::memcpy(path, p + sizeof cb + sizeof kTag, units * sizeof(WCHAR));
  path[units] = 0;
  return TRUE;
}

// Pairs with the malloc in SHBrowseForFolderW; null is allowed.
extern "C" void ILFree(LPITEMIDLIST pidl) { std::free(pidl); }
