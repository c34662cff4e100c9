// The wireless settings a page collects: network, security and key.
#pragma once
#include <string>

class CWirelessCheckInfo {
 public:
  CWirelessCheckInfo() = default;
  CWirelessCheckInfo(const CWirelessCheckInfo&) = default;
  CWirelessCheckInfo& operator=(const CWirelessCheckInfo&) = default;
  // The key and pass phrase do not stay behind in freed memory.
  ~CWirelessCheckInfo();

  int nTag = 0;          // 4 connection test, 2 network settings, 3 profile; never sent
  std::u16string strSSID;
  int nNetworkType = 0;  // 0 infrastructure, 1 ad hoc
  int nEncryption = 0;   // 1 open, 2 WEP, 3 WPA-PSK-AES, 4 mixed PSK
  int nKeyIndex = 0;     // 0 "Auto", 1 to 4
  std::u16string strWEPKey;
  std::u16string strPassphrase;
};
