/*
 * Runs a dialog that shows the data file's papers in a list, each with an on or off text, and lets
 * the user switch them. The states live in a table that uiDspFtS_OnInitDialog copies from a
 * constant one, fills from the settings and attaches to the dialog window, where the other
 * functions look it up. The list, the state combo and the defaults button change just that table
 * and the controls. The settings are written when OK calls uiDspFtS_SaveTable, and
 * uiDspFtS_OnDestroy releases the table.
 */
#include "uiDspFtS.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "CdddFInf.h"
#include "CdmDdmFinish.h"
#include "TzDmItem.h"
#include "TzLibSvc.h"
#include "psmem.h"
#include "uiDataAc.h"
#include "uiKpData.h"
#include "uiLParam.h"
#include "PrpSheet.h"
#include "platform/winuser.h"

namespace {

constexpr INT kList = 1223, kCombo = 1268, kDefaults = 1309;
constexpr WORD kPaperList = 36891;
constexpr UINT kOnText = 5137, kOffText = 5138, kSizeText = 703;
// The dialog's table is kept data of the list.
constexpr INT kTableKey = kList;

// Each row is a paper id, the settings item that holds its state, and the state. The zeros here
// are placeholders until uiDspFtS_OnInitDialog reads the items into its copy. The closing row with
// paper id 0 ends every walk over the table, so it must stay last and no real row may use id 0.
constexpr PAPERSTATEROW kRows[UI_PAPER_STATE_ROWS + 1] = {
    {257, 5494, 0}, {270, 5495, 0}, {66, 5496, 0},   {8, 5497, 0},    {259, 5499, 0},  {260, 5500, 0},
    {261, 5501, 0}, {12, 5502, 0},  {317, 5503, 0},  {318, 5504, 0},  {319, 5505, 0},  {42, 5506, 0},
    {421, 4611, 0}, {295, 5507, 0}, {339, 5568, 0},  {296, 5508, 0},  {423, 4613, 0},  {297, 5509, 0},
    {298, 5510, 0}, {424, 4614, 0}, {299, 5511, 0},  {258, 5512, 0},  {425, 4630, 0},  {268, 5513, 0},
    {426, 4632, 0}, {315, 5514, 0}, {340, 5570, 0},  {269, 5515, 0},  {293, 5516, 0},  {271, 5517, 0},
    {272, 5518, 0}, {294, 5519, 0}, {26, 5520, 0},   {25, 5521, 0},   {24, 5522, 0},   {3, 5523, 0},
    {1, 5524, 0},   {274, 5525, 0}, {275, 5526, 0},  {276, 5527, 0},  {277, 5528, 0},  {278, 5529, 0},
    {279, 5530, 0}, {280, 5531, 0}, {281, 5532, 0},  {320, 5533, 0},  {321, 5534, 0},  {322, 5535, 0},
    {323, 5536, 0}, {282, 5537, 0}, {341, 5569, 0},  {283, 5538, 0},  {284, 5539, 0},  {285, 5540, 0},
    {286, 5541, 0}, {300, 5542, 0}, {301, 5543, 0},  {316, 5544, 0},  {342, 5571, 0},  {302, 5545, 0},
    {303, 5546, 0}, {304, 5547, 0}, {292, 5548, 0},  {311, 5549, 0},  {312, 5550, 0},  {313, 5551, 0},
    {314, 5552, 0}, {324, 5553, 0}, {325, 5554, 0},  {326, 5555, 0},  {327, 5556, 0},  {328, 5557, 0},
    {329, 5558, 0}, {330, 5559, 0}, {331, 5560, 0},  {332, 5561, 0},  {333, 5562, 0},  {334, 5563, 0},
    {335, 5564, 0}, {336, 5565, 0}, {337, 5566, 0},  {338, 5567, 0},  {343, 5572, 0},  {344, 5573, 0},
    {262, 4667, 0}, {263, 4668, 0}, {264, 4669, 0},  {265, 4670, 0},  {266, 4671, 0},  {287, 4672, 0},
    {288, 4673, 0}, {289, 4674, 0}, {290, 4675, 0},  {291, 4676, 0},  {0, 0, 0}};

// Gives an empty string when the module is null or the id has no text. The buffer holds 256
// characters and the terminator; LoadStringW cuts longer texts to fit.
std::u16string Text(HMODULE resources, UINT id) {
  WCHAR buffer[257] = {};
  return resources && LoadStringW(resources, id, buffer, 257) > 0 ? buffer : u"";
}

// TzDM_GetItem reports success with 0. On failure *out keeps its old value, so callers must test
// the result before using it.
bool ReadInt(void* settings, void* printerData, WORD item, INT* out) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(item, settings, printerData, &type, &size, &cell) != 0) return false;
  *out = CdmDdm_ItemValueToInt(type, &cell);
  return true;
}

