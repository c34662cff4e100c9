// The rendering module's common services: one accessor for every settings
// question the rendering core and the job output ask, the paper series,
// booklet page arithmetic, the per-user work folder with its temporary files
// and INI file, and the text conversions.
#pragma once
#include <cstdint>

#include "SettingsBlocks.h"
#include "UserTemp.h"
#include "platform/wintypes.h"

struct PDEV;

// Fields of the device record read here; the module that owns the record
// defines them.
JOBSETTINGS* Pdev_GetSettings(PDEV* pdev);
PRINTERDATA* Pdev_GetPrinterData(PDEV* pdev);
HANDLE Pdev_GetPrinter(PDEV* pdev);
HANDLE Pdev_GetOutputPrinter(PDEV* pdev);  // the job output record's printer
DWORD Pdev_GetPaperKinds(PDEV* pdev);      // bit 0 standard, bit 2 custom pages
const WCHAR* Pdev_GetDocName(PDEV* pdev);

// Flags (0 or 1).
int cCom_GetDmFlag1281(PDEV* pdev);
int cCom_IsDmFlag1283(PDEV* pdev);
int cCom_IsDmFlag1293(PDEV* pdev);
int cCom_IsLabelText(PDEV* pdev);
int cCom_IsLabelDate(PDEV* pdev);
int cCom_IsLabelTime(PDEV* pdev);
int cCom_IsDmFlag1302(PDEV* pdev);
int cCom_IsSaveToFile(PDEV* pdev);
int cCom_IsLabelUserName(PDEV* pdev);
int cCom_IsPreview(PDEV* pdev);
int cCom_IsMarginOn(PDEV* pdev);
int cCom_IsOffsetOn(PDEV* pdev);
int cCom_IsDmFlag1311(PDEV* pdev);
int cCom_IsFoldCorner(PDEV* pdev);
int cCom_IsFoldRotate(PDEV* pdev);
int cCom_IsDmFlag1322(PDEV* pdev);
int cCom_IsTzmmrOutput(PDEV* pdev);
int cCom_IsDmFlag1328(PDEV* pdev);
int cCom_IsStampLabel(PDEV* pdev);
int cCom_IsDmFlag1340(PDEV* pdev);
int cCom_IsDmFlag1341(PDEV* pdev);
int cCom_IsDmFlag1342(PDEV* pdev);
int cCom_IsBandHeightFromIni(PDEV* pdev);
int cCom_IsStamp2Label(PDEV* pdev);
int cCom_IsDmFlag1346(PDEV* pdev);
int cCom_IsNotDmFlag1348(PDEV* pdev);
int cCom_IsMonoByDensity(PDEV* pdev);
int cCom_IsColorOutput(PDEV* pdev);
int cCom_IsCollate(PDEV* pdev);

// Plain values.
int cCom_GetCopies(PDEV* pdev);
int cCom_GetOutputSizeChoice(PDEV* pdev);
int cCom_GetDmItem285(PDEV* pdev);
int cCom_GetDmItem331(PDEV* pdev);
int cCom_GetDmItem332(PDEV* pdev);
int cCom_GetDmItem333(PDEV* pdev);
int cCom_GetDmItem355(PDEV* pdev);
int cCom_GetDmItem356(PDEV* pdev);
int cCom_GetMediaMismatchMode(PDEV* pdev);
int cCom_GetDmItem442(PDEV* pdev);
int cCom_GetDmItem458(PDEV* pdev);
int cCom_GetDmItem459(PDEV* pdev);
int cCom_GetDmItem443(PDEV* pdev);
int cCom_GetDmItem444(PDEV* pdev);
int cCom_GetStampMode(PDEV* pdev);
int cCom_GetStamp2Mode(PDEV* pdev);
int cCom_GetStampColor(PDEV* pdev);
int cCom_GetStamp2Color(PDEV* pdev);
int cCom_GetStampId(PDEV* pdev);
int cCom_GetStamp2Id(PDEV* pdev);
int cCom_GetStampDateForm(PDEV* pdev);
int cCom_GetStamp2DateForm(PDEV* pdev);
int cCom_GetStampDateDelimiter(PDEV* pdev);
int cCom_GetStamp2DateDelimiter(PDEV* pdev);
int cCom_GetDmItem463(PDEV* pdev);
int cCom_IsPrintDataDeferred(PDEV* pdev);
int cCom_GetDmItem484(PDEV* pdev);
int cCom_GetDmItem485(PDEV* pdev);
int cCom_UsesPjlHeader(PDEV* pdev);
int cCom_GetPdItem4620(PDEV* pdev);
int cCom_GetPdItem4621(PDEV* pdev);
int cCom_GetPdItem4623(PDEV* pdev);
int cCom_GetSaveDirectMode(PDEV* pdev);
int cCom_GetModelCode(PDEV* pdev);
int cCom_GetFolderType(PDEV* pdev);

