// Job control: the job options condensed from the settings at job start,
// the page and sheet geometry, the paper source of each page and the
// placement transforms.
#pragma once
#include "Enable.h"
#include "Layout.h"
#include "jout_PDL.h"
#include "platform/wintypes.h"

// Model versions the features are keyed on (0x01MMmmpp).
constexpr DWORD JCTL_VERSION_LOWEST = 0x1010501;
constexpr DWORD JCTL_VERSION_HIGHEST = 0x1020001;

// Paper ids of an output form that follows the application's form.
constexpr WORD JCTL_PAPER_SAME_A = 267;
constexpr WORD JCTL_PAPER_SAME_B = 305;
constexpr WORD JCTL_PAPER_CUSTOM = 256;
constexpr SHORT JCTL_SOURCE_AUTO = 7;

// A form length (1/18432 inch) in 0.1 mm, rounded to the nearest.
LONG JCTL_FormToTenthMm(LONG length);

DWORD JCTL_GetModelVersion(PDEV* pdev);
int JCTL_IsModelVersionAtLeast(PDEV* pdev, DWORD version);
int JCTL_VersionAtLeast(DWORD a, DWORD b);
int JCTL_TestModelFlag(PDEV* pdev, DWORD mask, LONG* out);

// settings: a whole JOBSETTINGS. 0, or -1 for a value outside its list.
int JCTL_ReadJobOptions(JOBOPTIONS* options, DWORD modelVersion, void* settings, void* printerData,
                        DWORD jobStartValue);
int JCTL_GetPageGeometry(PDEV* pdev, void* settings, PAGEGEOM* page, LONG* landscape, LONG* custom);
int JCTL_GetSheetGeometry(PDEV* pdev, void* settings, PAGEGEOM* sheet);
int JCTL_GetPaperSource(PDEV* pdev, void* settings, SHORT* source);
int JCTL_CheckPaperSource(PDEV* pdev, LONG* changed);
int JCTL_SetupPage(PDEV* pdev, void* settings, void* printerData);
int JCTL_IsSheetLandscape(PDEV* pdev);
int JCTL_CheckFeedDirection(PDEV* pdev);
// The paper code byte of the output form and the size it is sent with, in
// millimetres; -1 for a custom-range paper whose code is not 'Q'.
int JCTL_GetPaperCode(PDEV* pdev, const PAGEGEOM* geometry, BYTE* code, LONG* width, LONG* height);

// Transform operations; each answers 0, or -1 for a null argument.
int JCTL_XformIdentity(LAYOUTXFORM* m);
int JCTL_XformScale(LAYOUTXFORM* m, float sx, float sy);
int JCTL_XformTranslate(LAYOUTXFORM* m, float tx, float ty);
int JCTL_XformFlip(LAYOUTXFORM* m);
// out = m1 x m2 (m1 applied first); out may be either operand.
int JCTL_XformMultiply(LAYOUTXFORM* out, const LAYOUTXFORM* m1, const LAYOUTXFORM* m2);
// Half turn about (x, y) given in 0.1 mm.
int JCTL_XformHalfTurn(LAYOUTXFORM* m, float x, float y);
int JCTL_ScaleTransformToPoints(const LAYOUTXFORM* source, LAYOUTXFORM* out, LONG xResolution, LONG yResolution,
                                float height, float x, float y);