// Returns the row itself so that the caller can write its state; uiDspFtS_FindPaperState is the
// read-only counterpart that copies the state out. A null table gives null.
PAPERSTATEROW* FindRow(PAPERSTATEROW* table, WORD paperId) {
  for (PAPERSTATEROW* row = table; row && row->paperId; ++row)
    if (row->paperId == paperId) return row;
  return nullptr;
}

// Element n of the data file's paper list: its paper id and its text.
bool ReadPaper(CDDDFINFO* data, WORD n, WORD* paperId, std::u16string* name) {
  // Once the record has been read it is released on both outcomes. The id and the name are copied
  // out before that, so nothing the caller receives depends on the record.
  DREC_CHOICEINFO* record = nullptr;
  WORD status = 0;
  if (!data || !CdddFInf_ReadRecord(data, kPaperList, n, &record, &status) || !record) return false;
  const void* value = nullptr;
  const WCHAR* text = nullptr;
  WORD type = 0;
  const DENT_BLOCK* block = nullptr;
  const bool ok = CdddFInf_GetRecordParts(record, &value, &text, &type, &block) && value;
  if (ok) {
    *paperId = static_cast<WORD>(CdmDdm_ItemValueToInt(type, value));
    *name = text ? text : u"";
  }
  void* free = record;
  CdddFInf_ReleaseRecord(&free);
  return ok;
}

// The row's name: a custom paper's own name and size, else the list's text.
std::u16string RowName(HMODULE resources, WORD paperId, const std::u16string& own, void* settings,
                       void* printerData) {
  // When a custom paper's name or size can't be formatted, the row falls back to the data file's
  // text instead of failing the fill.
  if (!tzLib_IsCustomPaperId(paperId)) return own;
  WCHAR custom[256] = {};
  return uiDspFtS_FormatCustomPaperName(resources, 3, paperId, settings, printerData, custom) ? custom : own;
}

HWND Combo(HWND dialog) { return GetDlgItem(dialog, kCombo); }

void ShowState(HWND dialog, INT state) {
  // Entry 0 is the on text and entry 1 the off text, the order in which uiDspFtS_FillStateCombo
  // adds them. Any state other than 1 shows as off. CB_SETCURSEL sends no CBN_SELCHANGE, so this
  // does not set off uiDspFtS_StateComboHandler.
  SendMessageW(Combo(dialog), CB_SETCURSEL, state == 1 ? 0 : 1, 0);
}

void* DataFileOf(HWND dialog) {
  SHEETDATA* sheet = uiLParam_GetPageData(dialog);
  return sheet ? sheet->dataFile : nullptr;
}

}  // namespace

const PAPERSTATEROW* uiDspFtS_DefaultTable() { return kRows; }

PAPERSTATEROW* uiDspFtS_GetTable(HWND dialog) {
  return static_cast<PAPERSTATEROW*>(uiKpData_FindNode(0, dialog, kTableKey, 0));
}