// Coded values.
int cCom_GetDmItem377Code(PDEV* pdev);
int cCom_GetDmItem474Code(PDEV* pdev);
int cCom_GetBalerCode(PDEV* pdev);
int cCom_GetItem464Resolution(PDEV* pdev);
int cCom_GetOutputTrayCode(PDEV* pdev);
int cCom_GetDmItem381Code(PDEV* pdev);
int cCom_GetFinishMargin(PDEV* pdev);
int cCom_GetFoldWidth(PDEV* pdev);
int cCom_GetDmItem413Code(PDEV* pdev);
int cCom_IsDmItem413Bit1(PDEV* pdev);
int cCom_GetFoldProgram1(PDEV* pdev);
int cCom_GetFoldProgram2(PDEV* pdev);
int cCom_GetDmItem376Code(PDEV* pdev);
int cCom_GetMediaSourceCode(PDEV* pdev);
int cCom_GetMediaTypeCode(PDEV* pdev);
int cCom_GetLabelCornerCode(PDEV* pdev);
int cCom_GetDmItem465Code(PDEV* pdev);
int cCom_GetRotationCode(PDEV* pdev);
int cCom_GetOwnerSource(PDEV* pdev);
int cCom_GetDmItem295Class(PDEV* pdev);
// Pages a sheet (item 295) and their order on it (item 264), as stored.
int cCom_GetDmItem295(PDEV* pdev);
int cCom_GetDmItem264(PDEV* pdev);
int cCom_GetPageLengthMode(PDEV* pdev);
int cCom_GetPageLengthSetting(PDEV* pdev);
int cCom_IsMarginSwap(PDEV* pdev);

// Lengths in dots at dmYResolution.
int cCom_GetTopMarginDots(PDEV* pdev);
int cCom_GetBottomMarginDots(PDEV* pdev);
int cCom_GetOffsetXDots(PDEV* pdev);
int cCom_GetOffsetYDots(PDEV* pdev);

// Out-parameters and texts; text buffers hold the whole item.
int cCom_GetDmItems441Set(PDEV* pdev, int* item441, int* item277, int* item389, int* item281);
int cCom_GetFlaggedValues(PDEV* pdev, LONG* values);  // room for 9
int cCom_GetLabelText(PDEV* pdev, WCHAR* out);
int cCom_GetOwnerName1(PDEV* pdev, WCHAR* out);
int cCom_GetOwnerName2(PDEV* pdev, WCHAR* out);
int cCom_GetStampLabel(PDEV* pdev, WCHAR* out);
int cCom_GetStamp2Label(PDEV* pdev, WCHAR* out);
int cCom_GetHoldUserName(PDEV* pdev, WCHAR* out);
int cCom_GetHoldUserNameLong(PDEV* pdev, WCHAR* out);
// name holds 25 characters.
int cCom_GetHoldStrings(PDEV* pdev, WCHAR* user, WCHAR* passcode, WCHAR* name);
int cCom_GetJobFileBaseName(PDEV* pdev, WCHAR* out);
// userId holds 257 characters. 1, 0 when not asked for, -1 when the stored
// per-user settings cannot be read.
int cCom_GetJobAuthStrings(PDEV* pdev, WCHAR* userId, WCHAR* userName, WCHAR* passcode, WCHAR* account);
int cCom_GetSaveFolder(PDEV* pdev, WCHAR* out);

// Computed.
int cCom_GetOutputPaperId(PDEV* pdev);
int cCom_GetOutputPaperSeries(PDEV* pdev);
int cCom_GetOutputPaperSeriesEx(PDEV* pdev);
int cCom_GetOutputSizeSeries(PDEV* pdev);
int cCom_GetOutputSizeSeriesEx(PDEV* pdev);
int cCom_GetSizeConversionKind(PDEV* pdev);
int cCom_GetSizeConversionKindMixed(PDEV* pdev);
int cCom_GetDocPaperMix(PDEV* pdev);
int cCom_GetDmItem263(PDEV* pdev);
int cCom_GetDmItem480(PDEV* pdev);
int cCom_GetLabelFontSize(PDEV* pdev);
// 0-3, or -1 when the printer's information cannot be read.
int cCom_GetFilePortMode(PDEV* pdev);

int cCom_GetPaperSeries(PDEV* pdev, WORD paperId);
int cCom_GetPaperSeriesEx(PDEV* pdev, WORD paperId);
int cCom_ClassifySizePair(PDEV* pdev, WORD paperId, WORD outputChoice);
void cCom_ApplyFixedZoom(PDEV* pdev, WORD* zoom);
WORD cCom_MapCustomToRollPaper(PDEV* pdev, WORD customId);

// Booklet page arithmetic; a blank slot is -100.
WORD cCom_ImposeSideCount(WORD first, WORD last, int leadPage);
int cCom_ImposePageAt(WORD first, WORD last, WORD side, int reverse, int slot, int outerFirst, int leadPage);
int cCom_ImposeRangeCheck(WORD first, WORD last, WORD sheetsPerSet, int leadPage);

struct IMPOSECELL;
struct LAYOUTXFORM;
// Places one imposed cell: out receives the cell's transform; the result
// ORs the layout steps' results (0 when all succeed).
int cCom_ImposePlaceCell(LAYOUTXFORM* out, const IMPOSECELL* cell);

int cCom_MulDiv254(int a, int b);
int cCom_AnsiToWide(WCHAR* out, const char* text, int chars);
int cCom_WideToAnsi(const WCHAR* text, char* out, int bytes);
int cCom_DbcsSafeLength(const char* text, int limit);

// The per-user work folder, its temporary files and its INI file.
int cCom_GetTempFolder(char* out);
int cCom_MakeTempFile(const WCHAR* prefix, char* out);
int cCom_GetIniPath(WCHAR* out);  // room for MAX_PATH + 20 characters
int cCom_IniEnsureKey(const WCHAR* section, const WCHAR* key, int defaultValue, const WCHAR* path);
int cCom_TestPrinterModeBit(HANDLE printer, DWORD mask);
