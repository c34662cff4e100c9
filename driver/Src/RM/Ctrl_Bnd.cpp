#include "Ctrl_Bnd.h"

#include <cstring>

#include "platform/winmodule.h"
#include "platform/winmsgbox.h"
#include "platform/wsprintf.h"

namespace {

constexpr UINT kDiskFullText = 5;     // format with the drive letter
constexpr UINT kDiskFullCaption = 6;
constexpr int kMessageChars = 512;
const char16_t kNoMessage[] = u"not use message";

}  // namespace

int JobOut_DiskFullPrompt(HMODULE module, const WCHAR* path) {
  if (!path) return IDCANCEL;
  WCHAR drive = u' ';
  if (path[0] && path[1] == u':') {
    drive = path[0];
    if (drive >= u'a' && drive <= u'z') drive = static_cast<WCHAR>(drive - u'a' + u'A');
  }
  WCHAR caption[kMessageChars];
  std::memcpy(caption, kNoMessage, sizeof kNoMessage);
  if (module) LoadStringW(module, kDiskFullCaption, caption, kMessageChars);
  WCHAR format[kMessageChars] = {};
  WCHAR text[kMessageChars];
  if (module && LoadStringW(module, kDiskFullText, format, kMessageChars) > 0) {
    // The text names the drive with %c.
    wnsprintfW(text, kMessageChars, format, static_cast<int>(drive));
  } else {
    std::memcpy(text, kNoMessage, sizeof kNoMessage);
  }
  // Cancel is the default so that an unattended job gives up instead of
  // retrying a full disk for ever.
  return MessageBoxW(nullptr, text, caption, MB_OKCANCEL | MB_ICONINFORMATION | MB_SETFOREGROUND | MB_DEFBUTTON2);
}

// Stand-ins until each function is built: nothing asked gives the neutral
// answer, anything that would reach the output fails.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "Ctrl_Bnd.h"
#include "JOBDATA.h"
#include "ColorCnv.h"
#include "DRAWDDD.h"
#include "Enable.h"
#include "platform/winmem.h"

TIFFPAGEINFO* CtrlBnd_GetPageInfo(JOBDATA* jobData) { return jobData ? &jobData->pageInfo : nullptr; }
int CtrlBnd_InitPageInfo(PDEV*, TIFFPAGEINFO*) { return -1; }
LONG CtrlBnd_GetBandingMode(LONG* started) { if (started) *started = 0; return 0; }
int CtrlBnd_FinishStep(PDEV*, SHORT) { return -1; }
int CtrlBnd_FinishStepTzmmr(PDEV*, SHORT) { return -1; }
LONG CtrlBnd_GetDensityValue() { return 0; }
int CtrlBnd_InitOutputState(PDEV*) { return 0; }
int CtrlBnd_WritePjl(PDEV*, const char*) { return 0; }
int CtrlBnd_WritePjlPrd(PDEV*, const char*) { return 0; }
int CtrlBnd_WritePageData(PDEV*, DWORD, const BYTE*) { return 0; }
int CtrlBnd_WritePageDataPrd(PDEV*, DWORD, const BYTE*) { return 0; }
int CtrlBnd_CopyPageToOutput(PDEV*, TIFFPAGEINFO*) { return 0; }
int CtrlBnd_DeliverJob(PDEV*, TIFFPAGEINFO*) { return -1; }
int CtrlBnd_RunViewer(const WCHAR*, const WCHAR*, BOOL) { return -1; }
int CtrlBnd_SendFile(PDEV*, const char*) { return 0; }
BOOL CtrlBnd_AppendBytes(DWORD, const BYTE*, const char*) { return FALSE; }
int CtrlBnd_AppendFile(const char*, const char*) { return -1; }
BOOL CtrlBnd_CopyFile(const char*, const char*) { return FALSE; }
int CtrlBnd_ShowMessage(UINT, UINT, UINT) { return 0; }
