/*
 * Loads the job-monitoring library and passes it a description of a print job. QuaylibLoader_Init
 * finds the library, binds its exports and opens a connection, which the other calls take through
 * the QuaylibDll object. QuaylibLoader_StartJob opens a connection, builds the job key and two
 * binary records and hands them over. The caller then owns the connection and ends it with
 * QuaylibLoader_SendAndClose or QuaylibLoader_Close.
 */
#include "Quaylib.h"

#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>
#include <type_traits>
#include <vector>

#include "TraceLog.h"
#include "platform/codepage.h"
#include "platform/moduletrust.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winreg.h"
#include "psmem.h"

namespace {

constexpr DWORD kSignature = 88;

void Sink(const WCHAR*) {}
void Log(const char16_t*) {}  // the client's log sink discards its texts

bool Valid(QuaylibDll* q) {
  if (!q || q->signature != kSignature || !q->module) {
    Log(u"QuaylibDll::Get: Invalid handle");
    return false;
  }
  return q->connection != 0;
}

// Unloads the library and frees the object without closing the connection; QuaylibLoader_Uninit
// does that first, while the library's code is still loaded.
void FreeObject(QuaylibDll* q) {
  if (!q) return;
  if (q->module) FreeLibrary(q->module);
  q->signature = 0;
  psmem_memfree(q, __FILE__, __LINE__);
}

// Copies at most chars - 1 units into a cleared field, so the field always ends with a terminator.
// A null or empty text leaves it all zero.
void PutWide(BYTE* at, size_t chars, const char* ansi) {
  std::memset(at, 0, chars * 2);
  std::u16string wide;
  if (ansi && *ansi) pel::multibyte_to_wide(CP_ACP, ansi, wide);
  std::memcpy(at, wide.data(), std::min(wide.size(), chars - 1) * 2);
}

}  // namespace

bool QuaylibDll_GetInstallDir(DWORD kind, WCHAR* folder, DWORD chars) {
  const char16_t* key = kind == 0 ? u"SOFTWARE\\Corvane\\Relaydock" : kind == 1 ? u"SOFTWARE\\Corvane\\Trackmere\\Tmere" : u"";
  const char16_t* value = kind == 0 ? u"InstalledPath" : kind == 1 ? u"InstallDir" : u"";
  if (kind > 1) Log(u"QuaylibDll::GetRegData: Unknown monitor");
  // The machine-wide entry only: a per-user entry would let any user pick the code.
  for (REGSAM access : {KEY_READ, KEY_READ | KEY_WOW64_64KEY}) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, access, &h) != ERROR_SUCCESS) continue;
    WCHAR buffer[260] = {};
    DWORD type = 0, bytes = sizeof buffer;
    const LONG rc = RegQueryValueExW(h, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS || type != REG_SZ || bytes >= sizeof buffer) continue;
    std::u16string path(buffer);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) continue;
    // The entry may name a file instead of a folder: "/opt/mon/tool" then gives "/opt/mon". A file
    // name without a separator gives an empty folder and is skipped.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      const size_t slash = path.find_last_of(u"/\\");
      path = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
    }
    if (path.empty() || path.size() + 1 > chars) continue;
    std::memcpy(folder, path.c_str(), (path.size() + 1) * 2);
    return true;
  }
  Log(u"QuaylibDll::GetInstallDir: failed");
  return false;
}

QuaylibDll* QuaylibLoader_Init(DWORD kind) {
  auto* q = static_cast<QuaylibDll*>(psmem_memalloc(sizeof(QuaylibDll), __FILE__, __LINE__));
  if (!q) return nullptr;
  q->signature = kSignature;
  q->kind = kind;
  WCHAR folder[260] = {};
  bool ok = QuaylibDll_GetInstallDir(kind, folder, 260);
  std::u16string path;
  if (ok) {
    path = std::u16string(folder) + u"/Quaylib64.dll";
    // The check is made on the ".so" name beside the ".dll" name: "/opt/mon/Quaylib64.dll" becomes
    // "/opt/mon/Quaylib64.so".
    std::u16string so = path.substr(0, path.size() - 4) + u".so";
    // Code runs only from a file nobody but root or this user could have replaced.
    ok = path.size() < 260 && PelIsTrustedModuleFileW(so.c_str());
  }
  if (ok) q->module = LoadLibraryW(path.c_str());
  ok = ok && q->module;
  // Once ok is false the remaining calls do nothing, so one absent export fails the whole load and
  // no pointer is called unless all seven were found.
  auto bind = [&](auto& slot, const char* name) {
    if (!ok) return;
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(GetProcAddress(q->module, name));
    ok = slot != nullptr;
  };
  bind(q->setLogMethod, "Quaylib_SetLogMethodW");
  bind(q->init, "Quaylib_Init");
  bind(q->uninit, "Quaylib_Uninit");
  bind(q->getClientId, "Quaylib_GetClientIdW");
  bind(q->getJobId, "Quaylib_GetJobIdW");
  bind(q->set, "Quaylib_SetW");
  bind(q->send, "Quaylib_Send");
  if (ok) q->setLogMethod(Sink);
  if (ok) q->connection = q->init(kind);
  if (!ok || !q->connection) {
    Log(u"QuaylibLoader_Init failed");
    FreeObject(q);
    return nullptr;
  }
  return q;
}

const WCHAR* QuaylibLoader_GetClientId(QuaylibDll* q) {
  if (!Valid(q)) return nullptr;
  const WCHAR* id = q->getClientId(q->connection);
  return id && id[0] ? id : nullptr;
}

