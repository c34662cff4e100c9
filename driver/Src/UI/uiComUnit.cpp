#include "uiComUnit.h"

#include "PrpSheet.h"
#include "psmem.h"
#include "uiCnstIA.h"
#include "uiMsg.h"

namespace {
// The unit labels beside the two lengths.
const INT kUnitLabels[] = {1208, 1209, 0};
}  // namespace

LRESULT uiCom_UnitRadioProc(UIMSGINFO* info, UINT message, WPARAM wParam, LPARAM lParam, const CONTROLDEF* control,
                            const void* extra) {
  UICONTROLPROC family = uiMsgInf_GetHandler(info);
  const LRESULT familyAnswer = family ? family(info, message, wParam, lParam, control, extra) : 0;
  HWND page = uiMsgInf_GetWindow(info);
  SHEETDATA* sheet = page ? uiLParam_GetPageData(page) : nullptr;
  if (!sheet || uiMsgInf_GetTabIndex(info) != UI_UNIT_TAB) return 1;
  auto check = [&]() {
    CheckRadioButton(page, UI_UNIT_MM_BUTTON, UI_UNIT_INCH_BUTTON,
                     sheet->inch == 1 ? UI_UNIT_INCH_BUTTON : UI_UNIT_MM_BUTTON);
  };
  switch (message) {
    case WM_INITDIALOG:
      check();
      return 1;
    case WM_COMMAND: {
      const INT id = LOWORD(wParam);
      sheet->inch = id == UI_UNIT_MM_BUTTON || id == 1752 ? 0 : 1;
      if (!uiCnstIA_SetUnitTexts(page, sheet->inch, kUnitLabels)) return 1;
      // No ids: the page shows every value again, now in the new unit.
      auto* none = static_cast<WORD*>(psmem_memalloc(sizeof(WORD), __FILE__, __LINE__));
      if (none) {
        none[0] = 0;
        uiMsgInf_SetTarget(info, 1, none, control);
      }
      return 0;
    }
    case UIM_REFRESH:
      check();
      return uiCnstIA_SetUnitTexts(page, sheet->inch, kUnitLabels) ? 0 : 1;
    default:
      return familyAnswer;
  }
}
