#include "NonDev.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "CrUsrReg.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winspool.h"
#include "psmem.h"

namespace {

constexpr DWORD kHeader = 24;
constexpr DWORD kFaxFixed = 1442;
constexpr DWORD kFaxEntry = 742;
constexpr uint64_t kLargest = kHeader + NONDEV_PAYLOAD_LIMIT + kFaxFixed + uint64_t{kFaxEntry} * 65535;
constexpr DWORD kChunk = 768;

bool Magic(const BYTE* at, const char16_t* text) { return std::memcmp(at, text, 16) == 0; }

}  // namespace

int NonDev_ReadFile(const WCHAR* path, BYTE** buffer, DWORD* bytes) {
  if (!path || !buffer || !bytes) return 0;
  *buffer = nullptr;
  std::string utf8;
  if (!pel::utf16_to_utf8(path, utf8)) return 0;
  for (char& c : utf8)
    if (c == '\\') c = '/';
  const int fd = open(utf8.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || static_cast<uint64_t>(st.st_size) > kLargest) {
    close(fd);
    return 0;
  }
  const DWORD n = static_cast<DWORD>(st.st_size);
  auto* b = static_cast<BYTE*>(psmem_memalloc(n, __FILE__, __LINE__));
  DWORD got = 0;
  while (b && got < n) {
    const ssize_t r = read(fd, b + got, n - got);
    if (r <= 0) break;
    got += static_cast<DWORD>(r);
  }
  close(fd);
  if (!b || got != n) {
    if (b) psmem_memfree(b, __FILE__, __LINE__);
    return 0;
  }
  *buffer = b;
  *bytes = n;
  return 1;
}

int NonDev_ReadPrinterDataChunks(HANDLE printer, BYTE** buffer, DWORD* bytes) {
  if (!printer || !buffer || !bytes) return 0;
  *buffer = nullptr;
  DWORD total = 0, type = 0, needed = 0;
  if (GetPrinterDataW(printer, u"N_DevSize", &type, reinterpret_cast<LPBYTE>(&total), 4, &needed) !=
          ERROR_SUCCESS ||
      needed != 4 || total == 0)
    return 0;
  // Checked before rounding up, which wraps near 4 GiB.
  if (total > kChunk * 99) return 0;
  const DWORD chunks = (total + kChunk - 1) / kChunk;
  auto* b = static_cast<BYTE*>(psmem_memalloc(total, __FILE__, __LINE__));
  if (!b) return 0;
  for (DWORD k = 1; k <= chunks; ++k) {
    std::u16string name = u"N_Dev";
    for (char c : std::to_string(k)) name += static_cast<char16_t>(c);
    const DWORD want = k < chunks ? kChunk : total - kChunk * (chunks - 1);
    DWORD got = 0;
    if (GetPrinterDataW(printer, name.c_str(), &type, b + kChunk * (k - 1), want, &got) != ERROR_SUCCESS ||
        got != want) {
      psmem_memfree(b, __FILE__, __LINE__);
      return 0;
    }
  }
  *buffer = b;
  *bytes = total;
  return 1;
}

int NonDev_ReadFromStore(HANDLE printer, int source, BYTE** buffer, DWORD* bytes) {
  if (!buffer || !bytes) return 0;
  *buffer = nullptr;
  if (source == 2) return NonDev_ReadPrinterDataChunks(printer, buffer, bytes);
  if (source != 3) return 0;
  DWORD size = 0, sizeBytes = 4, type = 0;
  if (CrUsrReg_QueryValue(printer, &size, &sizeBytes, &type, nullptr, u"N_DevSize") != 0 || sizeBytes != 4 ||
      size == 0 || size > kLargest)
    return 0;
  auto* b = static_cast<BYTE*>(psmem_memalloc(size, __FILE__, __LINE__));
  if (!b) return 0;
  DWORD got = size;
  if (CrUsrReg_QueryValue(printer, b, &got, &type, nullptr, u"N_Dev") != 0 || got != size) {
    psmem_memfree(b, __FILE__, __LINE__);
    return 0;
  }
  *buffer = b;
  *bytes = size;
  return 1;
}

int NonDev_ParseBlock(const BYTE* block, DWORD size, BYTE** dfax, void* payload) {
  if (dfax) *dfax = nullptr;
  if (!block || !payload) return 0;
  DWORD version = 0, length = 0;
  if (size < kHeader) return 0;
  std::memcpy(&version, block + 16, 4);
  std::memcpy(&length, block + 20, 4);
  // A payload larger than the job extension is refused before anything is copied.
  if (!Magic(block, u"NDEV001") || version != NONDEV_VERSION || length > NONDEV_PAYLOAD_LIMIT ||
      length > size - kHeader)
    return 0;
  std::memcpy(payload, block + kHeader, length);
  const DWORD rest = size - kHeader - length;
  const BYTE* fax = block + kHeader + length;
  if (!dfax) return rest == 0 ? 1 : 0;
  if (rest < 18 || !Magic(fax, u"DFAX001")) return 0;
  WORD n = 0;
  std::memcpy(&n, fax + 16, 2);
  if (rest != kFaxFixed + kFaxEntry * static_cast<DWORD>(n)) return 0;
  *dfax = static_cast<BYTE*>(psmem_memalloc(rest, __FILE__, __LINE__));
  if (!*dfax) return 0;
  std::memcpy(*dfax, fax, rest);
  return 1;
}

int NonDev_ReadSettings(HANDLE printer, const WCHAR* path, int source, BYTE** dfax, void* payload) {
  if (dfax) *dfax = nullptr;
  if ((!printer && !path) || !payload) return 0;
  BYTE* block = nullptr;
  DWORD size = 0;
  const int read = path ? NonDev_ReadFile(path, &block, &size) : NonDev_ReadFromStore(printer, source, &block, &size);
  if (!read) return 0;
  const int ok = NonDev_ParseBlock(block, size, dfax, payload);
  psmem_memfree(block, __FILE__, __LINE__);
  return ok;
}
