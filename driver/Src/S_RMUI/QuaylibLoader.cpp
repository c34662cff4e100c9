/*
 * Connects print jobs to a job-monitoring library loaded at run time, and keeps a status code for
 * the last failure. QuaylibLoader_Init creates the object, has the library's file checked and
 * loaded, and opens the connection. QuaylibLoader_StartJob uses it to announce a job, and the
 * caller later ends the connection with QuaylibLoader_SendAndClose or QuaylibLoader_Close. The
 * status and the last job's time are shared by the whole process, and only a successful
 * QuaylibLoader_Init sets the status back to 0.
 */
#include "QuaylibLoader.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/root.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winreg.h"
#include "platform/wintime.h"
#include "psmem.h"

namespace {

int g_status = 0;
int64_t g_lastJobTime = 0;

// Texts of the client go nowhere; a real logger may be connected here.
void LogSink(const WCHAR*) {}
void Log(const char*) {}

size_t WideLen(const WCHAR* s) {
  size_t n = 0;
  while (s && s[n]) ++n;
  return n;
}

// Gives the path as UTF-8 with forward slashes for the POSIX calls, or an empty text when it is
// null or cannot be converted.
std::string Native(const WCHAR* path) {
  std::string s;
  if (!path || !pel::utf16_to_utf8(std::u16string_view(path, WideLen(path)), s)) return {};
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// Common entry test of the calls below. It does not look at the connection, so callers test that
// themselves; QuaylibLoader_Uninit can thus still free an object without one.
QuaylibDll* Get(QuaylibDll* c) {
  if (!c || c->signature != QUAYLIB_SIGNATURE || !c->module) {
    Log("QuaylibDll::Get: Invalid handle");
    g_status = 6;
    return nullptr;
  }
  return c;
}

template <class T>
bool Bind(HMODULE m, const char* name, T* out) {
  *out = reinterpret_cast<T>(GetProcAddress(m, name));
  return *out != nullptr;
}

// A fixed-size UTF-16 field from an ANSI text, NUL-padded.
void Field(void* field, size_t chars, const char* text) {
  // Starts as zeros, so the rest of the field stays zero. A text that does not fit with its
  // terminator is not cut: QuaylibLoader_AnsiToWide empties it.
  std::u16string wide(chars, u'\0');
  if (text) QuaylibLoader_AnsiToWide(text, wide.data(), static_cast<int>(chars));
  memcpy(field, wide.data(), chars * sizeof(WCHAR));
}

bool Missing(const char* s) { return !s || !*s; }
bool TooLong(const char* s, size_t limit) { return s && strlen(s) >= limit; }

// Wide to ANSI within max bytes (without terminator); false when it does not fit.
bool ToAnsi(const WCHAR* text, char* out, int max) {
  // The length includes the terminator, so 1 means an empty text, which is refused like a failed
  // conversion. out needs max + 1 bytes: the callers pass 64 with buffers of 65.
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1 || n - 1 > max) return false;
  return WideCharToMultiByte(CP_ACP, 0, text, -1, out, n, nullptr, nullptr) == n;
}

}  // namespace

int QuaylibLoader_GetStatus() { return g_status; }
int64_t QuaylibLoader_GetLastJobTime() { return g_lastJobTime; }

// Returns the units written with the terminator, so "abc" gives 4. When the text needs more than
// chars, out becomes an empty text and the result is 0.
int QuaylibLoader_AnsiToWide(const char* text, WCHAR* out, int chars) {
  if (!text || !out || chars <= 0) return 0;
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0 || n > chars) {
    out[0] = 0;
    return 0;
  }
  return MultiByteToWideChar(CP_ACP, 0, text, -1, out, chars);
}

