#include "pluginclient.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/moduledir.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "platform/moduletrust.h"
#include "platform/utf.h"
#include "platform/winmodule.h"
#include "trace_writer.h"

namespace {

// String resource 1826: the dispatcher's file name, the same in every language.
constexpr char16_t kDispatcherName[] = u"pelhub.dll";

std::string nativePath(const std::u16string& path) {
  std::string out;
  if (!pel::utf16_to_utf8(path, out)) return {};
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool isTagEnd(char16_t c) { return c == u'>' || c == u'/' || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Drops the character data between `from` and `to`, keeping the markup of
// child elements; answers the new end.
size_t dropText(std::u16string& text, size_t from, size_t to) {
  size_t at = from;
  while (at < to) {
    if (text.compare(at, 9, u"<![CDATA[") == 0) {
      size_t end = text.find(u"]]>", at);
      end = end == std::u16string::npos || end + 3 > to ? to : end + 3;
      text.erase(at, end - at);
      to -= end - at;
      continue;
    }
    if (text[at] == u'<') {
      const size_t end = text.find(u'>', at);
      at = end == std::u16string::npos || end >= to ? to : end + 1;
      continue;
    }
    size_t end = text.find(u'<', at);
    if (end == std::u16string::npos || end > to) end = to;
    const bool blank = std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                                   text.begin() + static_cast<std::ptrdiff_t>(end),
                                   [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; });
    if (blank) {
      at = end;
    } else {
      text.erase(at, end - at);
      to -= end - at;
    }
  }
  return to;
}

}  // namespace

std::u16string LeaveOutSecrets(std::u16string_view request) {
  std::u16string text(request);
  for (std::u16string_view tag : {std::u16string_view(u"shared_key"), std::u16string_view(u"ro_community_name"),
                                  std::u16string_view(u"snmp_opt_attr")}) {
    const std::u16string open = u"<" + std::u16string(tag);
    const std::u16string close = u"</" + std::u16string(tag);
    size_t at = 0;
    while ((at = text.find(open, at)) != std::u16string::npos) {
      const size_t after = at + open.size();
      if (after < text.size() && !isTagEnd(text[after])) {
        at = after;
        continue;
      }
      const size_t gt = text.find(u'>', after);
      if (gt == std::u16string::npos) break;
      if (text[gt - 1] == u'/') {
        at = gt + 1;
        continue;
      }
      size_t end = text.find(close, gt + 1);
      // An element that never closes: everything after its start stays out.
      if (end == std::u16string::npos) end = text.size();
      at = dropText(text, gt + 1, end) + 1;
    }
  }
  return text;
}

PluginClientSettings PluginClientSettings::FromConfiguration(const std::u16string& cmdLogPath) {
  PluginClientSettings s;
  s.moduleDir = GetModuleDirectory();
  if (gINIFile) {
    s.logEnabled = gINIFile->m_bLogEnabled;
    s.logFile = gINIFile->m_strLogFile;
  }
  s.cmdLogPath = cmdLogPath;
  return s;
}

// The trace of one call: the log opened for it, lines only with logging on.
class CPluginClient::Trace {
 public:
  Trace(const CPluginClient& client, const char16_t* start) : enabled_(client.m_bLogEnabled) {
    if (!client.m_strLogPath.empty()) stream_ = pelsetup::OpenTraceFile(nativePath(client.m_strLogPath));
    if (start) Head(start);
  }

  template <typename... A>
  void Head(const char16_t* format, const A&... args) {
    Write(true, format, args...);
  }
  template <typename... A>
  void Line(const char16_t* format, const A&... args) {
    Write(false, format, args...);
  }
  // A request or answer text as it stands, at most `limit` characters, the
  // secrets left out.
  void Text(const char16_t* format, const WCHAR* text, size_t limit = SIZE_MAX) {
    if (!text) return Line(format, u"(null)");
    size_t n = 0;
    while (n < limit && text[n]) ++n;
    const std::u16string logged = LeaveOutSecrets(std::u16string_view(text, n));
    Line(format, logged.c_str());
  }
  void Needed(const char16_t* format, const DWORD* needed) { Line(format, needed ? *needed : 0u); }
  void End(const char16_t* format, BOOL result) { Head(format, result ? u"TRUE" : u"FALSE"); }

 private:
  template <typename... A>
  void Write(bool stamp, const char16_t* format, const A&... args) {
    if (!enabled_ || !stream_.IsOpen()) return;
    const pel::FormatArg items[sizeof...(A) + 1] = {pel::FormatArg(args)..., pel::FormatArg(nullptr)};
    stream_.Append(pelsetup::FormatTraceLine(stamp, false, false, format, pel::FormatArgs{items, sizeof...(A)}));
  }

