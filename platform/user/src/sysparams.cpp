// SystemParametersInfoW: the fixed answers of this desktop. Pages ask for the
// message font and the look of captions and keyboard cues; every process
// gets the same, so pages lay out alike everywhere.
#include <cstring>

#include "platform/winerror.h"
#include "platform/winuser.h"

static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW as Windows lays it out");
static_assert(sizeof(NONCLIENTMETRICSW) == 504, "NONCLIENTMETRICSW with iPaddedBorderWidth");

namespace {

LOGFONTW ui_font(LONG height, LONG weight) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = 5;  // CLEARTYPE_QUALITY, as Windows answers
  const char16_t face[] = u"Segoe UI";
  std::memcpy(lf.lfFaceName, face, sizeof face);
  return lf;
}

}  // namespace

extern "C" BOOL SystemParametersInfoW(UINT action, UINT param, void* data, UINT) {
  switch (action) {
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICSW*>(data);
      // Callers built for older systems pass the size without the last field.
      if (!m || (m->cbSize != sizeof *m && m->cbSize != offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth)) ||
          (param && param != m->cbSize))
        break;
      const UINT size = m->cbSize;
      NONCLIENTMETRICSW n{};
      n.cbSize = size;
      n.iBorderWidth = 1;
      n.iScrollWidth = n.iScrollHeight = GetSystemMetrics(SM_CXVSCROLL);
      n.iCaptionWidth = n.iCaptionHeight = GetSystemMetrics(SM_CYCAPTION) - 1;
      n.iSmCaptionWidth = n.iSmCaptionHeight = 17;
      n.iMenuWidth = n.iMenuHeight = 19;
      // 9 points at 96 dpi.
      n.lfCaptionFont = ui_font(-12, FW_NORMAL);
      n.lfSmCaptionFont = ui_font(-12, FW_NORMAL);
      n.lfMenuFont = n.lfStatusFont = n.lfMessageFont = ui_font(-12, FW_NORMAL);
      std::memcpy(m, &n, size);
      return TRUE;
    }
    case SPI_GETKEYBOARDCUES:
    case SPI_GETGRADIENTCAPTIONS:
      if (!data) break;
      *static_cast<BOOL*>(data) = FALSE;
      return TRUE;
    default: break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