int QuaylibDll_GetInstallDir(int kind, WCHAR* out) {
  if (!out) return 0;
  const WCHAR* key = u"";
  const WCHAR* value = u"";
  if (kind == 0) key = u"SOFTWARE\\Corvane\\Relaydock", value = u"InstalledPath";
  else if (kind == 1) key = u"SOFTWARE\\Corvane\\Trackmere\\Tmere", value = u"InstallDir";
  else {
    // An empty key would name the hive's own root: nothing to look up.
    Log("QuaylibDll::GetRegData: Unknown monitor");
    return 0;
  }
  // Code is loaded from where the machine's administrator says only: a
  // per-user entry could point any user's print job at a library of theirs.
  for (REGSAM view : {REGSAM(0), KEY_WOW64_64KEY}) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | view, &h) != ERROR_SUCCESS) {
      Log("RegKey::Open: RegOpenKeyEx() failed");
      continue;
    }
    WCHAR path[MAX_PATH] = {};
    // Holds back one unit for the terminator set below, as a registry string may come without one.
    // With MAX_PATH 260 the query gets 518 bytes, so the highest index written is 518 / 2 = 259.
    DWORD type = 0, bytes = sizeof path - sizeof(WCHAR);
    const LONG r = RegQueryValueExW(h, value, nullptr, &type, reinterpret_cast<BYTE*>(path), &bytes);
    if (RegCloseKey(h) != ERROR_SUCCESS) Log("RegKey::~RegKey: RegCloseKey() failed");
    if (r == ERROR_MORE_DATA) {
      Log("RegKey::Get: insufficient buffer");
      continue;
    }
    if (r != ERROR_SUCCESS) {
      Log("RegKey::Get: RegQueryValueEx() failed");
      continue;
    }
    if (type != REG_SZ) {
      Log("RegKey::Get: entry is not REG_SZ");
      continue;
    }
    path[bytes / sizeof(WCHAR)] = 0;
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) continue;
    std::u16string folder(path);
    // The result always ends with a separator, because QuaylibDll_Create appends the file name
    // directly. A file entry "C:\Mon\a.exe" and a folder entry "C:\Mon" both give "C:\Mon\".
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      const size_t slash = folder.find_last_of(u"\\/");
      folder = slash == std::u16string::npos ? std::u16string() : folder.substr(0, slash + 1);
    } else if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') {
      folder += u'\\';
    }
    if (folder.empty() || folder.size() >= MAX_PATH) continue;
    memcpy(out, folder.c_str(), (folder.size() + 1) * sizeof(WCHAR));
    return 1;
  }
  Log("QuaylibDll::GetInstallDir: failed");
  return 0;
}

// Accepts a regular file only if neither it nor its folder is writable by group or others, and
// both belong to an accepted owner. QuaylibDll_Create calls it right before loading, since loading
// a library already runs its code.
int QuaylibDll_IsTrustedFile(const WCHAR* path) {
  std::string native = Native(path);
  if (native.empty()) return 0;
  // The loader maps "NAME.dll" to "NAME.so": check the file it will load.
  if (native.size() > 4 && strcasecmp(native.c_str() + native.size() - 4, ".dll") == 0)
    native.replace(native.size() - 4, 4, ".so");
  struct stat st {}, folder {}, rootStat {};
  const size_t slash = native.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
  // lstat looks at the name itself, so a symbolic link is not a regular file here and is refused.
  if (lstat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & (S_IWGRP | S_IWOTH))) return 0;
  // A folder others may write to would let them swap the file after this check.
  if (stat(dir.c_str(), &folder) != 0 || (folder.st_mode & (S_IWGRP | S_IWOTH))) return 0;
  const bool haveRoot = stat(pel::root_folder().c_str(), &rootStat) == 0;
  // Accepted owners are uid 0 and the owner of the platform's root folder. If that folder cannot
  // be examined, only uid 0 remains.
  auto trusted = [&](uid_t uid) { return uid == 0 || (haveRoot && uid == rootStat.st_uid); };
  return trusted(st.st_uid) && trusted(folder.st_uid);
}

// Returns the object after a failed load too, with the cause in g_status: 2 when no folder was
// found, 3 when the file was refused, not loaded or lacks an export. Null means only that memory
// ran out, and the caller tells success by module.
QuaylibDll* QuaylibDll_Create(int kind) {
  auto* c = static_cast<QuaylibDll*>(psmem_memalloc(sizeof(QuaylibDll), __FILE__, __LINE__));
  if (!c) return nullptr;
  c->signature = QUAYLIB_SIGNATURE;
  c->kind = static_cast<DWORD>(kind);
  WCHAR folder[MAX_PATH] = {};
  if (!QuaylibDll_GetInstallDir(kind, folder)) {
    g_status = 2;
    return c;
  }
  std::u16string path = std::u16string(folder) + u"Quaylib64.dll";
  if (path.size() >= MAX_PATH) {
    Log("QuaylibDll::QuaylibDll: _tmakepath_s() failed");
    g_status = 3;
    return c;
  }
  if (!QuaylibDll_IsTrustedFile(path.c_str())) {
    Log("QuaylibDll::QuaylibDll: LoadLibrary() failed");
    g_status = 3;
    return c;
  }
  HMODULE m = LoadLibraryW(path.c_str());
  if (!m) {
    Log("QuaylibDll::QuaylibDll: LoadLibrary() failed");
    g_status = 3;
    return c;
  }
  const bool bound = Bind(m, "Quaylib_SetLogMethodW", &c->setLogMethod) && Bind(m, "Quaylib_Init", &c->init) &&
                     Bind(m, "Quaylib_Uninit", &c->uninit) && Bind(m, "Quaylib_GetClientIdW", &c->getClientId) &&
                     Bind(m, "Quaylib_GetJobIdW", &c->getJobId) && Bind(m, "Quaylib_SetW", &c->set) &&
                     Bind(m, "Quaylib_Send", &c->send);
  if (!bound) {
    Log("QuaylibDll::QuaylibDll: failed");
    FreeLibrary(m);
    g_status = 3;
    return c;
  }
  // Set only after all exports are bound, so an object that passes Get has no null function
  // pointer.
  c->module = m;
  c->setLogMethod(LogSink);
  return c;
}