  bool enabled_;
  pelsetup::TraceStream stream_;
};

CPluginClient::CPluginClient(const PluginClientSettings& settings) : m_bLogEnabled(settings.logEnabled) {
  if (settings.logEnabled && settings.cmdLogPath.empty()) {
    // Below the program folder, as every path of the configuration.
    m_strLogPath = ResolveBelow(settings.moduleDir, settings.logFile);
    const std::string path = nativePath(m_strLogPath);
    const size_t cut = path.find_last_of('/');
    if (cut != std::string::npos && cut > 0) ::mkdir(path.substr(0, cut).c_str(), 0755);
  } else {
    m_strLogPath = settings.cmdLogPath;
  }

  const std::u16string path = settings.moduleDir + kDispatcherName;
  const WCHAR* wide = reinterpret_cast<const WCHAR*>(path.c_str());
  // Only by its full path and only a file nobody else could have changed.
  if (!settings.moduleDir.empty() && PelIsTrustedModuleFileW(wide)) m_hModule = LoadLibraryW(wide);
  if (!m_hModule) {
    Trace trace(*this, nullptr);
    trace.Head(u"%s %s %s", u"The", kDispatcherName, u"is missing or corrupt");
  }
}

CPluginClient::~CPluginClient() {
  if (m_hModule) {
    FreeLibrary(m_hModule);
    m_hModule = nullptr;
  }
}

template <typename Fn>
Fn CPluginClient::Export(Trace& trace, const char* name, const char16_t* missing, const char16_t* missingEnd) const {
  FARPROC f = GetProcAddress(m_hModule, name);
  if (!f) {
    trace.Line(missing);
    trace.Head(missingEnd);
    return nullptr;
  }
  return reinterpret_cast<Fn>(f);
}

namespace {
using BoolFn = BOOL (*)();
using TextFn = BOOL (*)(const WCHAR*);
using CountFn = int (*)(const WCHAR*);
using AnswerFn = BOOL (*)(WCHAR*, DWORD, DWORD*);
using GetFn = BOOL (*)(const WCHAR*, WCHAR*, DWORD, DWORD*);
}  // namespace

BOOL CPluginClient::Initialize() {
  std::lock_guard<std::mutex> hold(m_lock);
  Trace t(*this, u"Initialize start");
  if (!m_hModule) return 0;
  auto fn = Export<BoolFn>(t, "Initialize", u"Initialize function is not available",
                           u"Initialize end, return value is FALSE");
  if (!fn) return 0;
  const BOOL r = fn();
  t.End(u"Initialize end, return value is %s", r);
  return r;
}

BOOL CPluginClient::Terminate() {
  std::lock_guard<std::mutex> hold(m_lock);
  Trace t(*this, u"Terminate start");
  if (!m_hModule) return 0;
  auto fn = Export<BoolFn>(t, "Terminate", u"Terminate function is not available",
                           u"Terminate end, return value is FALSE");
  if (!fn) return 0;
  const BOOL r = fn();
  t.End(u"Terminate end, return value is %s", r);
  return r;
}

int CPluginClient::EnumTarget(const WCHAR* pEnumInfo) {
  std::lock_guard<std::mutex> hold(m_lock);
  Trace t(*this, u"EnumTarget start");
  if (!m_hModule) return 0;
  auto fn = Export<CountFn>(t, "EnumTarget", u"The EnumTarget function is not available",
                            u"EnumTarget end, return value is 0");
  if (!fn) return 0;
  t.Text(u"  pEnumInfo(in)=%s", pEnumInfo);
  const int r = fn(pEnumInfo);
  t.Head(u"EnumTarget end, return value is %i", r);
  return r;
}

// GetFirstTarget, GetNextTarget, GetFirst and GetNext: one answer buffer.
#define PEL_ANSWER_CALL(NAME, BUFFER)                                                                           \
  BOOL CPluginClient::NAME(WCHAR* BUFFER, DWORD cbBufferSize, DWORD* pcbNeeded) {                               \
    std::lock_guard<std::mutex> hold(m_lock);                                                                   \
    Trace t(*this, u"" #NAME " start");                                                                         \
    if (!m_hModule) return 0;                                                                                   \
    auto fn = Export<AnswerFn>(t, #NAME, u"" #NAME " function is not available",                                \
                               u"" #NAME " end, return value is FALSE");                                        \
    if (!fn) return 0;                                                                                          \
    t.Text(u"  " #BUFFER "(in)=%s", BUFFER, cbBufferSize / sizeof(WCHAR));                                      \
    t.Line(u"  cbBufferSize(in)=%lu byte(s)", cbBufferSize);                                                    \
    t.Needed(u"  pcbNeeded(in)=%lu byte(s)", pcbNeeded);                                                        \
    const BOOL r = fn(BUFFER, cbBufferSize, pcbNeeded);                                                         \
    t.Text(u"  " #BUFFER "(out)=%s", BUFFER, cbBufferSize / sizeof(WCHAR));                                     \
    t.Needed(u"  pcbNeeded(out)=%lu byte(s)", pcbNeeded);                                                       \
    t.End(u"" #NAME " end, return value is %s", r);                                                             \
    return r;                                                                                                   \
  }

PEL_ANSWER_CALL(GetFirstTarget, pTargetInfo)
PEL_ANSWER_CALL(GetNextTarget, pTargetInfo)
PEL_ANSWER_CALL(GetFirst, pData)
PEL_ANSWER_CALL(GetNext, pData)
#undef PEL_ANSWER_CALL

BOOL CPluginClient::SetTarget(const WCHAR* pTargetInfo, WCHAR* pOutTargetInfo, DWORD cbOutBufferSize,
                              DWORD* pcbOutNeeded) {
  std::lock_guard<std::mutex> hold(m_lock);
  Trace t(*this, u"SetTarget start");
  if (!m_hModule) return 0;
  auto fn = Export<GetFn>(t, "SetTarget", u"SetTarget function is not available",
                          u"SetTarget end, return value is FALSE");
  if (!fn) return 0;
  t.Text(u"  pTargetInfo(in)=%s", pTargetInfo);
  t.Text(u"  pOutTargetInfo(in)=%s", pOutTargetInfo, cbOutBufferSize / sizeof(WCHAR));
  t.Line(u"  cbOutBufferSize(in)=%lu byte(s)", cbOutBufferSize);
  t.Needed(u"  pcbOutNeeded(in)=%lu byte(s)", pcbOutNeeded);
  const BOOL r = fn(pTargetInfo, pOutTargetInfo, cbOutBufferSize, pcbOutNeeded);
  t.Text(u"  pOutTargetInfo(out)=%s", pOutTargetInfo, cbOutBufferSize / sizeof(WCHAR));
  t.Needed(u"  pcbOutNeeded(out)=%lu byte(s)", pcbOutNeeded);
  t.End(u"SetTarget end, return value is %s", r);
  return r;
}

BOOL CPluginClient::Get(const WCHAR* pRequest, WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  std::lock_guard<std::mutex> hold(m_lock);
  Trace t(*this, u"Get start");
  if (!m_hModule) return 0;
  auto fn = Export<GetFn>(t, "Get", u"Get function is not available", u"Get end, return value is FALSE");
  if (!fn) return 0;
  t.Text(u"  pRequest(in)=%s", pRequest);
  t.Text(u"  pData(in)=%s", pData, cbBufferSize / sizeof(WCHAR));
  t.Line(u"  cbBufferSize(in)=%lu byte(s)", cbBufferSize);
  t.Needed(u"  pcbNeeded(in)=%lu byte(s)", pcbNeeded);
  const BOOL r = fn(pRequest, pData, cbBufferSize, pcbNeeded);
  t.Text(u"  pData(out)=%s", pData, cbBufferSize / sizeof(WCHAR));
  t.Needed(u"  pcbNeeded(out)=%lu byte(s)", pcbNeeded);
  t.End(u"Get end, return value is %s", r);
  return r;
}

// Is, Set and Action: one request text, a BOOL.
#define PEL_TEXT_CALL(NAME, ARG)                                                                              \
  BOOL CPluginClient::NAME(const WCHAR* ARG) {                                                                \
    std::lock_guard<std::mutex> hold(m_lock);                                                                 \
    Trace t(*this, u"" #NAME " start");                                                                       \
    if (!m_hModule) return 0;                                                                                 \
    auto fn = Export<TextFn>(t, #NAME, u"" #NAME " function is not available",                                \
                             u"" #NAME " end, return value is FALSE");                                        \
    if (!fn) return 0;                                                                                        \
    t.Text(u"  " #ARG "(in)=%s", ARG);                                                                        \
    const BOOL r = fn(ARG);                                                                                   \
    t.End(u"" #NAME " end, return value is %s", r);                                                           \
    return r;                                                                                                 \
  }

PEL_TEXT_CALL(Is, pRequest)
PEL_TEXT_CALL(Set, pData)
PEL_TEXT_CALL(Action, pRequest)
#undef PEL_TEXT_CALL

int CPluginClient::Enum(const WCHAR* pRequest) {
  std::lock_guard<std::mutex> hold(m_lock);
  Trace t(*this, u"Enum start");
  if (!m_hModule) return 0;
  auto fn = Export<CountFn>(t, "Enum", u"Enum function is not available", u"Enum end, return value is 0");
  if (!fn) return 0;
  t.Text(u"  pRequest(in)=%s", pRequest);
  const int r = fn(pRequest);
  t.Head(u"Enum end, return value is %i", r);
  return r;
}
