#include "NonDev.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "CrUsrReg.h"
#include "TzRegdatChunk.h"
#include "platform/utf.h"
#include "platform/winreg.h"
#include "psmem.h"

namespace {

const char16_t kMagic[8] = u"NDEV001";
const char16_t kFaxMagic[8] = u"DFAX001";

DWORD Le32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }

bool HasMagic(const BYTE* p, const char16_t* magic) {
  for (int i = 0; i < 8; ++i)
    if ((p[2 * i] | p[2 * i + 1] << 8) != magic[i]) return false;
  return true;
}

}  // namespace

int NonDev_ReadFile(const WCHAR* path, BYTE** buffer, DWORD* bytes) {
  if (!path || !path[0] || !buffer || !bytes) return 0;
  *buffer = nullptr;
  *bytes = 0;
  size_t len = 0;
  while (path[len]) ++len;
  std::string native;
  if (!pel::utf16_to_utf8(std::u16string_view(path, len), native)) return 0;
  for (char& c : native)
    if (c == '\\') c = '/';
  // Settings come from a plain file only: no link, device or pipe.
  const int fd = ::open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st {};
  int ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
           static_cast<unsigned long long>(st.st_size) <= NONDEV_BLOCK_MAX;
  BYTE* data = nullptr;
  const DWORD size = ok ? static_cast<DWORD>(st.st_size) : 0;
  if (ok) data = static_cast<BYTE*>(psmem_memalloc(size, __FILE__, __LINE__));
  DWORD done = 0;
  while (data && done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<DWORD>(n);
  }
  ::close(fd);
  if (!data || done != size) {
    if (data) psmem_memfree(data, __FILE__, __LINE__);
    return 0;
  }
  *buffer = data;
  *bytes = size;
  return 1;
}

int NonDev_ReadPrinterDataChunks(HANDLE printer, BYTE** buffer, DWORD* size) {
  if (!buffer || !size) return 0;
  return tzRegdat_ReadChunks(printer, u"N_Dev", size, buffer, FALSE);
}

int NonDev_ReadFromStore(HANDLE printer, int source, BYTE** buffer, DWORD* size) {
  if (!printer || !buffer || !size) return 0;
  *buffer = nullptr;
  *size = 0;
  if (source == 2) return NonDev_ReadPrinterDataChunks(printer, buffer, size);
  if (source != 3) return 0;
  DWORD total = 0, bytes = sizeof total, type = 0;
  if (CrUsrReg_QueryValue(printer, &total, &bytes, &type, nullptr, u"N_DevSize") != 0 || bytes != 4 || total == 0 ||
      total > NONDEV_BLOCK_MAX)
    return 0;
  BYTE* data = static_cast<BYTE*>(psmem_memalloc(total, __FILE__, __LINE__));
  if (!data) return 0;
  bytes = total;
  if (CrUsrReg_QueryValue(printer, data, &bytes, &type, nullptr, u"N_Dev") != 0 || bytes != total) {
    psmem_memfree(data, __FILE__, __LINE__);
    return 0;
  }
  *buffer = data;
  *size = total;
  return 1;
}

int NonDev_ParseBlock(const BYTE* block, DWORD size, BYTE** faxBlock, BYTE* payload) {
  if (faxBlock) *faxBlock = nullptr;
  if (!block || !payload || size < NONDEV_HEADER_BYTES) return 0;
  if (!HasMagic(block, kMagic) || Le32(block + 16) != NONDEV_VERSION) return 0;
  const DWORD length = Le32(block + 20);
  // The caller's block is the job extension: a longer payload would run past it.
  if (length > NONDEV_PAYLOAD_MAX || length > size - NONDEV_HEADER_BYTES) return 0;
  if (length) memcpy(payload, block + NONDEV_HEADER_BYTES, length);
  const DWORD rest = size - NONDEV_HEADER_BYTES - length;
  if (!faxBlock) return rest == 0;
  const BYTE* fax = block + NONDEV_HEADER_BYTES + length;
  if (rest < 18 || !HasMagic(fax, kFaxMagic)) return 0;
  const DWORD entries = fax[16] | fax[17] << 8;
  if (rest != NONDEV_FAX_BASE_BYTES + NONDEV_FAX_ENTRY_BYTES * entries) return 0;
  BYTE* copy = static_cast<BYTE*>(psmem_memalloc(rest, __FILE__, __LINE__));
  if (!copy) return 0;
  memcpy(copy, fax, rest);
  *faxBlock = copy;
  return 1;
}

int NonDev_ReadSettings(HANDLE printer, const WCHAR* path, int source, BYTE** faxBlock, BYTE* payload) {
  if (faxBlock) *faxBlock = nullptr;
  if ((!printer && !path) || !payload) return 0;
  BYTE* block = nullptr;
  DWORD size = 0;
  const int read = path ? NonDev_ReadFile(path, &block, &size) : NonDev_ReadFromStore(printer, source, &block, &size);
  if (!read) return 0;
  const int ok = NonDev_ParseBlock(block, size, faxBlock, payload);
  psmem_memfree(block, __FILE__, __LINE__);
  return ok;
}
