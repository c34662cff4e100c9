// setup.ini of a setup folder: which driver to install for which printer and
// port, and the sizes of the saved settings files beside it.
#pragma once
#include "lu/ludll.h"

struct _TZLU_TCPIP_INFO {
  WCHAR IPAddress[TZLU_MAX_PATH];
  WCHAR HostName[TZLU_MAX_PATH];
  int32_t Protocol;  // 1 raw, 2 LPR
  int32_t PortNumber;
  WCHAR Queue[TZLU_MAX_PATH];
  int32_t DoubleSpool;
  int32_t SNMPEnabled;
  WCHAR SNMPCommunity[TZLU_MAX_PATH];
  int32_t SNMPIndex;
  WCHAR HWAddress[TZLU_MAX_PATH];
};

constexpr int TZLU_FILESIZE_COUNT = 36;
struct _TZLU_FILESIZE_INFO {
  DWORD Size[TZLU_FILESIZE_COUNT];
};

struct TZLU_FAVORITE_INFO {
  DWORD Favorite, DevMode, PaperMargin, SpecialPage;
};

struct TZLU_USERSETTING_INFO {
  DWORD UserSetting, DevMode, PrinterData, Font;
};

struct _TZLU_PROFILE_INFO {
  WCHAR DefaultMonitor[TZLU_MAX_PATH];
  WCHAR DefaultImage[TZLU_MAX_PATH];
  WCHAR PreferenceMonitor[TZLU_MAX_PATH];
  WCHAR PreferenceImage[TZLU_MAX_PATH];
};

// Getters answer 1 and fill their output, or 0 leaving it as it was when the
// key is absent (or a number is not one). Texts longer than the member
// buffers are cut (519 characters, the printer name 1,039).
class LU_API CTzLuIni {
 public:
  static constexpr int kTextChars = 520;
  static constexpr int kPrinterNameChars = 1040;

  CTzLuIni();

  int SetDriverPath(const WCHAR* folder, const WCHAR* fileName = nullptr);
  int GetDriverPath(const WCHAR** out) const;
  int GetIniFileName(const WCHAR** out) const;
  int IsExistIniFile() const;
  int IsExistSection(const WCHAR* section) const;
  int IsExistSectionKey(const WCHAR* section, const WCHAR* key) const;

  int SetSilent(int value);
  int GetSilent(int* out);
  int SetOS(int value);
  int GetOS(int* out);
  int SetDefaultPrinterW(int value);
  int GetDefaultPrinterW(int* out);
  int SetDriver(const WCHAR* text);
  int GetDriver(const WCHAR** out);
  int SetPortMonitor(const WCHAR* text);
  int GetPortMonitor(const WCHAR** out);
  int SetPortW(const WCHAR* text);
  int GetPort(const WCHAR** out);
  int SetPrinterName(const WCHAR* text);
  int GetPrinterName(const WCHAR** out);
  int SetComment(const WCHAR* text);
  int GetComment(const WCHAR** out);

  int SetTcpipInfo(const _TZLU_TCPIP_INFO* info);
  int GetTcpipInfo(_TZLU_TCPIP_INFO* info);
  int SetFileSizeInfo(const _TZLU_FILESIZE_INFO* info);
  int GetFileSizeInfo(_TZLU_FILESIZE_INFO* info);
  int SetProfileInfo(const _TZLU_PROFILE_INFO* info);
  int GetProfileInfo(_TZLU_PROFILE_INFO* info);
  int SetFavoriteInfo(int index, const TZLU_FAVORITE_INFO* info);
  int GetFavoriteInfo(int index, TZLU_FAVORITE_INFO* info);
  int SetUserSettingInfo(int index, const TZLU_USERSETTING_INFO* info);
  int GetUserSettingInfo(int index, TZLU_USERSETTING_INFO* info);
  int GetFavoriteInfoNum(int* count) const;
  int GetUserSettingInfoNum(int* count) const;

 private:
  int write(const WCHAR* section, const WCHAR* key, const WCHAR* value);
  int write_number(const WCHAR* section, const WCHAR* key, long long value);
  // 1 with the value (at most 1,023 characters); 0 when the key is absent.
  int read(const WCHAR* section, const WCHAR* key, WCHAR* value) const;
  int read_text(const WCHAR* section, const WCHAR* key, WCHAR* out, int chars) const;
  int read_number(const WCHAR* section, const WCHAR* key, int* out) const;
  int count_sections(const WCHAR* format) const;

  WCHAR folder_[TZLU_MAX_PATH];
  WCHAR iniPath_[TZLU_MAX_PATH];
  WCHAR driver_[kTextChars];
  WCHAR portMonitor_[kTextChars];
  WCHAR port_[kTextChars];
  WCHAR comment_[kTextChars];
  WCHAR printerName_[kPrinterNameChars];
};