// Does not close the connection; QuaylibLoader_Uninit does so beforehand, because unloading the
// library takes its functions away.
void QuaylibLoader_FreeObject(QuaylibDll* c) {
  if (!c) return;
  if (c->module) FreeLibrary(c->module);
  c->module = nullptr;
  c->signature = 0;
  psmem_memfree(c, __FILE__, __LINE__);
}

QuaylibDll* QuaylibLoader_Init(int kind) {
  if (kind != 0 && kind != 1) g_status = 1;
  QuaylibDll* c = QuaylibDll_Create(kind);
  if (!c || !c->module) {
    Log("QuaylibLoader_Init failed");
    QuaylibLoader_FreeObject(c);
    return nullptr;
  }
  // The log sink is already in place here, as QuaylibDll_Create sets it before the connection is
  // opened.
  c->connection = c->init(kind);
  if (!c->connection) {
    Log("QuaylibLoader_Init failed");
    g_status = 4;
    QuaylibLoader_FreeObject(c);
    return nullptr;
  }
  g_status = 0;
  return c;
}

const WCHAR* QuaylibLoader_GetClientId(QuaylibDll* connection) {
  QuaylibDll* c = Get(connection);
  if (!c || !c->connection) return nullptr;
  const WCHAR* id = c->getClientId(c->connection);
  if (!id || !*id) {
    Log("QuaylibLoader_GetClientId failed");
    g_status = 7;
    return nullptr;
  }
  return id;
}

int QuaylibLoader_GetJobId(QuaylibDll* connection, WCHAR* buffer, DWORD size) {
  QuaylibDll* c = Get(connection);
  if (!c || !c->connection || !buffer || size == 0) return 0;
  buffer[0] = 0;
  const BOOL ok = c->getJobId(c->connection, buffer, size);
  size_t n = 0;
  while (n < size && buffer[n]) ++n;
  // The scan above stops at size, so n equal to size means that no terminator was found; such a
  // text is refused, as is an empty one.
  if (!ok || n == 0 || n >= QUAYLIB_JOBID_MAX || n >= size) {
    Log("QuaylibLoader_GetJobId failed");
    g_status = 8;
    return 0;
  }
  return 1;
}

// Status 9 covers both a null info and a refusal by the library.
int QuaylibLoader_Set(QuaylibDll* connection, const void* info) {
  QuaylibDll* c = Get(connection);
  if (!c || !c->connection) return 0;
  if (!info) {
    Log("QuaylibLoader_Set: info is null");
    g_status = 9;
    return 0;
  }
  if (!c->set(c->connection, info)) {
    Log("QuaylibLoader_Set failed");
    g_status = 9;
    return 0;
  }
  return 1;
}

int QuaylibLoader_Send(QuaylibDll* connection) {
  QuaylibDll* c = Get(connection);
  if (!c || !c->connection) return 0;
  if (!c->send(c->connection)) {
    Log("QuaylibLoader_Send failed");
    g_status = 10;
    return 0;
  }
  return 1;
}

// Frees the object whether or not the library closed the connection, so the pointer is dead after
// this call unless Get refused it. An object without a connection is freed too but counts as a
// failure with status 5.
int QuaylibLoader_Uninit(QuaylibDll* connection) {
  QuaylibDll* c = Get(connection);
  if (!c) return 0;
  const BOOL ok = c->connection ? c->uninit(c->connection) : FALSE;
  QuaylibLoader_FreeObject(c);
  if (!ok) {
    Log("QuaylibLoader_Uninit failed");
    g_status = 5;
    return 0;
  }
  return 1;
}

int QuaylibLoader_IsAvailable() {
  QuaylibDll* c = QuaylibLoader_Init(1);
  return c ? QuaylibLoader_Uninit(c) : 0;
}

