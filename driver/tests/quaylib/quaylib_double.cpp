// Stand-in for the job-monitoring library: the seven exports, steered by
// environment variables, writing what it is handed to a file for the tests.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/export.h"
#include "platform/wintypes.h"

namespace {

typedef void (*LogSink)(const WCHAR*);
LogSink g_sink = nullptr;

std::string Env(const char* name, const char* fallback) {
  const char* v = getenv(name);
  return v ? v : fallback;
}

void Note(const std::string& line) {
  const std::string path = Env("QUAYLIB_DOUBLE_LOG", "");
  if (!path.empty()) std::ofstream(path, std::ios::app) << line << "\n";
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string g_client;

}  // namespace

PEL_EXPORT void Quaylib_SetLogMethodW(LogSink sink) {
  g_sink = sink;
  if (g_sink) g_sink(u"double: log method set");
  Note("SetLogMethod");
}

PEL_EXPORT uintptr_t Quaylib_Init(int kind) {
  Note("Init " + std::to_string(kind));
  return Env("QUAYLIB_DOUBLE_INIT", "1") == "0" ? 0 : 0x51;
}

PEL_EXPORT BOOL Quaylib_Uninit(uintptr_t connection) {
  Note("Uninit");
  return connection == 0x51;
}

PEL_EXPORT const WCHAR* Quaylib_GetClientIdW(uintptr_t connection) {
  g_client = Wide(Env("QUAYLIB_DOUBLE_CLIENT", "client"));
  return connection == 0x51 ? g_client.c_str() : nullptr;
}

PEL_EXPORT BOOL Quaylib_GetJobIdW(uintptr_t connection, WCHAR* buffer, DWORD size) {
  const std::u16string id = Wide(Env("QUAYLIB_DOUBLE_JOBID", "job1"));
  if (connection != 0x51 || !buffer || id.size() + 1 > size) return FALSE;
  memcpy(buffer, id.c_str(), (id.size() + 1) * sizeof(WCHAR));
  return TRUE;
}

// The info record (1192 bytes) and the job record it points at (1620 bytes).
PEL_EXPORT BOOL Quaylib_SetW(uintptr_t connection, const void* info) {
  Note("Set");
  const std::string path = Env("QUAYLIB_DOUBLE_RECORD", "");
  if (!path.empty() && info) {
    uint64_t job = 0;
    memcpy(&job, static_cast<const char*>(info) + 1184, 8);
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(info), 1192);
    if (job) out.write(reinterpret_cast<const char*>(static_cast<uintptr_t>(job)), 1620);
  }
  return connection == 0x51;
}

#ifndef QUAYLIB_NO_SEND
PEL_EXPORT BOOL Quaylib_Send(uintptr_t connection) {
  Note("Send");
  return connection == 0x51 && Env("QUAYLIB_DOUBLE_SEND", "1") != "0";
}
#endif
