// Any bytes as setup.ini, read through every getter.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pel_fuzz_folder.h"
#include "lu/tzluini.h"
#include "platform/utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = pel_fuzz::folder();
  pel_fuzz::put(dir + "/setup.ini", data, size);
  std::u16string folder;
  pel::utf8_to_utf16(dir, folder);
  CTzLuIni ini;
  // The getters run only once the folder is accepted; a refusal ends the run with 0, an ordinary
  // result to the fuzzer.
  if (!ini.SetDriverPath(folder.c_str())) return 0;
  int v = 0;
  const WCHAR* text = nullptr;
  ini.GetSilent(&v);
  ini.GetOS(&v);
  ini.GetDefaultPrinterW(&v);
  ini.GetDriver(&text);
  ini.GetPortMonitor(&text);
  ini.GetPort(&text);
  ini.GetPrinterName(&text);
  ini.GetComment(&text);
  _TZLU_TCPIP_INFO tcpip{};
  ini.GetTcpipInfo(&tcpip);
  _TZLU_FILESIZE_INFO sizes{};
  ini.GetFileSizeInfo(&sizes);
  _TZLU_PROFILE_INFO profiles{};
  ini.GetProfileInfo(&profiles);
  // Starting at 0 keeps the loop bounds defined even if a getter writes nothing.
  int favorites = 0, users = 0;
  ini.GetFavoriteInfoNum(&favorites);
  ini.GetUserSettingInfoNum(&users);
  // The inclusive bound also asks for the index just past the reported count: a count of 2 gives
  // 0, 1 and 2, and a count of 0 still asks for 0.
  for (int i = 0; i <= favorites; ++i) {
    TZLU_FAVORITE_INFO f{};
    ini.GetFavoriteInfo(i, &f);
  }
  for (int i = 0; i <= users; ++i) {
    TZLU_USERSETTING_INFO u{};
    ini.GetUserSettingInfo(i, &u);
  }
  return 0;
}
