// Registry values, recursive deletion and the keys where Windows and the
// driver keep a printer's settings.
#pragma once
#include "lu/ludll.h"
#include "platform/winreg.h"

// The driver settings' keys and value names.
#define TZLU_REG_PRINTERS u"System\\CurrentControlSet\\control\\Print\\Printers"
#define TZLU_REG_ENVIRONMENTS u"System\\CurrentControlSet\\control\\Print\\Environments\\%s"
#define TZLU_REG_FORMS u"System\\CurrentControlSet\\control\\Print\\Forms"
#define TZLU_REG_DEVMODEPERUSER u"Printers\\DevModePerUser"
#define TZLU_REG_USERPRINTERS u"Printers\\"
#define TZLU_REG_PRINTERDRIVERDATA u"PrinterDriverData"
#define TZLU_REG_MAKER_PRODUCT u"Software\\Morrel Ostrel\\%s"
#define TZLU_REG_PARTNER_PRODUCT u"Software\\Ostrel\\%s"
#define TZLU_REG_QRL2_MAKER u"SOFTWARE\\Corvane\\Qrl2 Printer Driver"
#define TZLU_REG_QRL2_PARTNER u"SOFTWARE\\Ostrel\\Tz Qrl2 Printer Driver"
// The 9x kinds list the maker's Qrl2 drivers as values here.
#define TZLU_REG_QRL2_MAKER_9X u"SOFTWARE\\Morrel Ostrel\\Tz Qrl2 Printer Driver"
#define TZLU_REG_PRNID_MAKER u"Software\\Corvane\\Printer Driver Data\\%s"
#define TZLU_REG_PRNID_PARTNER u"Software\\Ostrel\\Printer Driver Data\\%s"
#define TZLU_REG_ZELFAX_MAKER u"Software\\Corvane\\Print Driver Data\\%s"
#define TZLU_REG_ZELFAX_PARTNER u"Software\\Ostrel\\Print Driver Data\\%s"
#define TZLU_REG_IVQR_MAKER u"Software\\Corvane\\Print Driver Data\\"
#define TZLU_REG_IVQR_PARTNER u"Software\\Ostrel\\Print Driver Data\\"
#define TZLU_REG_REMOVE_MAKER u"Software\\Morrel Ostrel\\Tz Printer Driver Data\\"
#define TZLU_REG_REMOVE_PARTNER u"Software\\Ostrel\\Printer Driver Data\\"

#define TZLU_VAL_PRNID u"PrnID"
#define TZLU_VAL_USERENTRYSUBPATH u"UserEntrySubPath"
#define TZLU_VAL_FAVORITE u"Favorite"
#define TZLU_VAL_USERINDEX u"UserIndex"
#define TZLU_VAL_USERSETTINGINFO u"UserSettingInfo"
#define TZLU_VAL_NDEV u"N_Dev"
#define TZLU_VAL_NDEVSIZE u"N_DevSize"
#define TZLU_VAL_PAPERMARGIN u"Paper Margin"
#define TZLU_VAL_PAPERMARGINARRAY u"PaperMarginArray%d"
#define TZLU_VAL_PAPERMARGINARRAYSIZE u"PaperMarginArraySize"
#define TZLU_VAL_STAMPS u"Stamps"
#define TZLU_VAL_TMBINFO u"TMBInfo"
#define TZLU_VAL_TMBINFOSIZE u"TMBInfoSize"
#define TZLU_VAL_SPINFO u"SPInfo"
#define TZLU_VAL_SPINFOSIZE u"SPInfoSize"
#define TZLU_VAL_CUSTOMFORMS u"CustomForms"
#define TZLU_VAL_WATERMARK u"WaterMark"
#define TZLU_VAL_DRIVERSETTINGS u"DriverSettings"
#define TZLU_VAL_NONDEV u"NonDev"

// The spooler's driver environment of an OS kind.
LU_API const WCHAR* TzLu_GetEnvironment(int osKind);

// Values: each opens (the setters create) the subkey, does one thing and
// closes it. For the setters an empty subkey means `root` itself.
// The text is always terminated within `size` bytes, or the call fails.
LU_API int TzLu_GetRegString(HKEY root, const WCHAR* subkey, const WCHAR* name, WCHAR* out, DWORD size);
LU_API int TzLu_GetRegDword(HKEY root, const WCHAR* subkey, const WCHAR* name, DWORD* out);
LU_API int TzLu_SetRegData(HKEY root, const WCHAR* subkey, const WCHAR* name, const BYTE* data, DWORD count);
LU_API int TzLu_SetRegString(HKEY root, const WCHAR* subkey, const WCHAR* name, const WCHAR* text);
LU_API int TzLu_SetRegDword(HKEY root, const WCHAR* subkey, const WCHAR* name, DWORD value);

LU_API int TzLu_IsExistRegKey(HKEY root, const WCHAR* subkey);
LU_API int TzLu_IsExistReg(HKEY root, const WCHAR* subkey);
LU_API int TzLu_IsExistRegValue(HKEY root, const WCHAR* subkey, const WCHAR* name);
LU_API int TzLu_DelRegValue(HKEY root, const WCHAR* subkey, const WCHAR* name);
LU_API int TzLu_DelRegKey(HKEY root, const WCHAR* subkey);

// Openers: the caller closes what they hand out.
LU_API int TzLu_OpenRegDriver(const WCHAR* subkey, HKEY* out, int ignored);
LU_API int TzLu_OpenRegCurrentPrinter(HKEY* out);
LU_API int TzLu_OpenRegTzDriver(HKEY root, const WCHAR* name, HKEY* out);
LU_API int TzLu_OpenRegTzDriver(HKEY root, const WCHAR* name, HKEY* out, int partnerBrand);
LU_API int TzLu_OpenRegQrl2Driver(const WCHAR* subkey, HKEY* out, int partnerBrand);
LU_API int TzLu_OpenRegPrinter(const WCHAR* printer, HKEY* out);
LU_API int TzLu_OpenRegPrinterDriverData(const WCHAR* printer, HKEY* out);
LU_API int TzLu_OpenRegPrinterCustomSize(const WCHAR* ignored, HKEY* out);
// The printer's PrnID bytes as upper-case hex (TZLU_MAX_PATH characters).
LU_API int TzLu_GetPrnID(const WCHAR* printer, WCHAR* out);
LU_API int TzLu_GetPrnIDReg(const WCHAR* printer, WCHAR* out);
LU_API int TzLu_OpenRegPrnID(const WCHAR* printer, HKEY* out, int partnerBrand);
LU_API int TzLu_OpenRegPrnID_Zelfax(const WCHAR* printer, HKEY* out, int partnerBrand);
LU_API int TzLu_OpenRegPrnID_iVqr(const WCHAR* printer, HKEY* out, int ignored);
LU_API int TzLu_OpenRegUser_iVqr(HKEY* out, int partnerBrand);