int QuaylibLoader_GetJobId(QuaylibDll* q, WCHAR* buffer, DWORD size) {
  if (!Valid(q) || !buffer || size == 0) return 0;
  buffer[0] = 0;
  if (!q->getJobId(q->connection, buffer, size)) return 0;
  // Ends the text whatever the library wrote, so that the length below is taken within the buffer.
  buffer[size - 1] = 0;
  const size_t n = std::char_traits<char16_t>::length(buffer);
  return n >= 1 && n <= 64 ? 1 : 0;
}

int QuaylibLoader_Set(QuaylibDll* q, const void* info) {
  if (!Valid(q) || !info) return 0;
  return q->set(q->connection, info) ? 1 : 0;
}

int QuaylibLoader_Send(QuaylibDll* q) { return Valid(q) && q->send(q->connection) ? 1 : 0; }

// Frees the object even when the library reports a failure, so q must not be used again after this
// call.
int QuaylibLoader_Uninit(QuaylibDll* q) {
  if (!q || q->signature != kSignature) return 0;
  const int ok = q->module && q->connection && q->uninit(q->connection) ? 1 : 0;
  FreeObject(q);
  return ok;
}

// Answers by opening and closing a real connection of kind 1, so it is 1 only when both steps
// succeed.
int QuaylibLoader_IsAvailable() {
  QuaylibDll* q = QuaylibLoader_Init(1);
  return q ? QuaylibLoader_Uninit(q) : 0;
}

// Results: 1 started, 3 the library failed, 5 a text or the key is too long, 6 an argument is
// null, 7 an unknown kind. The null tests run first, so kind 2 without text1 gives 6, not 7.
int QuaylibLoader_StartJob(QuaylibDll** connection, WCHAR* key, const QUAYLIBJOBINFO* job) {
  if (!connection || !key || !job) return 6;
  *connection = nullptr;
  if (!job->text1 || !job->text2 || !job->text3 || !job->text4) return 6;
  if (job->kind == 0 && !job->text5) return 6;
  if (job->kind == 1 && (!job->text6 || !job->text7)) return 6;
  if (job->kind > 1) return 7;
  if (std::strlen(job->text1) >= 260 || std::strlen(job->text2) >= 260 || std::strlen(job->text3) >= 257 ||
      std::strlen(job->text4) >= 65 || (job->kind == 0 && std::strlen(job->text5) > 80) ||
      (job->kind == 1 && (std::strlen(job->text6) >= 33 || std::strlen(job->text7) >= 33)))
    return 5;
  QuaylibDll* q = QuaylibLoader_Init(job->kind);
  if (!q) return 3;
  const WCHAR* client = QuaylibLoader_GetClientId(q);
  WCHAR jobId[65] = {};
  if (!client || !QuaylibLoader_GetJobId(q, jobId, 65)) {
    QuaylibLoader_Uninit(q);
    return 3;
  }
  // The key joins both identities with a dot: "AB" and "17" give "AB.17". Up to 64 characters fit
  // the caller's 65 with the terminator.
  const std::u16string fullKey = std::u16string(client) + u"." + jobId;
  if (fullKey.size() > 64) {
    QuaylibLoader_Uninit(q);
    return 5;
  }
  // Both records start zeroed and are filled by fixed offsets. In rec the key takes 65 * 2 = 130
  // bytes from 4, so text2 starts at 134; its 261 units take 522 bytes, so text5 starts at 656.
  // Bytes that are not set here stay zero.
  std::vector<BYTE> info(QUAYLIB_INFO_BYTES), rec(QUAYLIB_JOB_BYTES);
  auto put32 = [](std::vector<BYTE>& b, size_t at, DWORD v) { std::memcpy(b.data() + at, &v, 4); };
  put32(rec, 0, QUAYLIB_JOB_BYTES);
  std::memcpy(rec.data() + 4, fullKey.c_str(), fullKey.size() * 2);
  PutWide(rec.data() + 134, 261, job->text2);
  if (job->kind == 0) PutWide(rec.data() + 656, 81, job->text5);
  if (job->kind == 1) {
    PutWide(rec.data() + 818, 33, job->text6);
    PutWide(rec.data() + 884, 33, job->text7);
  }
  put32(rec, 952, job->count);
  put32(rec, 956, static_cast<DWORD>(std::time(nullptr)));
  put32(rec, 964, job->kind == 0 ? job->value : 0);
  PutWide(rec.data() + 968, 261, job->text1);
  put32(info, 0, QUAYLIB_INFO_BYTES);
  PutWide(info.data() + 4, 257, job->text3);
  PutWide(info.data() + 518, 261, job->text1);
  PutWide(info.data() + 1040, 65, job->text4);
  put32(info, 1172, 2);
  put32(info, 1176, 1);
  put32(info, 1180, 1);
  // The first record is reached by its address inside the second. rec is freed on return, so the
  // address holds only during the QuaylibLoader_Set call.
  const uint64_t address = reinterpret_cast<uintptr_t>(rec.data());
  std::memcpy(info.data() + 1184, &address, 8);
  if (!QuaylibLoader_Set(q, info.data())) {
    QuaylibLoader_Uninit(q);
    return 3;
  }
  std::memcpy(key, fullKey.c_str(), (fullKey.size() + 1) * 2);
  *connection = q;
  return 1;
}

// Closes the connection even when sending failed, so q is used up either way; 1 needs both steps
// to succeed.
int QuaylibLoader_SendAndClose(QuaylibDll* q) {
  if (!q) return 6;
  const int sent = QuaylibLoader_Send(q);
  const int closed = QuaylibLoader_Uninit(q);
  return sent && closed ? 1 : 3;
}

int QuaylibLoader_Close(QuaylibDll* q) {
  if (!q) return 6;
  return QuaylibLoader_Uninit(q) ? 1 : 3;
}
