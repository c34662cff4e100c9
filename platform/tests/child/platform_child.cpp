// Child process for the platform tests: runs one registry job in a process
// of its own and prints what each call answered, or ("run") takes kernel
// object and module calls one a line from stdin and answers each with a line,
// or ("iptable") prints the IP interface table of its network namespace, or
// ("sha256") hashes a text and says whether libcrypto was mapped before and
// after.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/bcrypt.h"
#include "platform/iphlpapi.h"
#include "platform/winerror.h"
#include "platform/winfile.h"
#include "platform/winmodule.h"
#include "platform/winprocess.h"
#include "platform/winreg.h"
#include "platform/winsecurity.h"
#include "platform/winshutdown.h"
#include "platform/winsync.h"
#include "platform/winwow64.h"

namespace {

std::u16string wide(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// add KEY NAME COUNT: adds 1 to the DWORD value COUNT times, each a fresh
// open, read and write as separate processes would do it.
int add(const char* keyName, const char* valueName, int count) {
  const std::u16string key = wide(keyName), name = wide(valueName);
  for (int i = 0; i < count; ++i) {
    HKEY k;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                        nullptr) != ERROR_SUCCESS)
      return 2;
    DWORD v = 0, size = sizeof v;
    LONG r = RegQueryValueExW(k, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size);
    if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) return 3;
    ++v;
    if (RegSetValueExW(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), sizeof v) != ERROR_SUCCESS)
      return 4;
    RegCloseKey(k);
  }
  return 0;
}

// probe KEY: what a user who does not own the machine hive may do.
int probe(const char* keyName) {
  const std::u16string key = wide(keyName);
  HKEY k = nullptr;
  std::printf("open_read=%ld\n", static_cast<long>(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k)));
  DWORD v = 0, size = sizeof v;
  std::printf("query=%ld\n", static_cast<long>(RegQueryValueExW(k, u"Value", nullptr, nullptr,
                                                                reinterpret_cast<BYTE*>(&v), &size)));
  std::printf("set_read_handle=%ld\n",
              static_cast<long>(RegSetValueExW(k, u"Value", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4)));
  RegCloseKey(k);
  HKEY w = nullptr;
  std::printf("open_write=%ld\n", static_cast<long>(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_WRITE, &w)));
  std::printf("create=%ld\n", static_cast<long>(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Other", 0, nullptr, 0,
                                                                KEY_ALL_ACCESS, nullptr, &w, nullptr)));
  std::printf("set_root=%ld\n", static_cast<long>(RegSetValueExW(HKEY_LOCAL_MACHINE, u"X", 0, REG_DWORD,
                                                                 reinterpret_cast<BYTE*>(&v), 4)));
  std::printf("delete=%ld\n", static_cast<long>(RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str())));
  HKEY u = nullptr;
  std::printf("user_create=%ld\n", static_cast<long>(RegCreateKeyExW(HKEY_CURRENT_USER, u"Mine", 0, nullptr, 0,
                                                                     KEY_ALL_ACCESS, nullptr, &u, nullptr)));
  std::printf("user_set=%ld\n",
              static_cast<long>(RegSetValueExW(u, u"V", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4)));
  RegCloseKey(u);
  return 0;
}

// run: one call a line, one answer a line, on the last handle made.
//   mutex NAME OWN | open-mutex NAME | event NAME MANUAL INITIAL | open-event NAME
//       -> "<1 if a handle, else 0> <last error>"
//   wait MS -> the wait's result;  release | set | reset -> "1", or "0 <last error>"
//   load PATH -> 1 or 0;  call X -> pel_testmod_answer(X);  close -> 1 or 0
//   runas PROGRAM PARAMETERS -> "<result> <last error> <1 if a process>", the
//       process waited for;  admin -> "<IsUserAnAdmin> <member of Administrators>"
//   delete-later PATH -> "<MoveFileExW result> <last error>"
//   reboot -> "<AdjustTokenPrivileges last error> <ExitWindowsEx result> <last error>"
int run() {
  HANDLE h = nullptr;
  int (*answer)(int) = nullptr;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string op, name;
    in >> op;
    std::ostringstream out;
    if (op == "mutex" || op == "event" || op == "open-mutex" || op == "open-event") {
      in >> name;
      int a = 0, b = 0;
      in >> a >> b;
      std::u16string w(name.begin(), name.end());
      h = op == "mutex"        ? CreateMutexW(nullptr, a, w.c_str())
          : op == "event"      ? CreateEventW(nullptr, a, b, w.c_str())
          : op == "open-mutex" ? OpenMutexW(SYNCHRONIZE, FALSE, w.c_str())
                               : OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, w.c_str());
      out << (h ? 1 : 0) << ' ' << GetLastError();
    } else if (op == "wait") {
      DWORD ms = 0;
      in >> ms;
      out << WaitForSingleObject(h, ms);
    } else if (op == "release" || op == "set" || op == "reset") {
      BOOL r = op == "release" ? ReleaseMutex(h) : op == "set" ? SetEvent(h) : ResetEvent(h);
      out << r;
      if (!r) out << ' ' << GetLastError();
    } else if (op == "runas") {
      in >> name;
      std::string params;
      std::getline(in, params);
      if (!params.empty() && params[0] == ' ') params.erase(0, 1);
      std::u16string file(name.begin(), name.end()), wparams(params.begin(), params.end());
      SHELLEXECUTEINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = SEE_MASK_NOCLOSEPROCESS;
      info.lpVerb = u"runas";
      info.lpFile = file.c_str();
      info.lpParameters = wparams.c_str();
      info.nShow = 1;
      BOOL r = ShellExecuteExW(&info);
      out << r << ' ' << GetLastError() << ' ' << (info.hProcess ? 1 : 0);
      if (info.hProcess) {
        WaitForSingleObject(info.hProcess, INFINITE);
        CloseHandle(info.hProcess);
      }
    } else if (op == "delete-later") {
      in >> name;
      std::u16string path(name.begin(), name.end());
      BOOL r = MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
      out << r << ' ' << GetLastError();
    } else if (op == "reboot") {
      HANDLE token = nullptr;
      TOKEN_PRIVILEGES tp{1, {{{0, 0}, SE_PRIVILEGE_ENABLED}}};
      DWORD adjusted = 0;
      if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token) &&
          LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &tp.Privileges[0].Luid) &&
          AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr))
        adjusted = GetLastError();
      if (token) CloseHandle(token);
      BOOL r = ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_FLAG_PLANNED);
      out << adjusted << ' ' << r << ' ' << GetLastError();
    } else if (op == "admin") {
      SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
      PSID admins = nullptr;
      BOOL member = FALSE;
      if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                   &admins)) {
        if (!CheckTokenMembership(nullptr, admins, &member)) member = -1;
        FreeSid(admins);
      }
      out << IsUserAnAdmin() << ' ' << member;
    } else if (op == "close") {
      out << CloseHandle(h);
      h = nullptr;
    } else if (op == "load") {
      in >> name;
      HMODULE m = LoadLibraryA(name.c_str());
      answer = m ? reinterpret_cast<int (*)(int)>(GetProcAddress(m, "pel_testmod_answer")) : nullptr;
      out << (answer ? 1 : 0);
    } else if (op == "call") {
      int x = 0;
      in >> x;
      out << (answer ? answer(x) : -1);
    } else {
      out << "?";
    }
    std::cout << out.str() << std::endl;
  }
  return 0;
}

