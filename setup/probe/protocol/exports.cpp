// The fourteen functions a host calls, each traced through a copy of the
// communication object's log made for the call.
#include <dlfcn.h>

#include <memory>
#include <string>

#include "platform/export.h"
#include "platform/utf.h"
#include "protocol/communication.h"
#include "protocol/request_redaction.h"

using probe::CCommunicationIml;
using probe::CTraceLog;
using probe::TraceStream;

namespace {

CCommunicationIml* g_comm = nullptr;

std::u16string modulePath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&modulePath), &info) || !info.dli_fname) return {};
  std::u16string path;
  pel::utf8_to_utf16(info.dli_fname, path);
  return path;
}

std::u16string textOf(const WCHAR* text) { return text ? std::u16string(text) : std::u16string(); }

// A request as the log may show it.
std::u16string shownRequest(const WCHAR* text) { return probe::RedactRequestText(textOf(text)); }

const char16_t* boolText(BOOL value) { return value ? u"TRUE" : u"FALSE"; }

DWORD sizeOf(const DWORD* size) { return size ? *size : 0; }

// One call's log: opened at the start, closed when the call returns.
struct CallLog {
  CTraceLog log;
  TraceStream stream;
  explicit CallLog(const CTraceLog& from) : log(from), stream(log.OpenStream()) {}
  template <typename... A>
  void stamped(const WCHAR* format, const A&... args) {
    log.WriteLine(stream, true, format, args...);
  }
  template <typename... A>
  void line(const WCHAR* format, const A&... args) {
    log.WriteLine(stream, false, format, args...);
  }
};

// The exports that answer into a buffer share their trace lines. SetTarget
// names its buffer and sizes "Out".
template <typename Call>
BOOL answerCall(const char16_t* name, const char16_t* bufferName, WCHAR* buffer, DWORD bytes, DWORD* needed,
                Call call, const WCHAR* request = nullptr, const char16_t* requestLine = nullptr) {
  if (!g_comm) return FALSE;
  try {
    CallLog t(g_comm->TraceLog());
    const std::u16string n = name, buf = bufferName;
    const std::u16string out = requestLine && buf == u"pOutTargetInfo" ? u"Out" : u"";
    t.stamped((n + u" start").c_str());
    if (requestLine) t.line(requestLine, shownRequest(request));
    // What the buffer holds before the call is the caller's, maybe not even a
    // text: the line stays empty.
    t.line((u"  " + buf + u"(in)=%s").c_str(), u"");
    t.line((u"  cb" + out + u"BufferSize(in)=%lu byte(s)").c_str(), bytes);
    t.line((u"  pcb" + out + u"Needed(in)=%lu byte(s)").c_str(), sizeOf(needed));
    const BOOL result = call();
    t.line((u"  " + buf + u"(out)=%s").c_str(), result && buffer ? textOf(buffer) : std::u16string());
    t.line((u"  pcb" + out + u"Needed(out)=%lu byte(s)").c_str(), sizeOf(needed));
    t.stamped((n + u" end, return value is %s").c_str(), boolText(result));
    return result;
  } catch (...) {
    return FALSE;
  }
}

// The exports that take one request and answer a value.
template <typename Call>
long requestCall(const char16_t* name, const char16_t* requestLine, const WCHAR* request, bool count, Call call) {
  if (!g_comm) return 0;
  try {
    CallLog t(g_comm->TraceLog());
    const std::u16string n = name, start = n + u" start";
    t.stamped(start.c_str());
    t.line(requestLine, shownRequest(request));
    const long result = call();
    if (count) {
      const std::u16string end = n + u" end, return value is %i";
      t.stamped(end.c_str(), static_cast<int32_t>(result));
    } else {
      const std::u16string end = n + u" end, return value is %s";
      t.stamped(end.c_str(), boolText(static_cast<BOOL>(result)));
    }
    return result;
  } catch (...) {
    return 0;
  }
}

BOOL initializeCall(const WCHAR* folder, bool ex) {
  try {
    delete g_comm;
    g_comm = nullptr;
    g_comm = new CCommunicationIml(modulePath());
    CallLog t(g_comm->TraceLog());
    if (ex) {
      t.log.SetIniFolder(textOf(folder));
      t.log.Refresh();
      t.stream = t.log.OpenStream();
    }
    const char16_t* name = ex ? u"InitializeEx" : u"Initialize";
    const std::u16string start = std::u16string(name) + u" start";
    const std::u16string end = std::u16string(name) + u" end, return value is %s";
    t.stamped(start.c_str());
    const BOOL result = ex ? g_comm->InitializeEx(folder) : g_comm->Initialize();
    t.stamped(end.c_str(), boolText(result));
    return result;
  } catch (...) {
    return FALSE;
  }
}

}  // namespace

