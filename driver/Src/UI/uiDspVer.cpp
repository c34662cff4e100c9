#include "uiDspVer.h"

#include <cstdint>
#include <string>

#include "CdddFInf.h"
#include "CdmDdmDefaults.h"
#include "CdmDdmFinish.h"
#include "DAccess.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "W2KDPrp.h"
#include "psmem.h"
#include "uiDataAc.h"
#include "platform/winuser.h"

#ifndef PEL_UI_VERSION_MAJOR
#define PEL_UI_VERSION_MAJOR 1
#define PEL_UI_VERSION_MINOR 0
#define PEL_UI_VERSION_REVISION 0
#define PEL_UI_VERSION_BUILD 0
#endif

namespace {

constexpr const char16_t* kMaker = u"Corvane";
constexpr INT kPicture = 1217, kLines = 5149, kModel = 5600, kVersion = 5150, kText33 = 1792, kBottom = 5151,
              kDocument = 1353, kOk = 1092;

// Made on first use, kept until an About dialog goes.
HFONT g_fonts[4] = {};

bool IsActive(UINT message, LPARAM lParam) {
  return message == WM_NOTIFY && lParam &&
         reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE);
}

std::u16string Resource(UINT id, int limit = 256) {
  WCHAR buffer[257] = {};
  HMODULE resources = uiMsg_GetResourceModule();
  return resources && LoadStringW(resources, id, buffer, limit + 1) > 0 ? buffer : u"";
}

CDDDFINFO* DataFile(HWND window) {
  SHEETDATA* sheet = window ? uiLParam_GetPageData(window) : nullptr;
  return sheet ? sheet->dataFile : nullptr;
}

// Element 0 of a string table of the data file (tracked); null when missing.
WCHAR* TableText(CDDDFINFO* data, DWORD table) {
  WCHAR* text = nullptr;
  if (!data || DAccess_GetTableString(data->main, table, 0, &text) != DF_OK) return nullptr;
  return text;
}