// A paper that is not in the table leaves *state untouched and returns 0. state may be null when
// just the presence matters.
int uiDspFtS_FindPaperState(const PAPERSTATEROW* table, WORD paperId, INT* state) {
  for (const PAPERSTATEROW* row = table; row && row->paperId; ++row)
    if (row->paperId == paperId) {
      if (state) *state = row->state;
      return 1;
    }
  return 0;
}

int uiDspFtS_FormatCustomPaperName(HMODULE resources, WORD, WORD value, void* settings, void* printerData,
                                   WCHAR* out) {
  // Ten custom papers have their width, height and name in three parallel runs of items: slot 3
  // reads 5410, 5420 and 5430. The name item must have type 6, because its cell is then used as a
  // pointer to the text.
  const WORD slot = tzLib_GetCustomPaperIndex(value);
  if (!out || slot > 9) return 0;
  INT width = 0, height = 0;
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (!ReadInt(settings, printerData, static_cast<WORD>(5407 + slot), &width) ||
      !ReadInt(settings, printerData, static_cast<WORD>(5417 + slot), &height) ||
      TzDM_GetItem(static_cast<WORD>(5427 + slot), settings, printerData, &type, &size, &cell) != 0 || type != 6)
    return 0;
  // The name's field may be full: read no further than its size.
  const auto* field = reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(cell));
  // size counts bytes and a WCHAR takes two, so a 64-byte field yields at most 32 characters even
  // without a terminator.
  std::u16string name;
  for (INT i = 0; field && i < size / 2 && field[i]; ++i) name.push_back(field[i]);
  if (name.empty()) return 0;
  const std::u16string format = Text(resources, kSizeText);
  if (format.empty()) return 0;
  WCHAR w[16] = {}, h[16] = {}, sized[1025] = {};  // room for all wsprintfW writes
  // Integer division drops the last digit: a stored width of 2100 prints as 210, and so does 2109.
  wsprintfW(w, u"%u", static_cast<unsigned>(width) / 10);
  wsprintfW(h, u"%u", static_cast<unsigned>(height) / 10);
  wsprintfW(sized, format.c_str(), w, h);
  // The size text brings its own leading blank.
  const WCHAR* shown = sized;
  while (*shown == u' ') ++shown;
  std::u16string whole = name + u" " + shown;
  // out must have room for 256 characters: at most 255 are kept and the copy adds the terminator.
  // RowName passes a buffer of exactly that size.
  if (whole.size() > 255) whole.resize(255);
  std::memcpy(out, whole.c_str(), (whole.size() + 1) * sizeof(WCHAR));
  return 1;
}

int uiDspFtS_FillPaperList(HWND dialog, HMODULE resources, void* dataFile, void* settings, void* printerData) {
  HWND list = GetDlgItem(dialog, kList);
  PAPERSTATEROW* table = uiDspFtS_GetTable(dialog);
  auto* data = static_cast<CDDDFINFO*>(dataFile);
  if (!list || !table || !data) return 0;
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  // Each row's text is the name, a tab and the state; this one tab stop, in dialog units, lines
  // the states up in a column.
  INT stop = 115;
  SendMessageW(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  const std::u16string on = Text(resources, kOnText), off = Text(resources, kOffText);
  WORD count = 0, status = 0;
  DREC_ITEM* record = nullptr;
  // The lookup is made for the number of papers alone, so its record is freed at once and each
  // paper is read by its element number below.
  if (!CdddFInf_FindRecord(data, kPaperList, nullptr, &count, nullptr, &record, &status)) return 0;
  CdddFInf_FreeRecord(record);
  for (WORD n = 1; n <= count; ++n) {
    WORD paperId = 0;
    std::u16string own;
    INT state = 0;
    // A paper of the list that the table does not know fails the fill.
    if (!ReadPaper(data, n, &paperId, &own) || !uiDspFtS_FindPaperState(table, paperId, &state)) return 0;
    const std::u16string row = RowName(resources, paperId, own, settings, printerData) + u"\t" + (state == 1 ? on : off);
    // Elements count from 1 and list rows from 0, so element 1 becomes row 0. LB_INSERTSTRING does
    // not sort, which keeps the data file's order. A negative result means the list refused the
    // row.
    const LRESULT at = SendMessageW(list, LB_INSERTSTRING, n - 1, reinterpret_cast<LPARAM>(row.c_str()));
    if (at < 0) return 0;
    // The paper id travels with the row as item data. The handlers find the table entry through
    // it, since the table's order is not the list's.
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), paperId);
  }
  return 1;
}