// Results: 1 started, 3 the library failed, 5 a text or the key is too long, 6 a needed text is
// null or empty, 7 an unknown kind. After a 1 the caller owns the connection; on other results it
// is closed here and, if the pointer was given, set to null.
int QuaylibLoader_StartJob(QuaylibDll** connection, char jobKey[48], const QUAYLIB_JOB* job) {
  if (!connection || !jobKey || !job) return 6;
  *connection = nullptr;
  if (Missing(job->text1) || Missing(job->text2) || Missing(job->text3) || Missing(job->text4)) return 6;
  if (job->kind == 0 && Missing(job->text5)) return 6;
  if (job->kind == 1 && (Missing(job->text6) || Missing(job->text7))) return 6;
  if (job->kind != 0 && job->kind != 1) return 7;
  // Limits count bytes and leave room for the terminator in the record's fields: 256 bytes of
  // text3 pass for a field of 257 units, and 257 give 5.
  if (TooLong(job->text1, 260) || TooLong(job->text2, 260) || TooLong(job->text3, 257) || TooLong(job->text4, 65))
    return 5;
  if (job->kind == 0 && TooLong(job->text5, 81)) return 5;
  if (job->kind == 1 && (TooLong(job->text6, 33) || TooLong(job->text7, 33))) return 5;

  QuaylibDll* c = QuaylibLoader_Init(1);
  if (!c) return 3;
  char client[65] = {}, jobId[65] = {};
  const WCHAR* clientWide = QuaylibLoader_GetClientId(c);
  WCHAR jobWide[QUAYLIB_JOBID_MAX] = {};
  if (!clientWide || !ToAnsi(clientWide, client, 64) || !QuaylibLoader_GetJobId(c, jobWide, QUAYLIB_JOBID_MAX) ||
      !ToAnsi(jobWide, jobId, 64)) {
    QuaylibLoader_Uninit(c);
    return 3;
  }
  // The key is an ANSI text here, such as "AB.17". It may have 47 bytes at most, as the caller's
  // buffer of 48 also takes the terminator.
  const std::string key = std::string(client) + "." + jobId;
  if (key.size() >= 48) {
    QuaylibLoader_Uninit(c);
    return 5;
  }
  memcpy(jobKey, key.c_str(), key.size() + 1);
  FILETIME ft{};
  GetSystemTimeAsFileTime(&ft);
  // Turns the 100 ns steps since 1601 into seconds since 1970: the high half counts 2^32 * 100 ns
  // = 429.4967296 s each, and 11644473600 s lie between the two years.
  const int64_t now = static_cast<int64_t>(static_cast<double>(ft.dwHighDateTime) * 429.4967296 +
                                           static_cast<double>(ft.dwLowDateTime) / 10000000.0 - 11644473600.0);
  // Noted before the job is handed over, so it changes even when QuaylibLoader_Set then fails.
  g_lastJobTime = now;

  QUAYLIB_JOBRECORD record;
  // Cleared as a whole, so the fields of the other kind, and the value for kind 1, reach the
  // library as zeros.
  memset(&record, 0, sizeof record);
  record.size = sizeof record;
  Field(record.jobKey, 65, key.c_str());
  Field(record.text2, 261, job->text2);
  if (job->kind == 0) {
    Field(record.text5, 81, job->text5);
    record.value = job->value;
  } else {
    Field(record.text6, 33, job->text6);
    Field(record.text7, 33, job->text7);
  }
  record.count = job->count;
  record.startTime = static_cast<DWORD>(static_cast<uint64_t>(now));
  Field(record.text1, 261, job->text1);
  QUAYLIB_INFORECORD info;
  memset(&info, 0, sizeof info);
  info.size = sizeof info;
  Field(info.text3, 257, job->text3);
  Field(info.text1, 261, job->text1);
  Field(info.text4, 65, job->text4);
  info.two = 2;
  info.one1 = 1;
  info.one2 = 1;
  // The library reaches the job record through this address. The record lives on this function's
  // stack, so the address holds only until the function returns.
  info.jobRecord = reinterpret_cast<uintptr_t>(&record);
  if (!QuaylibLoader_Set(c, &info)) {
    QuaylibLoader_Uninit(c);
    return 3;
  }
  *connection = c;
  return 1;
}

// Closes even after a failed send, so the connection is used up in both cases. If both steps fail,
// the status ends as 5 from closing, not 10 from sending.
int QuaylibLoader_SendAndClose(QuaylibDll* connection) {
  if (!connection) return 6;
  const int sent = QuaylibLoader_Send(connection);
  const int closed = QuaylibLoader_Uninit(connection);
  return sent && closed ? 1 : 3;
}

// Ends a started job without calling the library's send, for a job that is not to be reported.
int QuaylibLoader_Close(QuaylibDll* connection) {
  if (!connection) return 6;
  return QuaylibLoader_Uninit(connection) ? 1 : 3;
}
