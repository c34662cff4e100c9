/*
 * Keeps a sheet's favourites in a FAVWORKAREA, edits them in tab 33's dialog and draws the summary
 * tree of a favourite's settings. The nodes are loaded once from the registry; the dialog copies
 * them into FAVORITEENTRY records owned by the list box lines, and its controls change those lines
 * alone. OK writes the lines to the registry and rebuilds the nodes, while Cancel or closing frees
 * the lines and leaves the nodes as they were. The area's settings buffer is shared: showing a
 * favourite loads it there, the tree is drawn from it and an export writes it out.
 */
#include "uiDspUed.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "CdddFInf.h"
#include "CdmDdmChoice.h"
#include "CdmDdmDefaults.h"
#include "DAccess.h"
#include "DFileRecords.h"
#include "UM/PpMgnReg.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "psmem.h"
#include "uiCom.h"
#include "uiCtBtn.h"
#include "uiDsp.h"
#include "uiDoc.h"
#include "uiDspCom.h"
#include "uiLParam.h"
#include "platform/treeview.h"
#include "platform/utf.h"
#include "platform/wsprintf.h"

namespace {

constexpr int kList = 1707, kTree = 1712, kName = 1705, kComment = 1702, kUp = 1710, kDown = 1709, kDelete = 1708,
              kImport = 1715, kExport = 1716, kCancel = 1091, kPlaceholder = 1759;
// kNameChars serves both as the field's limit in characters and as the limit in ANSI bytes.
// kCommentChars counts the terminator, so the field takes 255.
constexpr size_t kNameChars = 32, kCommentChars = 256;

// The name and comment rules in the ANSI code page (ranges inclusive).
const BYTE kNameSingles[] = {0x20, 0x7E, 0xA1, 0xDF, 0}, kCommentSingles[] = {0x0A, 0x0A, 0x0D, 0x0D, 0x20, 0x7E, 0xA1, 0xDF, 0},
           kDoubles[] = {0x81, 0x40, 0xFC, 0xFC, 0};

// Items that name files the rendering module reads, writes or deletes; an
// imported favourite brings none of them.
constexpr WORD kFileItems[] = {289, 290, 337, 338, 374, 375};
// The hold key stays with its owner: exported or imported copies carry it empty.
constexpr WORD kHoldItems[] = {476, 483};

// A null text gives an allocated empty string, so a null result means that memory ran out. The
// caller frees the copy with psmem_memfree.
WCHAR* CopyText(const WCHAR* text) {
  const size_t n = text ? std::char_traits<char16_t>::length(text) : 0;
  auto* out = static_cast<WCHAR*>(psmem_memalloc((n + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (!out) return nullptr;
  if (n) std::memcpy(out, text, n * sizeof(WCHAR));
  out[n] = 0;
  return out;
}

// chars is the size of out with the terminator; a longer text is cut and a null one gives an empty
// string.
void CopyBounded(WCHAR* out, const WCHAR* text, size_t chars) {
  size_t i = 0;
  for (; text && i + 1 < chars && text[i]; ++i) out[i] = text[i];
  out[i] = 0;
}

FAVWORKAREA* Area(const SHEETDATA* sheet) { return static_cast<FAVWORKAREA*>(uiDsp_GetPageWorkArea(sheet)); }

HANDLE Printer(HWND window) {
  SHEETDATA* sheet = uiLParam_GetPageData(window);
  return sheet ? sheet->printer : nullptr;
}

std::u16string ItemText(HWND dialog, int id, int chars) {
  std::u16string s(static_cast<size_t>(chars) + 1, u'\0');
  const UINT n = GetDlgItemTextW(dialog, id, s.data(), chars + 1);
  s.resize(n);
  return s;
}

// The item is read first to make sure that it exists and is a text, type 6. The new size of 2 is
// the terminator's two bytes. False also means that the item is absent, which CheckFavoriteFile
// refuses for the file items and accepts for the hold items.
bool EmptyText(WORD id, void* settings, void* printerData) {
  const WCHAR* empty = u"";
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(id, settings, printerData, &type, &size, &cell) != DMITEM_OK || type != 6) return false;
  return TzDM_SetItem(id, settings, printerData, 6, 2, &empty) == DMITEM_OK;
}

// Lines of the list.
INT Count(HWND dialog) { return static_cast<INT>(SendDlgItemMessageW(dialog, kList, LB_GETCOUNT, 0, 0)); }
INT Selection(HWND dialog) { return static_cast<INT>(SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0)); }
// Line -1 stands for the selected line; with no selection it stays -1 and gives null. The entry
// still belongs to the line, so the pointer ends with FreeEntry.
FAVORITEENTRY* Entry(HWND dialog, INT line) {
  if (line == -1) line = Selection(dialog);
  if (line < 0 || line >= Count(dialog)) return nullptr;
  const LRESULT data = SendDlgItemMessageW(dialog, kList, LB_GETITEMDATA, static_cast<WPARAM>(line), 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<FAVORITEENTRY*>(data);
}

// Frees the record with its own settings and comment but not the list line that points to it. The
// caller has to delete that line too, or Entry would hand out a dead pointer.
void FreeEntry(FAVORITEENTRY* e) {
  if (!e) return;
  if (e->settings) TzDM_FreeSettings(e->settings);
  psmem_memfree(e->comment, __FILE__, __LINE__);
  psmem_memfree(e, __FILE__, __LINE__);
}

// settings is null for a favourite read by its number from the registry, and an imported one gets
// its own copy. flag is 1 for the user's own and 0 for a preset.
FAVORITEENTRY* NewEntry(const WCHAR* name, const WCHAR* comment, DWORD flag, WORD number, const void* settings) {
  auto* e = static_cast<FAVORITEENTRY*>(psmem_memalloc(sizeof(FAVORITEENTRY), __FILE__, __LINE__));
  if (!e) return nullptr;
  // Zeroing first lets FreeEntry take a half-built entry when one of the later allocations fails.
  std::memset(e, 0, sizeof *e);
  CopyBounded(e->name, name, 33);
  e->comment = CopyText(comment);
  e->flag = flag;
  e->number = number;
  if (settings) {
    e->settings = TzDM_AllocSettings(0);
    if (e->settings) std::memcpy(e->settings, settings, TZ_JOBSETTINGS_BYTES);
  }
  if (!e->comment || (settings && !e->settings)) {
    FreeEntry(e);
    return nullptr;
  }
  return e;
}

// at is the line's index, or -1 for the end of the list. On -1 as the result the entry still
// belongs to the caller, who frees it.
INT InsertLine(HWND dialog, INT at, FAVORITEENTRY* e) {
  const LRESULT line =
      SendDlgItemMessageW(dialog, kList, LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(e->name));
  if (line < 0) return -1;
  // Entry and DrawLine both find the record through the item data, so a line without it could be
  // neither drawn nor edited.
  SendDlgItemMessageW(dialog, kList, LB_SETITEMDATA, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(e));
  return static_cast<INT>(line);
}

// An owner-drawn line: its name at x 20 in the list's colours, then the
// icon the model's favourites list gives the line (entry 9 for the user's
// own favourites, its number for a preset) at its top left.
int DrawLine(UIMSGINFO* info, const DRAWITEMSTRUCT* d) {
  // Windows sends itemID -1 for an empty list box, where there is no entry to read. Changes of
  // focus alone are not drawn.
  if (!d || d->itemID == static_cast<UINT>(-1) || !(d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return 0;
  const auto* e = reinterpret_cast<const FAVORITEENTRY*>(d->itemData);
  if (!e) return 0;
  HDC dc = d->hDC;
  int text = COLOR_WINDOWTEXT, back = COLOR_WINDOW;
  if (d->itemState & ODS_SELECTED) {
    text = COLOR_HIGHLIGHTTEXT;
    back = COLOR_HIGHLIGHT;
  }
  // Tested after the selection, so a line that is both selected and disabled gets grey text on the
  // highlight colour.
  if (d->itemState & (ODS_DISABLED | ODS_GRAYED)) text = COLOR_GRAYTEXT;
  SetTextColor(dc, GetSysColor(text));
  SetBkColor(dc, GetSysColor(back));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const int height = d->rcItem.bottom - d->rcItem.top;
  const int n = static_cast<int>(std::char_traits<char16_t>::length(e->name));
  ExtTextOutW(dc, d->rcItem.left + 20, d->rcItem.top + (height - tm.tmHeight) / 2 + 1, ETO_CLIPPED | ETO_OPAQUE,
              &d->rcItem, e->name, static_cast<UINT>(n), nullptr);
  // Entries count from 1 and the icon index from 0: entry 9 asks for index 8, and a preset with
  // number 3 for index 2. Entry 0 draws no icon.
  const INT entry = e->flag != 0 ? 9 : e->number;
  if (HICON icon = entry > 0 ? CdmDdm_GetChoiceIcon(uiDoc_FindItemChoices(info, 36888), entry - 1) : nullptr)
    DrawIconEx(dc, d->rcItem.left, d->rcItem.top, icon, 0, 0, 0, nullptr, DI_NORMAL);
  return 1;
}

// Runs from the last line up because deleting a line renumbers those after it. A second call finds
// no lines, so OK or Cancel can be followed by OnDestroy without freeing twice.
void FreeLines(HWND dialog) {
  for (INT i = Count(dialog) - 1; i >= 0; --i) {
    FreeEntry(Entry(dialog, i));
    SendDlgItemMessageW(dialog, kList, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
  }
}

void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

// Sets the controls by the selected line: without one the texts and the tree are emptied too.
// Name, comment, Delete and Export open for the user's own favourites, not for presets.
void UpdateButtons(HWND dialog) {
  const INT n = Count(dialog), i = Selection(dialog);
  const FAVORITEENTRY* e = Entry(dialog, -1);
  if (!e) {
    SetDlgItemTextW(dialog, kName, u"");
    SetDlgItemTextW(dialog, kComment, u"");
    for (int id : {kName, kComment, kUp, kDown, kDelete, kExport}) Enable(dialog, id, false);
    SendDlgItemMessageW(dialog, kTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  } else {
    for (int id : {kName, kComment, kDelete, kExport}) Enable(dialog, id, e->flag == 1);
    Enable(dialog, kUp, i > 0);
    Enable(dialog, kDown, i == 0 || i != n - 1);
  }
  // The stored list needs its last place for the closing 0, so import stops one below
  // TZ_FAVORITE_SLOTS.
  Enable(dialog, kImport, n < TZ_FAVORITE_SLOTS - 1);
}

// An imported entry brings its settings, while a stored one passes null and is read by its number.
// UpdateButtons runs without a selection as well, to blank the fields.
void ShowEntry(UIMSGINFO* info, HWND dialog) {
  const FAVORITEENTRY* e = Entry(dialog, -1);
  if (e) {
    SetDlgItemTextW(dialog, kName, e->name);
    SetDlgItemTextW(dialog, kComment, e->comment);
    SHEETDATA* sheet = uiLParam_GetPageData(dialog);
    uiDspUed_ShowSettings(info, dialog, sheet ? sheet->dataFile : nullptr, e->settings, e->number, kTree);
  }
  UpdateButtons(dialog);
}

void Warn(HWND dialog, const WCHAR* text, UINT icon = MB_ICONWARNING) {
  if (text) uiCom_MessageBoxById(dialog, 265, nullptr, MB_OK | icon, UI_NO_ID, text);
}

// A text of a fixed field of the file ends inside it.
bool Terminated(const char16_t* field, size_t chars) {
  for (size_t i = 0; i < chars; ++i)
    if (field[i] == 0) return true;
  return false;
}

bool ReadWhole(const WCHAR* path, std::vector<BYTE>& out) {
  std::string utf8;
  if (!pel::utf16_to_utf8(path, utf8)) return false;
  for (char& c : utf8)
    if (c == '\\') c = '/';
  // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps the open
  // from waiting on a pipe, which the S_ISREG test then turns away.
  const int fd = open(utf8.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  // Memory follows the file's real size, refused above a favourite's.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(sizeof(FAVORITEFILE))) {
    close(fd);
    return false;
  }
  out.resize(sizeof(FAVORITEFILE));
  size_t got = 0;
  // read may return fewer bytes than asked for, so the loop goes on until the record is full. An
  // early end or an error leaves got short and the result false.
  while (got < out.size()) {
    const ssize_t r = read(fd, out.data() + got, out.size() - got);
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  // A file that grew while read is no favourite either.
  BYTE extra = 0;
  const bool more = read(fd, &extra, 1) > 0;
  close(fd);
  return got == out.size() && !more;
}

}  // namespace

int uiDspUed_AllocWorkArea(SHEETDATA* sheet) {
  if (!sheet) return 0;
  auto* area = static_cast<FAVWORKAREA*>(psmem_memalloc(sizeof(FAVWORKAREA), __FILE__, __LINE__));
  if (!area) return 0;
  // Zeroing sets count and built to 0, by which uiDspUed_EnsureWorkArea knows that the nodes are
  // still to be loaded.
  std::memset(area, 0, sizeof *area);
  area->settings = TzDM_AllocSettings(0);
  if (!area->settings) {
    psmem_memfree(area, __FILE__, __LINE__);
    return 0;
  }
  return uiDsp_SetPageWorkArea(sheet, area);
}

// Takes positions 0 to count, where count appends, and keeps copies of both texts. The result is 0
// with the list unchanged when all places are taken or memory runs out.
int uiDspUed_InsertNode(FAVWORKAREA* area, INT position, const WCHAR* name, const WCHAR* comment, DWORD flag,
                        WORD number) {
  if (!area || area->count >= TZ_FAVORITE_SLOTS || position < 0 || position > area->count) return 0;
  auto* node = static_cast<FAVORITENODE*>(psmem_memalloc(sizeof(FAVORITENODE), __FILE__, __LINE__));
  if (!node) return 0;
  std::memset(node, 0, sizeof *node);
  CopyBounded(node->name, name, 33);
  node->comment = CopyText(comment);
  if (!node->comment) {
    psmem_memfree(node, __FILE__, __LINE__);
    return 0;
  }
  node->flag = flag;
  node->number = number;
  // Moves the pointers from the end so that none is overwritten: with three nodes and position 1,
  // node 2 goes to 3, node 1 to 2, and place 1 is free.
  for (INT i = area->count; i > position; --i) area->favorites[i] = area->favorites[i - 1];
  area->favorites[position] = node;
  ++area->count;
  return 1;
}

// Also resets built, so a caller that fills the list again has to set it to 1 itself; otherwise
// the next EnsureWorkArea loads from the registry once more.
void uiDspUed_ClearNodes(FAVWORKAREA* area) {
  if (!area) return;
  for (INT i = 0; i < area->count; ++i) {
    psmem_memfree(area->favorites[i]->comment, __FILE__, __LINE__);
    psmem_memfree(area->favorites[i], __FILE__, __LINE__);
    area->favorites[i] = nullptr;
  }
  area->count = 0;
  area->built = 0;
}

// Empties the nodes before reading, so a failure leaves an empty area with built at 0. With
// rebuild set, a list that cannot be read is built anew from the data file for the model named by
// item 259.
int uiDspUed_LoadWorkArea(SHEETDATA* sheet, CDDDFINFO* data, void* settings, void* printerData, int rebuild) {
  FAVWORKAREA* area = Area(sheet);
  if (!area || !sheet->printer || !data) return 0;
  uiDspUed_ClearNodes(area);
  WORD list[TZ_FAVORITE_SLOTS] = {}, position = 0;
  if (!CrUsrReg_GetFavoriteSelection(sheet->printer, list, &position)) {
    if (!rebuild) return 0;
    WCHAR model[65] = {};
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    if (TzDM_GetItem(259, settings, printerData, &type, &size, &cell) == DMITEM_OK && type == 6) {
      const WCHAR* text = nullptr;
      // For type 6 the cell holds a pointer to the text and not the text itself, so the pointer is
      // copied out of it.
      std::memcpy(&text, &cell, sizeof text);
      CopyBounded(model, text, 65);
    }
    if (!CrUsrReg_RebuildFavorites(sheet->printer, data, model, list, &position)) return 0;
  }
  // The list's order is the order of display, and its first 0 ends it.
  for (int i = 0; i < TZ_FAVORITE_SLOTS && list[i]; ++i) {
    WCHAR name[TZ_FAVNAME_CHARS] = {}, comment[TZ_FAVCOMMENT_CHARS] = {};
    DWORD flag = 0;
    // A favourite whose values cannot be read is left out of the list.
    if (list[i] > TZ_FAVORITE_SLOTS ||
        !CrUsrReg_ReadFavorite(sheet->printer, nullptr, nullptr, list[i], nullptr, name, comment, &flag))
      continue;
    uiDspUed_InsertNode(area, area->count, name, comment, flag == 1 ? 1 : 0, list[i]);
  }
  area->built = 1;
  // Skipped favourites can leave fewer nodes than the stored position expects: position 4 with
  // three nodes becomes 0.
  area->selectedPosition = position < area->count ? position : 0;
  return 1;
}

// pageRecord is the lParam of WM_INITDIALOG. Once built is set, later dialogs of the sheet use the
// same nodes without reading the registry again.
int uiDspUed_EnsureWorkArea(LPARAM pageRecord) {
  auto* record = reinterpret_cast<PAGERECORD*>(pageRecord);
  FAVWORKAREA* area = record ? Area(record->sheet) : nullptr;
  if (!area) return 0;
  if (area->built) return 1;
  return uiDspUed_LoadWorkArea(record->sheet, record->sheet->dataFile, record->current.settings,
                               record->current.printerData, 1);
}

// Nothing is stored unless flag is nonzero and settings are given, but the work area is freed in
// either case.
void uiDspUed_EndSheet(SHEETDATA* sheet, const void* settings, DWORD flag) {
  FAVWORKAREA* area = Area(sheet);
  if (area && sheet->printer && flag && settings) {
    // Number 2 takes a document sheet's settings only while no favourite
    // holds it: a preset is the user's as much as their own, and the printer
    // properties' settings are no job's.
    DWORD own = 0;
    const bool held = CrUsrReg_ReadFavorite(sheet->printer, nullptr, nullptr, 2, nullptr, nullptr, nullptr, &own);
    if (!held && sheet->kind != UI_SHEET_DEVICE)
      CrUsrReg_WriteFavorite(sheet->printer, 2, settings, nullptr, nullptr, nullptr);
    // An area that was never loaded still has position 0 from its allocation; writing that would
    // replace the user's stored position.
    if (area->built) {
      const WORD position = static_cast<WORD>(area->selectedPosition);
      CrUsrReg_SetFavoriteSelection(sheet->printer, nullptr, &position);
    }
  }
  uiDspUed_FreeWorkArea(sheet);
}

// The nodes and the settings buffer go before the area that points to them, and the sheet's
// pointer is cleared so that it does not keep a freed address.
void uiDspUed_FreeWorkArea(SHEETDATA* sheet) {
  FAVWORKAREA* area = Area(sheet);
  if (!area) return;
  uiDspUed_ClearNodes(area);
  if (area->settings) TzDM_FreeSettings(area->settings);
  psmem_memfree(area, __FILE__, __LINE__);
  sheet->workArea = nullptr;
}

FAVWORKAREA* uiDspUed_GetWorkArea(HWND window) { return Area(uiLParam_GetPageData(window)); }

// emptyPasses decides for an empty name alone; a null name fails and a name made of blanks fails
// with either value.
int uiDspUed_NamePasses(const WCHAR* name, int emptyPasses) {
  if (!name) return 0;
  if (!*name) return emptyPasses ? 1 : 0;
  // Counts bytes in the ANSI code page: 17 characters of two bytes make 34 and fail, though the
  // edit field's limit of 32 characters lets them in.
  if (uiCom_AnsiLength(name) > static_cast<INT>(kNameChars)) return 0;
  if (!uiCom_ValidateText(name, kNameSingles, kDoubles, nullptr, nullptr, 0, 0)) return 0;
  bool blanks = true;
  // Both the ordinary space and the ideographic space U+3000 count as blank; one other character
  // is enough to pass.
  for (const WCHAR* p = name; *p; ++p) blanks = blanks && (*p == u' ' || *p == u'\u3000');
  return blanks ? 0 : 1;
}

// An empty comment passes. Others are measured in ANSI bytes, at most 255, and then checked
// against ranges that allow line feed and carriage return besides the characters of a name.
int uiDspUed_CommentPasses(const WCHAR* comment) {
  if (!comment) return 0;
  if (!*comment) return 1;
  char* ansi = nullptr;
  INT length = 0;
  if (!uiCom_WideToAnsi(comment, &ansi, &length)) return 0;
  const size_t bytes = std::strlen(ansi);
  psmem_memfree(ansi, __FILE__, __LINE__);
  if (bytes > 255) return 0;
  return uiCom_ValidateText(comment, kCommentSingles, kDoubles, nullptr, nullptr, 0, 0);
}

void uiDspUed_ShowTextMessage(HWND dialog, int comment, INT number) {
  WCHAR label[128] = {};
  HMODULE r = uiMsg_GetResourceModule();
  if (r) LoadStringW(r, comment ? 4713 : 4712, label, 128);
  const INT limit = comment ? 255 : 32;
  WCHAR* text = nullptr;
  // The last number is the limit in characters of two bytes: 16 for a name and 127 for a comment.
  if (uiCom_LoadFormattedString(&text, 1024, 425, static_cast<const WCHAR*>(label), number, limit, limit, limit / 2) &&
      text)
    Warn(dialog, text);
  psmem_memfree(text, __FILE__, __LINE__);
}

// Fills the area's shared buffer from memory when settings is given, else from the registry by
// number. What was there before is lost, so the buffer holds the favourite that was loaded last.
int uiDspUed_LoadSettings(UIMSGINFO* info, const void* settings, WORD number) {
  HWND dialog = uiMsgInf_GetWindow(info);
  FAVWORKAREA* area = uiDspUed_GetWorkArea(dialog);
  if (!area || !area->settings) return 0;
  if (settings) {
    std::memcpy(area->settings, settings, TZ_JOBSETTINGS_BYTES);
    return 1;
  }
  return CrUsrReg_ReadFavorite(Printer(dialog), info->settings, info->printerData, number, area->settings, nullptr,
                               nullptr, nullptr);
}

// Copies the bytes into file first and checks the copy, so on 0 the contents of file are not to be
// used. On 1 its file-name and hold-key texts have been emptied where the items exist.
int uiDspUed_CheckFavoriteFile(CDDDFINFO* data, void* current, void* printerData, const BYTE* bytes, size_t size,
                               FAVORITEFILE* file) {
  if (!file || !bytes || size != sizeof(FAVORITEFILE) || !current) return 0;
  std::memcpy(file, bytes, sizeof *file);
  // The field sizes are in bytes and the texts in two-byte characters, hence the halves. A text
  // without its terminator would later be read past its field by CopyText.
  if (!Terminated(file->name, UI_FAV_NAME_BYTES / 2) || !Terminated(file->comment, UI_FAV_COMMENT_BYTES / 2)) return 0;
  // The settings are an outside device mode: its header and sizes first.
  if (!CdmDdm_IsOwnDevmode(data, file->settings, printerData)) return 0;
  // Reads the model name from item 259, bounded by the item's size as well as by a terminator. The
  // current settings and the file have to give the same name, so a favourite of another model is
  // refused.
  auto model = [&](void* settings, std::u16string* out) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    if (TzDM_GetItem(259, settings, printerData, &type, &size, &cell) != DMITEM_OK || type != 6) return false;
    const WCHAR* text = nullptr;
    std::memcpy(&text, &cell, sizeof text);
    for (INT i = 0; text && i < size / 2 && text[i]; ++i) out->push_back(text[i]);
    return true;
  };
  std::u16string mine, theirs;
  if (!model(current, &mine) || !model(file->settings, &theirs) || mine != theirs) return 0;
  // Here a missing or non-text item refuses the whole file, unlike the hold items below, whose
  // result is ignored.
  for (WORD id : kFileItems)
    if (!EmptyText(id, file->settings, printerData)) return 0;
  // The author's hold key is not ours to hold jobs under; a model may lack either item.
  for (WORD id : kHoldItems) EmptyText(id, file->settings, printerData);
  return 1;
}

// Returns 1 when the favourite was added as the last line, which uiDspUed_OnImport relies on. A
// file that cannot be read or fails the check gets message 4716; the other failures return 0
// without one.
int uiDspUed_ImportFile(UIMSGINFO* info, const WCHAR* path, WORD, WORD) {
  HWND dialog = uiMsgInf_GetWindow(info);
  SHEETDATA* sheet = uiLParam_GetPageData(dialog);
  if (!sheet || !path || Count(dialog) >= TZ_FAVORITE_SLOTS - 1) return 0;
  std::vector<BYTE> bytes;
  auto refuse = [&] {
    WCHAR* text = nullptr;
    if (uiCom_LoadFormattedString(&text, 1024, 4716, path) && text) Warn(dialog, text);
    psmem_memfree(text, __FILE__, __LINE__);
    return 0;
  };
  if (!ReadWhole(path, bytes)) return refuse();
  FAVORITEFILE read{};
  FAVORITEFILE* file = &read;
  if (!uiDspUed_CheckFavoriteFile(sheet->dataFile, info->settings, info->printerData, bytes.data(), bytes.size(),
                                  file))
    return refuse();
  UIWARNINGS* warnings = nullptr;
  if (!uiCom_BuildStartupWarnings(uiMsg_GetResourceModule(), sheet->printer, sheet->dataFile, file->settings,
                                  info->printerData, 1, 3, 1, 711, &warnings))
    return 0;
  int status = 0;
  const WCHAR* first = uiCom_GetWarning(warnings, 0, &status);
  bool go = true;
  if (first && *first) {
    WCHAR product[128] = {};
    if (HMODULE r = uiMsg_GetResourceModule()) LoadStringW(r, 4714, product, 128);
    WCHAR* text = nullptr;
    if (uiCom_LoadFormattedString(&text, 1024, 4720, static_cast<const WCHAR*>(product),
                                  static_cast<const WCHAR*>(file->name), first) &&
        text)
      go = uiCom_MessageBoxById(dialog, 265, nullptr, MB_OK | MB_ICONWARNING, UI_NO_ID, text) == IDOK;
    psmem_memfree(text, __FILE__, __LINE__);
  }
  // first is taken from the warnings, so the message built with it has to be finished before they
  // are freed.
  uiCom_FreeWarnings(&warnings);
  if (!go) return 0;
  // Number 0 marks the entry as not yet stored; uiDspUed_OnOk gives it a free number. Until then
  // its settings exist in the entry alone.
  FAVORITEENTRY* e = NewEntry(file->name, file->comment, 1, 0, file->settings);
  if (!e) return 0;
  if (InsertLine(dialog, -1, e) < 0) {
    FreeEntry(e);
    return 0;
  }
  return 1;
}

// A path that does not fit with its terminator is refused and not cut, since a shortened path
// would name another file.
int uiDspUed_KeepExportPath(UIMSGINFO* info, const WCHAR* path, WORD, WORD) {
  FAVWORKAREA* area = uiDspUed_GetWorkArea(uiMsgInf_GetWindow(info));
  constexpr size_t room = sizeof area->exportPath / sizeof(WCHAR);
  if (!area || !path || std::char_traits<char16_t>::length(path) >= room) return 0;
  CopyBounded(area->exportPath, path, room);
  return 1;
}

// Writes the settings in the area's buffer, not the entry's own, so the selected favourite must
// have been loaded by ShowEntry before. The name and comment come from the list line.
int uiDspUed_ExportEntry(HWND dialog, const WCHAR* path) {
  FAVWORKAREA* area = uiDspUed_GetWorkArea(dialog);
  const FAVORITEENTRY* e = Entry(dialog, -1);
  void* settings = nullptr;
  void* printerData = nullptr;
  if (!area || !e || !path || !*path || !uiLParam_GetSettings(dialog, &settings, &printerData)) return 0;
  // Zeroed as a whole, so the unused rest of the text fields goes to the file as zeros.
  FAVORITEFILE file{};
  std::memcpy(file.settings, area->settings, TZ_JOBSETTINGS_BYTES);
  // The hold items are emptied in the file's copy, which leaves the area's buffer complete for the
  // tree and for a later export.
  for (WORD id : kHoldItems) EmptyText(id, file.settings, printerData);
  CopyBounded(reinterpret_cast<WCHAR*>(file.name), e->name, UI_FAV_NAME_BYTES / 2);
  CopyBounded(reinterpret_cast<WCHAR*>(file.comment), e->comment, UI_FAV_COMMENT_BYTES / 2);
  std::string utf8;
  if (!pel::utf16_to_utf8(path, utf8)) return 0;
  for (char& c : utf8)
    if (c == '\\') c = '/';
  // Made or emptied, a regular file only, never through a link.
  const int fd = open(utf8.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return 0;
  struct stat st {};
  // The file is emptied by ftruncate after the S_ISREG test, so something other than a regular
  // file is left without being truncated.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ftruncate(fd, 0) == 0;
  const auto* p = reinterpret_cast<const BYTE*>(&file);
  size_t put = 0;
  while (ok && put < sizeof file) {
    const ssize_t w = write(fd, p + put, sizeof file - put);
    if (w <= 0) ok = false;
    else put += static_cast<size_t>(w);
  }
  // close stands first so that it runs after a failed write too; its own failure also counts, as
  // it can be the first report of lost data.
  ok = close(fd) == 0 && ok;
  return ok ? 1 : 0;
}

namespace {

LRESULT OnInitDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d) {
  if (message != WM_INITDIALOG) return 1;
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  // The tree view is created at run time in the place of a placeholder control. GetWindowRect
  // gives screen coordinates, which are turned into the dialog's own before the child window is
  // made.
  if (HWND holder = GetDlgItem(dialog, kPlaceholder)) {
    RECT r{};
    GetWindowRect(holder, &r);
    POINT corner{r.left, r.top};
    ScreenToClient(dialog, &corner);
    ShowWindow(holder, SW_HIDE);
    HWND tree = CreateWindowExW(WS_EX_CLIENTEDGE, u"SysTreeView32", u"",
                                WS_CHILD | WS_BORDER | WS_TABSTOP | TVS_LINESATROOT | TVS_HASLINES | TVS_HASBUTTONS,
                                corner.x, corner.y, r.right - r.left, r.bottom - r.top, dialog,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kTree)), nullptr, nullptr);
    if (tree) {
      ShowWindow(tree, SW_SHOW);
      // Placing the tree directly after the placeholder in the Z order gives it the placeholder's
      // turn in the Tab order; a new child would otherwise keep the place it was created in.
      SetWindowPos(tree, holder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  // Comes last because the tree has to exist before the standard handling sets up the page's
  // controls.
  return uiMsg_OnInitDialog(dialog, message, wParam, lParam, tab, d);
}

// Closed any other way, the dialog takes its lines' entries with it.
LRESULT OnDestroy(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d) {
  if (message == WM_DESTROY) FreeLines(dialog);
  return uiMsg_PaintDestroyHandler(dialog, message, wParam, lParam, tab, d);
}

}  // namespace

INT_PTR uiDsp_Tab33Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The nodes have to be there before the page procedure passes WM_INITDIALOG on, as
  // uiDspUed_OnList fills the list from them.
  if (message == WM_INITDIALOG) uiDspUed_EnsureWorkArea(lParam);
  const UIOVERRIDE overrides[] = {{OnInitDialog, 1}, {OnDestroy, 18}};
  return uiDsp_RunPageProc(window, message, wParam, lParam, 33, UI_PAGE_DIALOG, overrides, 2);
}

LRESULT uiDspUed_OnList(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF*,
                        const void*) {
  HWND dialog = uiMsgInf_GetWindow(info);
  FAVWORKAREA* area = uiDspUed_GetWorkArea(dialog);
  if (!area) return 0;
  if (message == WM_INITDIALOG) {
    // Frees lines from an earlier filling, so that a repeated WM_INITDIALOG neither doubles the
    // list nor loses its entries.
    FreeLines(dialog);
    for (INT i = 0; i < area->count; ++i) {
      const FAVORITENODE* n = area->favorites[i];
      FAVORITEENTRY* e = NewEntry(n->name, n->comment, n->flag, n->number, nullptr);
      if (!e) return 0;
      if (InsertLine(dialog, -1, e) < 0) {
        FreeEntry(e);
        return 0;
      }
    }
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the selected favourite is first shown when
    // PSN_SETACTIVE arrives.
    SendDlgItemMessageW(dialog, kList, LB_SETCURSEL, area->selectedPosition, 0);
    return 0;
  }
  if (message == WM_DRAWITEM) return DrawLine(info, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  const bool active = message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE;
  if (active || (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE)) ShowEntry(info, dialog);
  return 0;
}

LRESULT uiDspUed_OnNameEdit(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF*,
                            const void*) {
  HWND dialog = uiMsgInf_GetWindow(info);
  if (message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE) {
    SendDlgItemMessageW(dialog, kName, EM_LIMITTEXT, kNameChars, 0);
    return 0;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    const std::u16string text = ItemText(dialog, kName, 64);
    // The field's limit counts characters and this test bytes. A change that goes over 32 bytes is
    // undone, and emptying the buffer afterwards keeps older changes out of the next undo.
    if (uiCom_AnsiLength(text.c_str()) > static_cast<INT>(kNameChars)) {
      if (SendDlgItemMessageW(dialog, kName, EM_CANUNDO, 0, 0)) SendDlgItemMessageW(dialog, kName, EM_UNDO, 0, 0);
    }
    SendDlgItemMessageW(dialog, kName, EM_EMPTYUNDOBUFFER, 0, 0);
    return 0;
  }
  const bool leave = message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS;
  if (!leave && message != UIM_COMMIT) return 0;
  // Leaving towards Cancel skips the test, so a bad name does not hold the user in the dialog.
  if (GetFocus() == GetDlgItem(dialog, kCancel)) return 0;
  const INT line = Selection(dialog);
  FAVORITEENTRY* e = Entry(dialog, line);
  if (!e || e->flag != 1) return 0;
  const std::u16string text = ItemText(dialog, kName, 32);
  bool ok = uiDspUed_NamePasses(text.c_str(), 0) != 0;
  // The name is compared with each other line, presets included. The entry's own line is left out,
  // or an unchanged name would count as a duplicate.
  for (INT i = 0; ok && i < Count(dialog); ++i)
    if (i != line && Entry(dialog, i) && text == Entry(dialog, i)->name) ok = false;
  if (!ok) {
    // Leaving the field restores the old name and returns the focus to it. A commit returns 1
    // instead, which makes uiDspUed_OnOk stop before anything is stored.
    if (leave) {
      uiDspUed_ShowTextMessage(dialog, 0, 1);
      SetDlgItemTextW(dialog, kName, e->name);
      SetFocus(GetDlgItem(dialog, kName));
      return 0;
    }
    SetFocus(GetDlgItem(dialog, kComment));
    return 1;
  }
  if (text == e->name) return 0;
  // A list box line's text cannot be changed in place, so the line is deleted and inserted again
  // at the same index with the same entry. Deleting it clears the selection, which is why it is
  // set again.
  SendDlgItemMessageW(dialog, kList, LB_DELETESTRING, static_cast<WPARAM>(line), 0);
  CopyBounded(e->name, text.c_str(), 33);
  InsertLine(dialog, line, e);
  SendDlgItemMessageW(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
  return 0;
}

LRESULT uiDspUed_OnCommentEdit(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF*,
                               const void*) {
  HWND dialog = uiMsgInf_GetWindow(info);
  if (message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE) {
    SendDlgItemMessageW(dialog, kComment, EM_LIMITTEXT, kCommentChars - 1, 0);
    return 0;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    const std::u16string text = ItemText(dialog, kComment, 512);
    // CommentPasses also fails on characters that are not allowed, but the undo is kept for texts
    // over 255 bytes. Wrong characters stay until the field is left and are refused there.
    if (!uiDspUed_CommentPasses(text.c_str()) && text.size() > 0 &&
        SendDlgItemMessageW(dialog, kComment, EM_CANUNDO, 0, 0)) {
      char* ansi = nullptr;
      if (uiCom_WideToAnsi(text.c_str(), &ansi, nullptr) && std::strlen(ansi) > 255)
        SendDlgItemMessageW(dialog, kComment, EM_UNDO, 0, 0);
      psmem_memfree(ansi, __FILE__, __LINE__);
    }
    SendDlgItemMessageW(dialog, kComment, EM_EMPTYUNDOBUFFER, 0, 0);
    return 0;
  }
  if (message != WM_COMMAND || HIWORD(wParam) != EN_KILLFOCUS) return 0;
  if (GetFocus() == GetDlgItem(dialog, kCancel)) return 0;
  FAVORITEENTRY* e = Entry(dialog, -1);
  if (!e || e->flag != 1) return 0;
  const std::u16string text = ItemText(dialog, kComment, 255);
  if (!uiDspUed_CommentPasses(text.c_str())) {
    uiDspUed_ShowTextMessage(dialog, 1, 0);
    SetDlgItemTextW(dialog, kComment, e->comment);
    SetFocus(GetDlgItem(dialog, kComment));
    return 0;
  }
  // The copy is made before the old comment is freed, so when memory runs out the entry keeps its
  // old text.
  WCHAR* copy = CopyText(text.c_str());
  if (!copy) return 0;
  psmem_memfree(e->comment, __FILE__, __LINE__);
  e->comment = copy;
  return 0;
}

namespace {

// Moves the selected line by one place and does nothing at either end. The target index holds
// after the deletion: moving B down in A, B, C, D leaves A, C, D, and inserting at 2 gives A, C,
// B, D.
void Move(UIMSGINFO* info, HWND dialog, int by) {
  const INT from = Selection(dialog), to = from + by, n = Count(dialog);
  if (from < 0 || to < 0 || to >= n) return;
  FAVORITEENTRY* e = Entry(dialog, from);
  SendDlgItemMessageW(dialog, kList, LB_DELETESTRING, static_cast<WPARAM>(from), 0);
  InsertLine(dialog, to, e);
  SendDlgItemMessageW(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(to), 0);
  ShowEntry(info, dialog);
  // Set after ShowEntry, because its UpdateButtons also sets these two buttons.
  Enable(dialog, kUp, to > 0);
  Enable(dialog, kDown, to < n - 1);
}

bool Clicked(UINT message, WPARAM wParam) { return message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED; }

}  // namespace

LRESULT uiDspUed_OnUp(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM, const CONTROLDEF*, const void*) {
  if (Clicked(message, wParam)) Move(info, uiMsgInf_GetWindow(info), -1);
  return 0;
}

LRESULT uiDspUed_OnDown(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM, const CONTROLDEF*, const void*) {
  if (Clicked(message, wParam)) Move(info, uiMsgInf_GetWindow(info), 1);
  return 0;
}

// Takes the line and its entry out of the dialog; the stored list changes when OK is pressed, so
// Cancel brings the favourite back.
LRESULT uiDspUed_OnDelete(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM, const CONTROLDEF*, const void*) {
  if (!Clicked(message, wParam)) return 0;
  HWND dialog = uiMsgInf_GetWindow(info);
  const INT line = Selection(dialog);
  FAVORITEENTRY* e = Entry(dialog, line);
  if (!e) return 0;
  if (e->flag != 1) {
    Enable(dialog, kDelete, false);
    return 0;
  }
  WCHAR product[128] = {};
  if (HMODULE r = uiMsg_GetResourceModule()) LoadStringW(r, 4714, product, 128);
  WCHAR* text = nullptr;
  // Starting from IDCANCEL means that nothing is deleted when the question's text cannot be
  // loaded.
  int answer = IDCANCEL;
  if (uiCom_LoadFormattedString(&text, 1024, 484, static_cast<const WCHAR*>(product)) && text)
    answer = uiCom_MessageBoxById(dialog, 265, nullptr, MB_OKCANCEL | MB_ICONINFORMATION, UI_NO_ID, text);
  psmem_memfree(text, __FILE__, __LINE__);
  if (answer != IDOK) return 0;
  FreeEntry(e);
  SendDlgItemMessageW(dialog, kList, LB_DELETESTRING, static_cast<WPARAM>(line), 0);
  // The selection goes to the favourite with number 1, wherever it stands in the list. Without
  // one, first stays -1, and LB_SETCURSEL with -1 clears the selection.
  INT first = -1;
  for (INT i = 0; i < Count(dialog) && first < 0; ++i)
    if (Entry(dialog, i) && Entry(dialog, i)->number == 1) first = i;
  SendDlgItemMessageW(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(first), 0);
  if (first >= 0) {
    ShowEntry(info, dialog);
  } else if (const FAVORITEENTRY* last = Entry(dialog, Count(dialog) - 1)) {
    SetDlgItemTextW(dialog, kName, last->name);
    SetDlgItemTextW(dialog, kComment, last->comment);
    uiDspUed_LoadSettings(info, last->settings, last->number);
    UpdateButtons(dialog);
  }
  return 0;
}

// The family handler runs first, and a value of 1 afterwards says that the import took place. What
// follows deals with a name that is already in the list.
LRESULT uiDspUed_OnImport(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra) {
  UICONTROLPROC family = uiMsgInf_GetHandler(info);
  const LRESULT r = family ? family(info, message, wParam, lParam, control, extra) : 0;
  if (!Clicked(message, wParam) || uiMsgInf_GetValue(info) != 1) return r;
  uiMsgInf_SetTarget(info, 0, nullptr, nullptr);
  HWND dialog = uiMsgInf_GetWindow(info);
  // An import appends its line, so the new favourite is the last one and is compared with those
  // before it.
  const INT last = Count(dialog) - 1;
  const FAVORITEENTRY* added = Entry(dialog, last);
  if (!added) return r;
  for (INT i = 0; i < last; ++i) {
    const FAVORITEENTRY* e = Entry(dialog, i);
    if (!e || std::u16string(e->name) != added->name) continue;
    WCHAR product[128] = {};
    if (HMODULE res = uiMsg_GetResourceModule()) LoadStringW(res, 4714, product, 128);
    WCHAR* text = nullptr;
    if (uiCom_LoadFormattedString(&text, 1024, 4717, static_cast<const WCHAR*>(product),
                                  static_cast<const WCHAR*>(added->name)) &&
        text)
      Warn(dialog, text);
    psmem_memfree(text, __FILE__, __LINE__);
    SendDlgItemMessageW(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(last), 0);
    ShowEntry(info, dialog);
    // The new line stays in the list under the duplicate name. It is selected with the focus in
    // its name field, where uiDspUed_OnNameEdit refuses the name until it is changed.
    SetFocus(GetDlgItem(dialog, kName));
    break;
  }
  return r;
}

LRESULT uiDspUed_OnExport(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra) {
  HWND dialog = uiMsgInf_GetWindow(info);
  FAVWORKAREA* area = uiDspUed_GetWorkArea(dialog);
  const FAVORITEENTRY* e = Entry(dialog, -1);
  UICONTROLPROC family = uiMsgInf_GetHandler(info);
  if (!Clicked(message, wParam)) return family ? family(info, message, wParam, lParam, control, extra) : 0;
  if (!area || !e || e->flag != 1) return 0;
  // The proposed file name: the favourite's name without the characters a file name cannot hold.
  WCHAR proposed[33] = {};
  CopyBounded(proposed, e->name, 33);
  uiCom_RemoveChars(proposed, "\\/:,;*?\"<>|");
  const WCHAR* p = proposed;
  // The proposed name has to be in item 375 before the family handler runs. The size is in bytes
  // with the terminator: "abc" gives 8.
  TzDM_SetItem(375, info->settings, info->printerData, 6,
               static_cast<INT>((std::char_traits<char16_t>::length(proposed) + 1) * sizeof(WCHAR)), &p);
  // Emptied before the family handler runs, so a path found here afterwards was put there by
  // uiDspUed_KeepExportPath during this click and not by an earlier export.
  area->exportPath[0] = 0;
  const LRESULT r = family ? family(info, message, wParam, lParam, control, extra) : 0;
  if (uiMsgInf_GetValue(info) == 1 && area->exportPath[0] && !uiDspUed_ExportEntry(dialog, area->exportPath)) {
    WCHAR* text = nullptr;
    if (uiCom_LoadFormattedString(&text, 1024, 4742, static_cast<const WCHAR*>(area->exportPath)) && text)
      Warn(dialog, text);
    psmem_memfree(text, __FILE__, __LINE__);
  }
  // The target and item 375 are cleared whether or not a file was written, or the proposed name
  // would stay behind in the job's settings.
  uiMsgInf_SetTarget(info, 0, nullptr, nullptr);
  const WCHAR* empty = u"";
  TzDM_SetItem(375, info->settings, info->printerData, 6, 2, &empty);
  area->exportPath[0] = 0;
  return r;
}

// Commits the fields, numbers new entries, writes the favourites and the list, and then rebuilds
// the nodes from the lines. A failure returns before the family handler gets the click, with the
// lines still in the list.
LRESULT uiDspUed_OnOk(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                      const void* extra) {
  UICONTROLPROC family = uiMsgInf_GetHandler(info);
  if (!Clicked(message, wParam)) return family ? family(info, message, wParam, lParam, control, extra) : 0;
  HWND dialog = uiMsgInf_GetWindow(info);
  FAVWORKAREA* area = uiDspUed_GetWorkArea(dialog);
  HANDLE printer = Printer(dialog);
  const CONTROLDEF* controls = nullptr;
  INT count = 0;
  if (!area || !printer || !uiDoc_GetTabControls(dialog, 33, &controls, &count)) return 0;
  if (uiMsg_DispatchToControls(info, UIM_COMMIT, 0, 0, controls, count, 0) != 0) return 0;
  const INT selected = Selection(dialog);
  const WORD position = static_cast<WORD>(selected < 0 ? 0 : selected);
  if (!CrUsrReg_SetFavoriteSelection(printer, nullptr, &position)) return 0;
  area->selectedPosition = position;
  const INT n = Count(dialog);
  std::vector<FAVORITEENTRY*> entries;
  for (INT i = 0; i < n; ++i)
    if (FAVORITEENTRY* e = Entry(dialog, i)) entries.push_back(e);
  // Imported entries come with number 0 and take the lowest free one. A number given here counts
  // as taken for the next entry: 1, 4, 0, 0 becomes 1, 4, 2, 3.
  for (FAVORITEENTRY* e : entries) {
    if (e->number) continue;
    for (WORD k = 1; k <= TZ_FAVORITE_SLOTS && !e->number; ++k) {
      bool taken = false;
      for (const FAVORITEENTRY* o : entries) taken = taken || o->number == k;
      if (!taken) e->number = k;
    }
    if (!e->number) return 0;
  }
  WORD list[TZ_FAVORITE_SLOTS] = {};
  size_t k = 0;
  for (FAVORITEENTRY* e : entries) {
    const DWORD flag = e->flag;
    // Entries that came from the registry pass null settings with their name and comment, while
    // imported ones pass the copy they carry.
    if (!CrUsrReg_WriteFavorite(printer, e->number, e->settings, e->name, e->comment, &flag)) return 0;
    // The last place of the list is never filled, so the list still ends in 0 when it is full.
    if (k < TZ_FAVORITE_SLOTS - 1) list[k++] = e->number;
  }
  // The list is stored after the favourites, so the numbers it names have had their values written
  // by then.
  if (!CrUsrReg_SetFavoriteSelection(printer, list, nullptr)) return 0;
  uiDspUed_ClearNodes(area);
  for (const FAVORITEENTRY* e : entries) uiDspUed_InsertNode(area, area->count, e->name, e->comment, e->flag, e->number);
  area->built = 1;
  const LRESULT r = family ? family(info, message, wParam, lParam, control, extra) : 0;
  // The nodes have their own copies by now. The lines are freed last because entries still points
  // to their records.
  FreeLines(dialog);
  return r;
}

LRESULT uiDspUed_OnCancel(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                          const void* extra) {
  UICONTROLPROC family = uiMsgInf_GetHandler(info);
  // Frees the dialog's copies without touching the work area's nodes, so the next opening shows
  // the favourites as they were before the edits.
  if (Clicked(message, wParam)) FreeLines(uiMsgInf_GetWindow(info));
  return family ? family(info, message, wParam, lParam, control, extra) : 0;
}

// The summary tree.
namespace {

using R = FAVTREEROW;
// Ends each row table; uiDspUed_AddTreeRows walks on until it meets this string id.
constexpr R kEnd{UI_NO_ID, 0, nullptr};
// A row is a string id, an item id and its sub-rows. {0, 294, nullptr} is an item under its own
// data-file name, {5134, 267, nullptr} an item under string 5134, and {5108, 0, k5108} a heading
// with the rows of k5108 below it.
#define PEL_ROWS(name, ...) const R name[] = {__VA_ARGS__, kEnd};
// Tables come before those that point to them, so the innermost stand first and kRoot last. An
// item may stand in more than one group, as 270 does in k5102 and k5104.
PEL_ROWS(k5108, {0, 294, nullptr}, {0, 437, nullptr})
PEL_ROWS(k5109, {0, 382, nullptr})
PEL_ROWS(k5110, {0, 383, nullptr}, {0, 387, nullptr}, {5133, 0, nullptr})
PEL_ROWS(k5111, {0, 321, nullptr}, {0, 296, nullptr}, {0, 1285, nullptr}, {0, 322, nullptr}, {0, 1290, nullptr},
         {0, 323, nullptr}, {0, 1291, nullptr}, {0, 1292, nullptr}, {0, 324, nullptr})
PEL_ROWS(k5102, {0, 270, nullptr}, {0, 12, nullptr}, {0, 8, nullptr}, {0, 262, nullptr}, {0, 263, nullptr},
         {0, 16, nullptr}, {0, 295, nullptr}, {0, 264, nullptr}, {0, 7, nullptr}, {0, 437, nullptr}, {5108, 0, k5108},
         {5109, 0, k5109}, {5110, 0, k5110}, {5111, 0, k5111})
PEL_ROWS(k5112, {0, 332, nullptr}, {0, 333, nullptr}, {0, 388, nullptr})
PEL_ROWS(k5113, {0, 1313, nullptr}, {0, 441, nullptr}, {0, 389, nullptr})
PEL_ROWS(k5114, {0, 334, nullptr}, {0, 335, nullptr}, {0, 347, nullptr}, {0, 435, nullptr}, {0, 476, nullptr})
PEL_ROWS(k5115, {5134, 267, nullptr}, {0, 1283, nullptr}, {0, 268, nullptr}, {0, 269, nullptr})
PEL_ROWS(k5103, {0, 265, nullptr}, {0, 388, nullptr}, {0, 438, nullptr}, {5112, 0, k5112}, {5113, 0, k5113},
         {0, 266, nullptr}, {0, 331, nullptr}, {0, 18, nullptr}, {0, 320, nullptr}, {0, 341, nullptr},
         {5114, 0, k5114}, {5115, 0, k5115})
PEL_ROWS(k5130, {0, 274, nullptr}, {0, 278, nullptr}, {0, 282, nullptr})
PEL_ROWS(k5127, {0, 275, nullptr}, {0, 279, nullptr}, {0, 283, nullptr})
PEL_ROWS(k5128, {0, 276, nullptr}, {0, 280, nullptr}, {0, 284, nullptr})
PEL_ROWS(k5129, {0, 277, nullptr}, {0, 281, nullptr}, {0, 285, nullptr})
PEL_ROWS(k5117, {0, 1314, nullptr}, {5130, 0, k5130}, {5127, 0, k5127}, {5128, 0, k5128}, {5129, 0, k5129})
PEL_ROWS(k5123, {0, 401, nullptr}, {0, 402, nullptr}, {0, 403, nullptr})
PEL_ROWS(k5124, {0, 392, nullptr}, {0, 393, nullptr}, {0, 394, nullptr})
PEL_ROWS(k5125, {0, 395, nullptr}, {0, 396, nullptr}, {0, 397, nullptr})
PEL_ROWS(k5126, {0, 398, nullptr}, {0, 399, nullptr}, {0, 400, nullptr})
PEL_ROWS(k5118, {0, 1315, nullptr}, {5123, 0, k5123}, {5124, 0, k5124}, {5125, 0, k5125}, {5126, 0, k5126})
PEL_ROWS(k5119, {0, 286, nullptr}, {0, 287, nullptr}, {0, 288, nullptr}, {0, 289, nullptr}, {0, 290, nullptr})
PEL_ROWS(k5120, {0, 1306, nullptr}, {0, 1308, nullptr}, {0, 1307, nullptr}, {0, 1309, nullptr}, {0, 1293, nullptr},
         {0, 1311, nullptr}, {0, 1294, nullptr}, {0, 1284, nullptr}, {0, 330, nullptr}, {0, 1310, nullptr},
         {0, 1316, nullptr}, {0, 1302, nullptr}, {0, 1319, nullptr}, {0, 1320, nullptr}, {0, 1318, nullptr},
         {0, 440, nullptr}, {0, 1317, nullptr}, {0, 14, nullptr}, {0, 386, nullptr}, {0, 11, nullptr},
         {0, 345, nullptr})
PEL_ROWS(k5104, {0, 270, nullptr}, {0, 1289, nullptr}, {0, 271, nullptr}, {0, 293, nullptr}, {0, 390, nullptr},
         {0, 23, nullptr}, {0, 291, nullptr}, {5117, 0, k5117}, {5118, 0, k5118}, {5119, 0, k5119}, {5120, 0, k5120})
PEL_ROWS(k5132, {0, 301, nullptr})
PEL_ROWS(k5121, {0, 297, nullptr}, {0, 299, nullptr}, {0, 305, nullptr}, {0, 306, nullptr}, {0, 307, nullptr},
         {0, 308, nullptr}, {0, 300, nullptr}, {5132, 0, k5132}, {0, 1287, nullptr}, {0, 302, nullptr},
         {0, 303, nullptr}, {0, 1288, nullptr}, {0, 311, nullptr})
PEL_ROWS(k5122, {0, 1296, nullptr}, {0, 1297, nullptr}, {0, 1298, nullptr}, {0, 1299, nullptr}, {0, 1300, nullptr},
         {0, 1301, nullptr}, {0, 351, nullptr}, {0, 352, nullptr}, {0, 353, nullptr}, {0, 354, nullptr},
         {0, 355, nullptr}, {0, 356, nullptr}, {0, 358, nullptr}, {0, 359, nullptr}, {0, 360, nullptr},
         {0, 361, nullptr}, {0, 373, nullptr})
PEL_ROWS(k5105, {5121, 0, k5121}, {0, 1286, nullptr}, {0, 336, nullptr}, {0, 337, nullptr}, {0, 338, nullptr},
         {0, 339, nullptr}, {0, 340, nullptr}, {5122, 0, k5122})
PEL_ROWS(k5106, {0, 292, nullptr}, {0, 384, nullptr}, {0, 385, nullptr})
PEL_ROWS(k5107, {0, 1321, nullptr})
PEL_ROWS(kRoot, {5102, 0, k5102}, {5103, 0, k5103}, {5104, 0, k5104}, {5105, 0, k5105}, {5106, 0, k5106},
         {5107, 0, k5107})
#undef PEL_ROWS

std::u16string Res(INT id) {
  WCHAR t[256] = {};
  if (HMODULE r = uiMsg_GetResourceModule()) LoadStringW(r, static_cast<UINT>(id), t, 256);
  return t;
}

// An item as read from the settings. With type 6 the cell is a pointer to the text, so Text may be
// called as long as the settings it was read from exist.
struct Value {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  std::u16string Text() const {
    const WCHAR* t = nullptr;
    std::memcpy(&t, &cell, sizeof t);
    std::u16string s;
    // Ends at the terminator or at the item's size, whichever comes first: a size of 10 bytes
    // gives at most five characters.
    for (INT i = 0; t && i < size / 2 && t[i]; ++i) s.push_back(t[i]);
    return s;
  }
};

bool Read(void* settings, WORD id, Value* v) {
  return TzDM_GetItem(id, settings, nullptr, &v->type, &v->size, &v->cell) == DMITEM_OK;
}

// The item's data-file name; "!" in front hides it.
bool ItemName(CDDDFINFO* data, WORD id, std::u16string* name, BYTE* kind, WORD* choices) {
  const WCHAR* n = nullptr;
  DREC_ITEM* record = nullptr;
  if (!CdddFInf_FindRecord(data, id, kind, choices, &n, &record, nullptr)) return false;
  *name = n ? n : u"";
  // The name is copied out before the record is freed, as it came with that record. An empty name
  // still counts as visible.
  DFree_Item(record);
  return name->empty() || (*name)[0] != u'!';
}

// 1 when the value differs from the item's default, 0 when not, -1 without a default.
int Differs(CDDDFINFO* data, WORD id, const Value& v) {
  uint64_t cell = 0;
  WORD type = 0;
  if (!CdddFInf_GetItemDefault(data, id, &cell, &type, nullptr)) return -1;
  int r = 0;
  if (type == 6) {
    const WCHAR* d = nullptr;
    std::memcpy(&d, &cell, sizeof d);
    r = v.Text() != std::u16string(d ? d : u"") ? 1 : 0;
    // A default of type 6 is allocated for the caller and has to be freed, after the comparison
    // that reads it.
    CdddFInf_FreeDefaultValue(const_cast<WCHAR*>(d), type);
  } else {
    r = CdmDdm_CompareValues(type, &v.cell, &cell) != 0 ? 1 : 0;
  }
  return r;
}

// Drops what follows the last line feed: "a\nb\nc" gives "a\nb", and a text without a line feed
// stays whole.
std::u16string BeforeLastLineFeed(const std::u16string& s) {
  const size_t lf = s.rfind(u'\n');
  return lf == std::u16string::npos ? s : s.substr(0, lf);
}

HTREEITEM Insert(HWND dialog, int treeId, HTREEITEM parent, const std::u16string& text) {
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT;
  // The tree copies the text during the insertion, so the caller's string may be a temporary one.
  // The cast is needed because the field is not const; the text is only read here.
  ins.item.pszText = const_cast<WCHAR*>(text.c_str());
  return reinterpret_cast<HTREEITEM>(
      SendDlgItemMessageW(dialog, treeId, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
}

std::u16string Number(INT value, INT decimals, WORD type) {
  WCHAR* t = nullptr;
  std::u16string s;
  if (uiCom_FormatNumber(&t, decimals, 1, type, value) && t) s = t;
  psmem_memfree(t, __FILE__, __LINE__);
  return s;
}

// Adds the margins for each paper of item 8, with four sides under each paper line. When item 387
// cannot be read or is at its default there is nothing to show and the result is true.
bool MarginGroup(UIMSGINFO* info, HWND dialog, CDDDFINFO* data, void* settings, HTREEITEM parent, int treeId) {
  Value v;
  if (!Read(settings, 387, &v) || Differs(data, 387, v) != 1) return true;
  HTREEITEM heading = Insert(dialog, treeId, parent, Res(5133));
  SHEETDATA* sheet = uiLParam_GetPageData(dialog);
  WCHAR* base = nullptr;
  WORD count = 0;
  if (!sheet || !CdddFInf_FindRecord(data, 8, nullptr, &count, nullptr, nullptr, nullptr) ||
      DAccess_GetTableString(data->main, 31, 0, &base) != DF_OK || !base)
    return false;
  const INT orientation = CdmDdm_GetItemInt(settings, nullptr, 7);
  bool ok = true;
  for (WORD n = 1; ok && n <= count; ++n) {
    WCHAR* name = nullptr;
    void* value = nullptr;
    WORD type = 0;
    if (DAccess_GetChoiceValue(data->main, data->sub, 8, n, &name, &value, &type) != DF_OK) break;
    WORD paper = 0;
    // Only types 2 and 3 are copied, as two bytes; a choice of another type leaves the paper
    // number at 0.
    if (value && (type == 2 || type == 3)) std::memcpy(&paper, value, 2);
    HTREEITEM line = Insert(dialog, treeId, heading, BeforeLastLineFeed(name ? name : u""));
    psmem_memfree(name, __FILE__, __LINE__);
    psmem_memfree(value, __FILE__, __LINE__);
    LONG m[4] = {};
    if (PpMgnReg_PeekLoadMargins(sheet->printer, paper, m, base, orientation == 2 ? 2 : 1) != 1) {
      ok = false;
      break;
    }
    // Pairs the four margins with the items whose names label them. The loaded order differs from
    // the order shown: m[3], m[2], m[0], m[1].
    const std::pair<WORD, LONG> sides[4] = {{1825, m[3]}, {1826, m[2]}, {1827, m[0]}, {1828, m[1]}};
    for (const auto& [item, margin] : sides) {
      std::u16string label;
      BYTE kind = 0;
      WORD choices = 0;
      if (!ItemName(data, item, &label, &kind, &choices)) continue;
      // The margin is wrapped as a value of type 4 so that Differs can compare it with the side's
      // default and set the star. The cast through uint32_t keeps a negative margin from filling
      // the cell's upper half.
      Value mv;
      mv.type = 4;
      mv.cell = static_cast<uint32_t>(margin);
      Insert(dialog, treeId, line, std::u16string(Differs(data, item, mv) == 1 ? u"*" : u"") + label + u" : " +
                                       Number(margin, 1, 4));
    }
  }
  psmem_memfree(base, __FILE__, __LINE__);
  (void)info;
  return true;
}

}  // namespace

// Builds "label : value", with a star in front when the value is not the default. A result of 0
// means that the row is not shown: the item or its default is missing, its name is hidden, or its
// kind has no text form.
int uiDspUed_FormatItemLine(CDDDFINFO* data, const FAVTREEROW* row, void* settings, std::u16string* out) {
  if (!data || !row || !out) return 0;
  Value v;
  if (!Read(settings, row->itemId, &v)) return 0;
  const int differs = Differs(data, row->itemId, v);
  if (differs < 0) return 0;
  std::u16string name;
  BYTE kind = 0;
  WORD choices = 0;
  if (!ItemName(data, row->itemId, &name, &kind, &choices)) return 0;
  // A string id in the row replaces the item's data-file name, but the name is looked up in either
  // case, so a hidden item stays hidden.
  const std::u16string label = (row->stringId ? Res(row->stringId) : name) + u" : ";
  std::u16string value;
  // The hold key stays the user's secret, also in the summary.
  if (row->itemId == 476 || row->itemId == 483) {
    value = u"****";
  } else if (kind == 6 || v.type == 6) {
    value = v.Text();
  } else if (kind == 4) {
    value = Number(CdmDdm_ValueToInt(v.type, &v.cell), 0, v.type);
  } else if (kind == 1 || kind == 2 || kind == 3 || kind == 0) {
    // Choices count from 1, and the first whose value equals the item's gives the text. Without a
    // match the value stays empty and the line ends after the colon.
    for (WORD n = 1; n <= choices; ++n) {
      WCHAR* text = nullptr;
      void* cv = nullptr;
      WORD type = 0;
      if (DAccess_GetChoiceValue(data->main, data->sub, row->itemId, n, &text, &cv, &type) != DF_OK) break;
      uint64_t choice = 0;
      if (cv && type != 6) CdmDdm_LoadValue(type, &choice, cv);
      // Kind 3 takes the first choice without comparing; for the others both values are brought to
      // integers, so differing number types can still match.
      const bool match = kind == 3 ? n == 1
                                   : cv && type != 6 && v.type != 6 &&
                                         CdmDdm_ValueToInt(type, &choice) == CdmDdm_ValueToInt(v.type, &v.cell);
      if (match) value = BeforeLastLineFeed(text ? text : u"");
      psmem_memfree(text, __FILE__, __LINE__);
      psmem_memfree(cv, __FILE__, __LINE__);
      if (match) break;
    }
  } else {
    return 0;
  }
  *out = std::u16string(differs ? u"*" : u"") + label + value;
  return 1;
}

// Walks a table in order and calls itself for the sub-rows. An item that cannot be read ends its
// own table with 0, but a nested call's result is not looked at, so the outer rows go on.
int uiDspUed_AddTreeRows(UIMSGINFO* info, HWND dialog, CDDDFINFO* data, void* settings, const FAVTREEROW* rows,
                         HTREEITEM parent, int treeId) {
  SHEETDATA* sheet = uiLParam_GetPageData(dialog);
  for (const FAVTREEROW* row = rows; row && row->stringId != UI_NO_ID; ++row) {
    std::u16string text;
    if (row->itemId) {
      Value v;
      if (!Read(settings, row->itemId, &v)) return 0;
      const WORD id = row->itemId;
      // Some rows depend on another item: 263 is left out while 1281 is 0, and 303 while 1288 is
      // not 0.
      if (id == 263 && CdmDdm_GetItemInt(settings, nullptr, 1281) == 0) continue;
      if (id == 303 && CdmDdm_GetItemInt(settings, nullptr, 1288) != 0) continue;
      if (id == 289 || id == 290) {
        // Label and star come from these items, not from 289 or 290 themselves. For 289, flag 1303
        // at 0 gives string 79, else its text. For 290, a nonzero 1305 gives string 80; otherwise
        // 1304 chooses between its text and string 79.
        const WORD flagItem = id == 289 ? 1303 : 1305, nameItem = id == 289 ? 1303 : 1304;
        Value flag;
        std::u16string label;
        BYTE kind = 0;
        WORD choices = 0;
        if (!Read(settings, flagItem, &flag) || !ItemName(data, nameItem, &label, &kind, &choices)) continue;
        std::u16string value;
        if (id == 289) value = CdmDdm_ValueToInt(flag.type, &flag.cell) == 0 ? Res(79) : v.Text();
        else if (CdmDdm_ValueToInt(flag.type, &flag.cell) != 0) value = Res(80);
        else value = CdmDdm_GetItemInt(settings, nullptr, 1304) != 0 ? v.Text() : Res(79);
        text = std::u16string(Differs(data, flagItem, flag) == 1 ? u"*" : u"") + label + u" : " + value;
      } else if (id == 301) {
        uint64_t cell = 0;
        WORD type = 0;
        DWORD fallback = 0;
        if (CdddFInf_GetItemDefault(data, 301, &cell, &type, nullptr)) std::memcpy(&fallback, &cell, 4);
        const DWORD colour = static_cast<DWORD>(v.cell);
        const char16_t* letters[3] = {u"R", u"G", u"B"};
        for (int k = 0; k < 3; ++k) {
          // Takes one byte per colour from the low end, red first: 0x000080FF gives R 255, G 128
          // and B 0. Each part has its own star, so a change of green alone marks one line.
          const DWORD mine = colour >> (8 * k) & 0xFF, theirs = fallback >> (8 * k) & 0xFF;
          Insert(dialog, treeId, parent,
                 std::u16string(mine != theirs ? u"*" : u"") + letters[k] + u" : " + Number(static_cast<INT>(mine), 0, 4));
        }
        continue;
      } else if (id == 305 || id == 358) {
        // Both face-name items share the label of string 5131 and are shown without a star.
        text = Res(5131) + u" : " + v.Text();
      } else if (!uiDspUed_FormatItemLine(data, row, settings, &text)) {
        continue;
      }
    } else if (row->stringId == 5107) {
      if (!sheet || !sheet->jobMonitor) continue;
      text = Res(5107);
    } else if (row->stringId == 5121) {
      Value stamp;
      // Without a text in item 299 the whole group is left out, since the jump also passes over
      // its sub-rows.
      if (!Read(settings, 299, &stamp) || stamp.Text().empty()) continue;
      text = Res(5121);
    } else if (row->stringId == 5133) {
      // MarginGroup inserts its own heading and lines, so no line is added for this row here.
      MarginGroup(info, dialog, data, settings, parent, treeId);
      continue;
    } else {
      text = Res(row->stringId);
    }
    HTREEITEM line = Insert(dialog, treeId, parent, text);
    if (row->subRows && line) uiDspUed_AddTreeRows(info, dialog, data, settings, row->subRows, line, treeId);
  }
  return 1;
}

int uiDspUed_ShowSettings(UIMSGINFO* info, HWND dialog, CDDDFINFO* data, const void* settings, WORD number,
                          int treeId) {
  FAVWORKAREA* area = uiDspUed_GetWorkArea(dialog);
  // The settings are loaded before the tree is emptied, so a favourite that cannot be read leaves
  // the tree as it was. The rows are then drawn from the area's buffer, which also stays ready for
  // an export.
  if (!area || !data || !uiDspUed_LoadSettings(info, settings, number)) return 0;
  SendDlgItemMessageW(dialog, treeId, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  return uiDspUed_AddTreeRows(info, dialog, data, area->settings, kRoot, TVI_ROOT, treeId);
}