// The item data of each entry is the state it stands for, 1 or 0, and uiDspFtS_StateComboHandler
// takes the new state from there.
void uiDspFtS_FillStateCombo(HWND dialog, HMODULE resources) {
  HWND combo = Combo(dialog);
  if (!combo) return;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const std::u16string on = Text(resources, kOnText), off = Text(resources, kOffText);
  const LRESULT first = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(on.c_str()));
  SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(first), 1);
  const LRESULT second = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(off.c_str()));
  SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(second), 0);
}

// Rewrites one list row for a new state and records that state in the table. The row is deleted
// and inserted again, as a list box has no message to change a row's text. That drops the
// selection and the item data: the id is set again here, while selecting the row again is left to
// the caller.
int uiDspFtS_UpdateRow(HWND dialog, HMODULE resources, void* dataFile, UIMSGINFO* info, INT row, INT state) {
  HWND list = GetDlgItem(dialog, kList);
  PAPERSTATEROW* table = uiDspFtS_GetTable(dialog);
  if (!list || !table || row < 0) return 0;
  const WORD paperId = static_cast<WORD>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
  PAPERSTATEROW* entry = FindRow(table, paperId);
  if (!entry) return 0;
  // The list's own text of the paper, from the data file.
  auto* data = static_cast<CDDDFINFO*>(dataFile);
  std::u16string own;
  WORD count = 0, status = 0;
  DREC_ITEM* record = nullptr;
  if (data && CdddFInf_FindRecord(data, kPaperList, nullptr, &count, nullptr, &record, &status)) {
    CdddFInf_FreeRecord(record);
    // Searches by paper id for the name. If no element matches, the name stays empty and the row
    // shows just its state, except for a custom paper that can be formatted.
    for (WORD n = 1; n <= count; ++n) {
      WORD id = 0;
      std::u16string text;
      if (ReadPaper(data, n, &id, &text) && id == paperId) {
        own = text;
        break;
      }
    }
  }
  void* settings = info ? info->settings : nullptr;
  void* printerData = info ? info->printerData : nullptr;
  // Without a message info, or with one that has no settings, the settings come from the dialog's
  // own page.
  if (!settings) uiLParam_GetSettings(dialog, &settings, &printerData);
  const std::u16string text =
      RowName(resources, paperId, own, settings, printerData) + u"\t" + Text(resources, state == 1 ? kOnText : kOffText);
  SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
  const LRESULT at = SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.c_str()));
  if (at < 0) return 0;
  SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), paperId);
  // The table takes the state only after the row is back in the list.
  entry->state = state;
  return 1;
}

