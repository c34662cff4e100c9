// The wizard's one way to the discovery plug-in: the dispatcher beside the
// program, one method per export, every call traced to the plug-in log.
// Calls come from the user-interface thread and from page workers; the
// plug-in expects one call at a time, so the client lets one in at a time.
#pragma once
#include <mutex>
#include <string>

#include "platform/winmodule.h"
#include "platform/wintypes.h"

// Where the client looks: the program folder (ending in '/'), the
// configuration's logging switch and log file, the command line's `l` value.
struct PluginClientSettings {
  std::u16string moduleDir;
  BOOL logEnabled = FALSE;
  std::u16string logFile = u"log\\pelsetupx.log";
  std::u16string cmdLogPath;

  // From `gINIFile` and the program's folder.
  static PluginClientSettings FromConfiguration(const std::u16string& cmdLogPath);
};

class CPluginClient {
 public:
  explicit CPluginClient(const PluginClientSettings& settings);
  ~CPluginClient();
  CPluginClient(const CPluginClient&) = delete;
  CPluginClient& operator=(const CPluginClient&) = delete;

  BOOL Initialize();
  BOOL Terminate();
  int EnumTarget(const WCHAR* pEnumInfo);
  BOOL GetFirstTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetNextTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL SetTarget(const WCHAR* pTargetInfo, WCHAR* pOutTargetInfo, DWORD cbOutBufferSize, DWORD* pcbOutNeeded);
  BOOL Is(const WCHAR* pRequest);
  BOOL Get(const WCHAR* pRequest, WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  int Enum(const WCHAR* pRequest);
  BOOL GetFirst(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetNext(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL Set(const WCHAR* pData);
  BOOL Action(const WCHAR* pRequest);

  bool HasModule() const { return m_hModule != nullptr; }
  const std::u16string& LogPath() const { return m_strLogPath; }

 private:
  class Trace;
  template <typename Fn>
  Fn Export(Trace& trace, const char* name, const char16_t* missing, const char16_t* missingEnd) const;

  HMODULE m_hModule = nullptr;
  std::u16string m_strLogPath;
  BOOL m_bLogEnabled = FALSE;
  std::mutex m_lock;
};

// The copy of a request that goes to a log: the text of every shared_key,
// ro_community_name and snmp_opt_attr element left out, the elements kept.
std::u16string LeaveOutSecrets(std::u16string_view request);
