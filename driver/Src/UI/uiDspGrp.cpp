/*
 * Wraps the shared control family with extra steps for a defaults button, the label of one item
 * and controls that edit one of several value sets. The label and set handlers prepare their
 * control on activation and then call the family. The defaults button works the other way round:
 * the family runs first, and for one output kind the resolution is then reset, the tab refreshed
 * and the user told. Items are read through the settings and printer data that the message info
 * carries.
 */
#include "uiDspGrp.h"

#include <cstdint>

#include "CdddFInf.h"
#include "CdmDdmDefaults.h"
#include "CdmDdmFinish.h"
#include "CnsMkMsg.h"
#include "CnstUtil.h"
#include "PrpSheet.h"
#include "TzDmItem.h"
#include "psmem.h"
#include "uiCtLib.h"
#include "uiDoc.h"
#include "uiDocMng.h"
#include "uiLParam.h"
#include "uiMsg.h"
#include "platform/winmsgbox.h"
#include "platform/winuser.h"

namespace {

constexpr WORD kSetIndex = 272, kSetFlag = 1314, kOutputKind = 271, kResolution = 14, kDensity = 355;
constexpr INT kFollowsResolution = 1032;

// TzDM_GetItem answers 0 for success. On failure out is left untouched, so a caller's start value
// stands.
bool ReadInt(UIMSGINFO* info, WORD item, INT* out) {
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (TzDM_GetItem(item, info->settings, info->printerData, &type, &size, &cell) != 0) return false;
  *out = CdmDdm_ItemValueToInt(type, &cell);
  return true;
}

}  // namespace

WCHAR* uiDspGrp_BuildResetMessage(UIMSGINFO* info, WORD itemId) {
  HMODULE resources = uiMsg_GetResourceModule();
  SHEETDATA* sheet = uiLParam_GetPageData(uiMsgInf_GetWindow(info));
  const CNSTCONTEXT context{sheet ? sheet->printer : nullptr, static_cast<CDDDFINFO*>(info->dataFile), info->settings,
                            info->printerData};
  WORD type = 0;
  INT size = 0;
  uint64_t cell = 0;
  if (!resources || TzDM_GetItem(itemId, info->settings, info->printerData, &type, &size, &cell) != 0) return nullptr;
  WCHAR name[CNSMSG_NAME_CHARS] = {}, value[CNSMSG_NAME_CHARS] = {};
  // The same call makes both texts: without a cell it gives the item's name, with the cell the
  // text of its value. If either fails, null is answered and no message is built.
  if (!CnsMkMsg_ItemValueText(0, resources, &context, name, itemId, nullptr) ||
      !CnsMkMsg_ItemValueText(0, resources, &context, value, itemId, &cell))
    return nullptr;
  WCHAR* out = nullptr;
  CnsMkMsg_FormatResource(resources, &out, 0, 707, {name, value});
  return out;
}

LRESULT uiDspGrp_DefaultsButtonHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                       const CONTROLDEF* control, const void* extra) {
  if (!info || message != WM_COMMAND) return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  INT kind = 0;
  // Read before the family call, so that the test below sees the output kind as it was when the
  // button was pressed.
  if (!ReadInt(info, kOutputKind, &kind)) return 1;
  const LRESULT r = uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
  if (kind != kFollowsResolution) return r;
  // This output kind keeps its own resolution, which the defaults leave alone.
  auto* data = static_cast<CDDDFINFO*>(info->dataFile);
  if (!data || !CdmDdm_ResetItemToDefault(data, info->settings, kResolution, info->printerData)) return r;
  // A list of one item, ended by 0: the refresh names the resolution alone.
  const WORD ids[2] = {kResolution, 0};
  uiDocMng_RefreshTab(info, ids);
  if (WCHAR* text = uiDspGrp_BuildResetMessage(info, kResolution)) {
    WCHAR caption[128] = {};
    LoadStringW(uiMsg_GetResourceModule(), 265, caption, 128);
    MessageBoxW(uiMsgInf_GetWindow(info), text, caption, MB_OK | MB_ICONINFORMATION);
    psmem_memfree(text, __FILE__, __LINE__);
  }
  return r;
}

int uiDspGrp_BuildItem355Label(UIMSGINFO*, HWND page, WCHAR* out, WORD itemId, INT labelTextId, INT secondId,
                               INT suffixId) {
  // Any item other than 355 answers 0 and leaves out as it was. A suffix that cannot be loaded
  // stays empty and the caption is still made.
  if (!page || !out || itemId != kDensity) return 0;
  WCHAR suffix[64] = {};
  if (HMODULE resources = uiMsg_GetResourceModule()) LoadStringW(resources, static_cast<UINT>(suffixId), suffix, 64);
  return uiDocMng_FormatItemCaption(page, out, itemId, labelTextId, secondId, suffix);
}

LRESULT uiDspGrp_Item355LabelHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const CONTROLDEF* control, const void* extra) {
  if (!info || !control) return 0;
  HWND page = uiMsgInf_GetWindow(info);
  if (uiCtLib_IsActivation(message, lParam) && page) {
    WCHAR text[UI_CAPTION_CHARS] = {};
    if (uiDspGrp_BuildItem355Label(info, page, text, kDensity, control->labelTextId, 466, 5214))
      SetDlgItemTextW(page, control->controlId, text);
  }
  return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
}

LRESULT uiDspGrp_SetSelectHandler(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam,
                                  const CONTROLDEF* control, const void* extra) {
  if (!info || !control) return 0;
  if (uiCtLib_IsActivation(message, lParam)) {
    INT flag = 0, set = 0;
    // A set flag selects the binding of the set's own number, a clear one the last binding. With
    // four bindings and set 2, flag 1 gives binding 2 and flag 0 gives binding 3. A set outside
    // the bindings changes nothing, whatever the flag.
    if (ReadInt(info, kSetFlag, &flag) && ReadInt(info, kSetIndex, &set) && set >= 0 &&
        set < control->bindingCount)
      uiDoc_SetCurrentBindingIndex(uiMsgInf_GetWindow(info), control, flag ? set : control->bindingCount - 1);
  }
  return uiCtLib_CallFamily(info, message, wParam, lParam, control, extra);
}