// Builds the state table, attaches it to the dialog, fills the controls and then hands over to the
// common init handler. Messages other than WM_INITDIALOG return 1 untouched.
LRESULT uiDspFtS_OnInitDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d) {
  if (message != WM_INITDIALOG) return 1;
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  void* settings = nullptr;
  void* printerData = nullptr;
  if (!uiLParam_GetSettings(dialog, &settings, &printerData)) return 0;
  // The dialog's own copy of the table: another printer's dialog in this
  // process keeps its states apart.
  auto* table = static_cast<PAPERSTATEROW*>(psmem_memalloc(sizeof kRows, __FILE__, __LINE__));
  if (!table) return 0;
  std::memcpy(table, kRows, sizeof kRows);
  // All states must be readable: one failing item frees the copy and ends the init before anything
  // is attached to the dialog.
  for (PAPERSTATEROW* row = table; row->paperId; ++row)
    if (!ReadInt(settings, printerData, row->itemId, &row->state)) {
      psmem_memfree(table, __FILE__, __LINE__);
      return 0;
    }
  // From here on the table belongs to the dialog and uiDspFtS_OnDestroy frees it, which is why the
  // later failure return does not. It must be attached before the fill, because
  // uiDspFtS_FillPaperList fetches it through uiDspFtS_GetTable.
  if (uiKpData_AddEntry(0, dialog, kTableKey, 0, table) != 0) {
    psmem_memfree(table, __FILE__, __LINE__);
    return 0;
  }
  HMODULE resources = uiMsg_GetResourceModule();
  if (!uiDspFtS_FillPaperList(dialog, resources, DataFileOf(dialog), settings, printerData)) return 0;
  HWND list = GetDlgItem(dialog, kList);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the combo has to be set to the first paper's state by
  // hand below.
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  uiDspFtS_FillStateCombo(dialog, resources);
  INT state = 0;
  const WORD first = static_cast<WORD>(SendMessageW(list, LB_GETITEMDATA, 0, 0));
  if (uiDspFtS_FindPaperState(table, first, &state)) ShowState(dialog, state);
  return uiMsg_OnInitDialog(dialog, message, wParam, lParam, tab, d);
}

LRESULT uiDspFtS_OnCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d) {
  if (message != WM_COMMAND) return 1;
  return uiMsg_RouteControlMessage(dialog, message, wParam, lParam, tab, d);
}

LRESULT uiDspFtS_OnDestroy(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d) {
  if (message == WM_DESTROY) {
    if (void* table = uiDspFtS_GetTable(dialog)) {
      // The entry goes before the memory, so that no lookup can return a freed table.
      uiKpData_RemoveEntry(0, dialog, kTableKey, 0);
      psmem_memfree(table, __FILE__, __LINE__);
    }
  }
  return uiMsg_PaintDestroyHandler(dialog, message, wParam, lParam, tab, d);
}

// A new selection just brings the combo in line with the paper. A double click flips the state, 1
// to 0 and anything else to 1, then updates combo, row and table.
LRESULT uiDspFtS_PaperListHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM, const CONTROLDEF*,
                                  const void*) {
  HWND dialog = uiMsgInf_GetWindow(info);
  if (!dialog || message != WM_COMMAND) return 0;
  HWND list = GetDlgItem(dialog, kList);
  const INT row = static_cast<INT>(SendMessageW(list, LB_GETCURSEL, 0, 0));
  if (row < 0) return 0;
  const WORD paperId = static_cast<WORD>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
  INT state = 0;
  if (!uiDspFtS_FindPaperState(uiDspFtS_GetTable(dialog), paperId, &state)) return 0;
  if (HIWORD(wParam) == LBN_SELCHANGE) {
    ShowState(dialog, state);
  } else if (HIWORD(wParam) == LBN_DBLCLK) {
    state = state == 1 ? 0 : 1;
    ShowState(dialog, state);
    uiDspFtS_UpdateRow(dialog, uiMsg_GetResourceModule(), uiMsgInf_GetDataFile(info), info, row, state);
    // uiDspFtS_UpdateRow replaced the row, which cleared the selection; without this the combo
    // would have no row to act on.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  }
  return 0;
}

LRESULT uiDspFtS_StateComboHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM, const CONTROLDEF*,
                                   const void*) {
  HWND dialog = uiMsgInf_GetWindow(info);
  if (!dialog || message != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE) return 0;
  HWND combo = Combo(dialog), list = GetDlgItem(dialog, kList);
  const LRESULT entry = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  const INT row = static_cast<INT>(SendMessageW(list, LB_GETCURSEL, 0, 0));
  // CB_GETCURSEL and LB_GETCURSEL give a negative value when nothing is selected; a state without
  // a paper, or the reverse, changes nothing.
  if (entry < 0 || row < 0) return 0;
  const INT state = static_cast<INT>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(entry), 0));
  uiDspFtS_UpdateRow(dialog, uiMsg_GetResourceModule(), uiMsgInf_GetDataFile(info), info, row, state);
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  return 0;
}