PEL_EXPORT BOOL Initialize() { return initializeCall(nullptr, false); }

PEL_EXPORT BOOL InitializeEx(const WCHAR* folder) { return initializeCall(folder, true); }

PEL_EXPORT BOOL Terminate() {
  if (!g_comm) return TRUE;
  try {
    CallLog t(g_comm->TraceLog());
    t.stamped(u"Terminate start");
    g_comm->Terminate();
    delete g_comm;
    g_comm = nullptr;
    t.stamped(u"Terminate end, return value is TRUE");
  } catch (...) {
    delete g_comm;
    g_comm = nullptr;
  }
  return TRUE;
}

PEL_EXPORT int EnumTarget(const WCHAR* pEnumInfo) {
  return static_cast<int>(requestCall(u"EnumTarget", u"  pEnumInfo(in)=%s", pEnumInfo, true,
                                      [&] { return static_cast<long>(g_comm->EnumTarget(pEnumInfo)); }));
}

PEL_EXPORT BOOL GetFirstTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return answerCall(u"GetFirstTarget", u"pTargetInfo", pTargetInfo, cbBufferSize, pcbNeeded,
                    [&] { return g_comm->GetFirstTarget(pTargetInfo, cbBufferSize, pcbNeeded); });
}

PEL_EXPORT BOOL GetNextTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return answerCall(u"GetNextTarget", u"pTargetInfo", pTargetInfo, cbBufferSize, pcbNeeded,
                    [&] { return g_comm->GetNextTarget(pTargetInfo, cbBufferSize, pcbNeeded); });
}

PEL_EXPORT BOOL SetTarget(const WCHAR* pTargetInfo, WCHAR* pOutTargetInfo, DWORD cbOutBufferSize,
                          DWORD* pcbOutNeeded) {
  return answerCall(
      u"SetTarget", u"pOutTargetInfo", pOutTargetInfo, cbOutBufferSize, pcbOutNeeded,
      [&] { return g_comm->SetTarget(pTargetInfo, pOutTargetInfo, cbOutBufferSize, pcbOutNeeded); }, pTargetInfo,
      u"  pTargetInfo(in)=%s");
}

PEL_EXPORT BOOL Is(const WCHAR* pRequest) {
  return static_cast<BOOL>(requestCall(u"Is", u"  pRequest(in)=%s", pRequest, false,
                                       [&] { return static_cast<long>(g_comm->Is(pRequest)); }));
}

PEL_EXPORT BOOL Get(const WCHAR* pRequest, WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return answerCall(
      u"Get", u"pData", pData, cbBufferSize, pcbNeeded,
      [&] { return g_comm->Get(pRequest, pData, cbBufferSize, pcbNeeded); }, pRequest, u"  pRequest(in)=%s");
}

PEL_EXPORT int Enum(const WCHAR* pRequest) {
  return static_cast<int>(requestCall(u"Enum", u"  pRequest(in)=%s", pRequest, true,
                                      [&] { return static_cast<long>(g_comm->Enum(pRequest)); }));
}

PEL_EXPORT BOOL GetFirst(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return answerCall(u"GetFirst", u"pData", pData, cbBufferSize, pcbNeeded,
                    [&] { return g_comm->GetFirst(pData, cbBufferSize, pcbNeeded); });
}

PEL_EXPORT BOOL GetNext(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  return answerCall(u"GetNext", u"pData", pData, cbBufferSize, pcbNeeded,
                    [&] { return g_comm->GetNext(pData, cbBufferSize, pcbNeeded); });
}

PEL_EXPORT BOOL Set(const WCHAR* pData) {
  return static_cast<BOOL>(requestCall(u"Set", u"  pData(in)=%s", pData, false,
                                       [&] { return static_cast<long>(g_comm->Set(pData)); }));
}

PEL_EXPORT BOOL Action(const WCHAR* pRequest) {
  return static_cast<BOOL>(requestCall(u"Action", u"  pRequest(in)=%s", pRequest, false,
                                       [&] { return static_cast<long>(g_comm->Action(pRequest)); }));
}