// iptable FAMILY: the IP interface table of this process's network
// namespace, one row a line: family index mtu connected forwarding nd luid.
int iptable(const char* family) {
  auto get = reinterpret_cast<PFN_GetIpInterfaceTable>(pel_iphlpapi_proc("GetIpInterfaceTable"));
  auto release = reinterpret_cast<PFN_FreeMibTable>(pel_iphlpapi_proc("FreeMibTable"));
  if (!get || !release) return 2;
  MIB_IPINTERFACE_TABLE* table = nullptr;
  const DWORD r = get(static_cast<USHORT>(std::atoi(family)), &table);
  std::printf("result=%lu\n", static_cast<unsigned long>(r));
  if (r != ERROR_SUCCESS) return 0;
  for (ULONG i = 0; i < table->NumEntries; ++i) {
    const MIB_IPINTERFACE_ROW& row = table->Table[i];
    std::printf("%u %lu %lu %u %u %u %llu\n", row.Family, static_cast<unsigned long>(row.InterfaceIndex),
                static_cast<unsigned long>(row.NlMtu), row.Connected, row.ForwardingEnabled,
                row.SupportsNeighborDiscovery, static_cast<unsigned long long>((row.InterfaceLuid >> 24) & 0xFFFFFF));
  }
  release(table);
  return 0;
}

// Whether libcrypto is among the process's mappings.
bool crypto_mapped() {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return false;
  char line[4096];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, maps)) found = std::strstr(line, "/libcrypto.so") != nullptr;
  std::fclose(maps);
  return found;
}

// sha256 TEXT: "before B after A DIGEST" (B, A: whether libcrypto was mapped
// before and after), DIGEST TEXT's SHA-256 in hex as the CNG calls make it;
// or the first status that failed ("failed 0x...").
int sha256(const char* text) {
  const bool before = crypto_mapped();
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  unsigned char digest[32] = {};
  NTSTATUS st = BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  if (BCRYPT_SUCCESS(st)) st = BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0);
  if (BCRYPT_SUCCESS(st))
    st = BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(text)), static_cast<ULONG>(std::strlen(text)), 0);
  if (BCRYPT_SUCCESS(st)) st = BCryptFinishHash(hash, digest, sizeof digest, 0);
  if (hash) BCryptDestroyHash(hash);
  if (alg) BCryptCloseAlgorithmProvider(alg, 0);
  if (!BCRYPT_SUCCESS(st)) {
    std::printf("failed 0x%08lx\n", static_cast<unsigned long>(static_cast<ULONG>(st)));
    return 0;
  }
  std::printf("before %d after %d ", before, crypto_mapped());
  for (unsigned char c : digest) std::printf("%02x", c);
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "run") == 0) return run();
  if (argc == 5 && std::strcmp(argv[1], "add") == 0) return add(argv[2], argv[3], std::atoi(argv[4]));
  if (argc == 3 && std::strcmp(argv[1], "probe") == 0) return probe(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "iptable") == 0) return iptable(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "sha256") == 0) return sha256(argv[2]);
  std::fprintf(stderr, "usage: platform_child add KEY NAME COUNT | probe KEY | iptable FAMILY | sha256 TEXT | run\n");
  return 64;
}