// Loads the data file's default for each table row and redraws the list from it. The settings keep
// their values until uiDspFtS_SaveTable runs.
LRESULT uiDspFtS_DefaultsButtonHandler(UIMSGINFO* info, UINT message, WPARAM, LPARAM, const CONTROLDEF*,
                                       const void*) {
  HWND dialog = uiMsgInf_GetWindow(info);
  if (!dialog || message != WM_COMMAND) return 0;
  PAPERSTATEROW* table = uiDspFtS_GetTable(dialog);
  auto* data = static_cast<CDDDFINFO*>(uiMsgInf_GetDataFile(info));
  if (!table || !data) return 0;
  SetFocus(GetDlgItem(dialog, kDefaults));
  for (PAPERSTATEROW* row = table; row->paperId; ++row) {
    uint64_t cell = 0;
    WORD type = 0, status = 0;
    if (!CdddFInf_GetItemDefault(data, row->itemId, &cell, &type, &status)) return 0;
    row->state = CdmDdm_ItemValueToInt(type, &cell);
  }
  HWND list = GetDlgItem(dialog, kList);
  HMODULE resources = uiMsg_GetResourceModule();
  const INT rows = static_cast<INT>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  // Each row is put back at its own index, so the count and the order hold while the loop runs.
  // The state passed is the one already in the table; the call serves to renew the text.
  for (INT i = 0; i < rows; ++i) {
    INT state = 0;
    const WORD paperId = static_cast<WORD>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    if (uiDspFtS_FindPaperState(table, paperId, &state)) uiDspFtS_UpdateRow(dialog, resources, data, info, i, state);
  }
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  INT state = 0;
  if (rows > 0 && uiDspFtS_FindPaperState(table, static_cast<WORD>(SendMessageW(list, LB_GETITEMDATA, 0, 0)), &state))
    ShowState(dialog, state);
  return 0;
}

// Writes the table to the settings and returns 1 when every item is read and each needed write
// succeeds. The type and size found by reading an item are used again for writing it.
int uiDspFtS_SaveTable(UIMSGINFO* info) {
  HWND dialog = uiMsgInf_GetWindow(info);
  PAPERSTATEROW* table = dialog ? uiDspFtS_GetTable(dialog) : nullptr;
  if (!table || !info->settings || !info->printerData) return 0;
  for (PAPERSTATEROW* row = table; row->paperId; ++row) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    if (TzDM_GetItem(row->itemId, info->settings, info->printerData, &type, &size, &cell) != 0) return 0;
    // Items that already hold the state are skipped, so opening the dialog and pressing OK without
    // a change writes nothing.
    if (CdmDdm_ItemValueToInt(type, &cell) == row->state) continue;
    uint64_t value = 0;
    // The state is an INT in the table, so it is converted to the item's own type before it is
    // stored.
    if (!CdmDdm_LoadValue(type, &value, &row->state) ||
        TzDM_SetItem(row->itemId, info->settings, info->printerData, type, size, &value) != 0)
      return 0;
  }
  return 1;
}

LRESULT uiDspFtS_OkButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                 const CONTROLDEF* control, const void* extra) {
  // The save comes first: if it fails, the click ends here and the control's common handler is not
  // called. Other messages go straight to that handler.
  if (message == WM_COMMAND && !uiDspFtS_SaveTable(info)) return 0;
  UICONTROLPROC family = uiMsgInf_GetHandler(info);
  return family ? family(info, message, wParam, lParam, control, extra) : 0;
}