WCHAR* Copy(const std::u16string& s) {
  auto* out = static_cast<WCHAR*>(psmem_memalloc((s.size() + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (out) std::char_traits<char16_t>::copy(out, s.c_str(), s.size() + 1);
  return out;
}

void Free(WCHAR* text) {
  if (text) psmem_memfree(text, __FILE__, __LINE__);
}

std::u16string ShortVersion() {
  WCHAR text[64] = {};
  wsprintfW(text, u"%d.%d.%d", PEL_UI_VERSION_MAJOR, PEL_UI_VERSION_MINOR, PEL_UI_VERSION_REVISION);
  return text;
}

void SetText(UIMSGINFO* info, const CONTROLDEF* control, const WCHAR* text) {
  HWND page = uiMsgInf_GetWindow(info);
  if (page && control) SetDlgItemTextW(page, control->controlId, text ? text : u"");
}

RECT ClientRectOf(HWND dialog, INT id) {
  RECT r{};
  HWND w = GetDlgItem(dialog, id);
  if (!w || !GetWindowRect(w, &r)) return r;
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(dialog, &corners[0]);
  ScreenToClient(dialog, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void MoveTo(HWND dialog, INT id, LONG x, LONG y) {
  if (HWND w = GetDlgItem(dialog, id)) SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void MoveBy(HWND dialog, INT id, LONG dx, LONG dy) {
  const RECT r = ClientRectOf(dialog, id);
  MoveTo(dialog, id, r.left + dx, r.top + dy);
}

void MakeFonts() {
  for (int i = 0; i < 4; ++i)
    if (!g_fonts[i]) {
      const LOGFONTW font = uiDspVer_AboutFontTemplate(i);
      g_fonts[i] = CreateFontIndirectW(&font);
    }
}

}  // namespace

LOGFONTW uiDspVer_AboutFontTemplate(int n) {
  static constexpr int kPoints[4] = {18, 14, 14, 9};
  static constexpr UINT kFace[4] = {5152, 5601, 5154, 5438}, kSize[4] = {5153, 5602, 5155, 5439};
  LOGFONTW font{};
  if (n < 0 || n > 3) return font;
  font.lfWeight = n == 0 ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = 0;
  std::u16string face = Resource(kFace[n], 31);
  if (face.empty()) face = u"Arial";
  std::char_traits<char16_t>::copy(font.lfFaceName, face.c_str(), face.size() + 1);
  int points = kPoints[n];
  const std::u16string size = Resource(kSize[n], 15);
  if (!size.empty()) {
    int parsed = 0;
    bool digits = true;
    for (char16_t c : size) {
      if (c < u'0' || c > u'9' || parsed > 1000) {
        digits = false;
        break;
      }
      parsed = parsed * 10 + (c - u'0');
    }
    if (digits && parsed > 0) points = parsed;
  }
  // Always for 96 dots per inch.
  font.lfHeight = -MulDiv(points, 96, 72);
  return font;
}

HFONT uiDspVer_GetAboutFont(int n) { return n >= 0 && n < 4 ? g_fonts[n] : nullptr; }

const WCHAR* uiDspVer_Text29Shown(const WCHAR* text29) {
  if (!text29) return nullptr;
  return std::char_traits<char16_t>::length(text29) > 3 ? text29 + 3 : text29;
}

int uiDspVer_BuildTexts(HWND dialog, void* dataFile, WCHAR** modelName, WCHAR** versionLine, WCHAR** text33) {
  auto* data = static_cast<CDDDFINFO*>(dataFile);
  if (!data || !modelName || !versionLine || !text33) return 0;
  *modelName = *versionLine = *text33 = nullptr;
  WCHAR* model = TableText(data, 32);
  WCHAR* third = TableText(data, 33);
  const std::u16string format = Resource(5156);
  SHEETDATA* sheet = dialog ? uiLParam_GetPageData(dialog) : nullptr;
  const int kind = sheet ? W2KDPrp_GetSheetKind(dialog, sheet->printerName, sheet->kind) : 0;
  WCHAR line[1025] = {};  // room for all wsprintfW writes
  if (!format.empty())
    wsprintfW(line, format.c_str(), PEL_UI_VERSION_MAJOR, PEL_UI_VERSION_MINOR, PEL_UI_VERSION_REVISION,
              PEL_UI_VERSION_BUILD, Resource(5449).c_str(), kind);
  std::u16string version(line);
  const std::u16string tail = Resource(5218, 127);
  if (!tail.empty()) version += u" " + tail;
  if (!model || !third || format.empty()) {
    Free(model);
    Free(third);
    return 0;
  }
  WCHAR* made = Copy(version);
  if (!made) {
    Free(model);
    Free(third);
    return 0;
  }
  *modelName = model;
  *versionLine = made;
  *text33 = third;
  return 1;
}

LRESULT uiDspVer_OnModelText(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF* control,
                             const void*) {
  if (!IsActive(message, lParam)) return 0;
  WCHAR* text = TableText(static_cast<CDDDFINFO*>(uiMsgInf_GetDataFile(info)), 32);
  SetText(info, control, text);
  Free(text);
  return 0;
}

LRESULT uiDspVer_OnText33(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF* control,
                          const void*) {
  if (!IsActive(message, lParam)) return 0;
  WCHAR* text = TableText(static_cast<CDDDFINFO*>(uiMsgInf_GetDataFile(info)), 33);
  SetText(info, control, text);
  Free(text);
  return 0;
}

LRESULT uiDspVer_OnVersionText(UIMSGINFO* info, UINT message, WPARAM, LPARAM lParam, const CONTROLDEF* control,
                               const void*) {
  if (IsActive(message, lParam)) SetText(info, control, ShortVersion().c_str());
  return 0;
}

LRESULT uiDspVer_OnInitAbout(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT tab, UIDISPATCH* d) {
  const LRESULT r = uiMsg_OnInitDialog(dialog, message, wParam, lParam, tab, d);
  CDDDFINFO* data = DataFile(dialog);
  if (!data) return r;
  LONG width = 0, height = 0;
  if (DREC_BITMAP* picture = DAccess_LoadModelBitmap(data->main, data->sub, &width, &height)) {
    void* record = picture;
    DAccess_FreeRecord(&record, 12);
    const RECT frame = ClientRectOf(dialog, kPicture), bottom = ClientRectOf(dialog, kBottom);
    RECT client{};
    GetClientRect(dialog, &client);
    const LONG cw = frame.right - frame.left, ch = frame.bottom - frame.top;
    if (width > 0 && height > 0 && cw > 0 && ch > 0) {
      const double sx = static_cast<double>(width) / cw, sy = static_cast<double>(height) / ch;
      const double scale = sx < sy ? sx : sy;
      // A picture smaller than the template leaves its size: shrunk, the
      // dialog would move its buttons out of sight.
      const LONG dx = width > client.right - client.left ? width - (client.right - client.left) : 0;
      const LONG dy = height > bottom.bottom ? height - bottom.bottom : 0;
      RECT outer{};
      GetWindowRect(dialog, &outer);
      SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left + dx, outer.bottom - outer.top + dy,
                   SWP_NOMOVE | SWP_NOZORDER);
      if (HWND w = GetDlgItem(dialog, kPicture)) SetWindowPos(w, nullptr, 0, 0, cw + dx, ch + dy, SWP_NOMOVE | SWP_NOZORDER);
      for (INT id : {kModel, kVersion, kText33}) {
        const RECT at = ClientRectOf(dialog, id);
        MoveTo(dialog, id, static_cast<LONG>(at.left * scale), static_cast<LONG>(at.top * scale));
      }
      for (INT id : {kBottom, kDocument, kOk}) MoveBy(dialog, id, dx, dy);
      if (HWND w = GetDlgItem(dialog, kBottom)) ShowWindow(w, SW_HIDE);
      InvalidateRect(dialog, nullptr, TRUE);
    }
  }
  WCHAR *model = nullptr, *version = nullptr, *third = nullptr;
  WCHAR* text29 = TableText(data, 29);
  if (text29 && uiDspVer_BuildTexts(dialog, data, &model, &version, &third)) {
    const std::u16string lines = std::u16string(kMaker) + u"\n" + text29 + u"\n" + model + u"\n" + version + u"\n" + third;
    SetDlgItemTextW(dialog, kLines, lines.c_str());
  }
  Free(text29);
  Free(model);
  Free(version);
  Free(third);
  return r;
}

LRESULT uiDspVer_OnDestroyAbout(HWND, UINT message, WPARAM, LPARAM, INT, UIDISPATCH*) {
  if (message != WM_DESTROY) return 1;
  for (HFONT& font : g_fonts) {
    if (font) DeleteObject(font);
    font = nullptr;
  }
  return 1;
}

int uiDspVer_DrawAboutTexts(UIMSGINFO*, HWND dialog, PAGERECORD*) {
  CDDDFINFO* data = DataFile(dialog);
  if (!dialog || !data) return 0;
  MakeFonts();
  WCHAR *model = nullptr, *version = nullptr, *third = nullptr;
  const int made = uiDspVer_BuildTexts(dialog, data, &model, &version, &third);
  WCHAR* text29 = TableText(data, 29);
  RECT client{};
  GetClientRect(dialog, &client);
  const struct {
    INT id;
    const WCHAR* text;
  } rows[4] = {{kLines, uiDspVer_Text29Shown(text29)}, {kModel, model}, {kVersion, version}, {kText33, third}};
  for (int i = 0; i < 4; ++i) {
    HWND w = GetDlgItem(dialog, rows[i].id);
    if (!w || !rows[i].text) continue;
    HDC dc = GetDC(w);
    if (!dc) continue;
    const RECT at = ClientRectOf(dialog, rows[i].id);
    // The text may run to the dialog's right and bottom edges.
    RECT area{0, 0, client.right - at.left, client.bottom - at.top};
    HGDIOBJ old = SelectObject(dc, g_fonts[i]);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextW(dc, rows[i].text, -1, &area, DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
  }
  (void)made;
  Free(text29);
  Free(model);
  Free(version);
  Free(third);
  return 1;
}

int uiDspVer_ResetUserDetailsDefaults(USERDETAILSRECORD* record) {
  if (!record) return 0;
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(record->kind ? 4658 : 4659, record->settings, record->printerData, &type, &size, &cell) != 0)
    return 0;
  if (CdmDdm_ItemValueToInt(type, &cell) != 0) return 1;
  auto* data = static_cast<CDDDFINFO*>(record->dataFile);
  for (WORD item : {4664, 4665, 4666})
    if (!data || !CdmDdm_ResetItemToDefault(data, record->settings, item, record->printerData)) break;
  return 1;
}
