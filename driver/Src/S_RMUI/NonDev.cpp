/*
 * Stores and fetches one binary block: a 24-byte header, the job extension and, when given, the
 * direct-fax block. NonDev_ReadSettings loads the raw bytes, has NonDev_ParseBlock check and split
 * them, then frees the raw copy. NonDev_WriteSettings builds the same layout and sends it out. A
 * source or mode of 2 means the printer data and 3 the user's key, but a path takes precedence
 * over both. No state is kept between calls.
 */
#include "NonDev.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "CdddFInf.h"
#include "CdmDdmDefaults.h"
#include "CrUsrReg.h"
#include "SettingsBlocks.h"
#include "platform/utf.h"
#include "platform/winerror.h"
#include "platform/winspool.h"
#include "psmem.h"

namespace {

constexpr DWORD kHeader = 24;
constexpr DWORD kFaxFixed = 1442;
constexpr DWORD kFaxEntry = 742;
// Size of a block whose 16-bit destination count is at its maximum: 24 + 2072 + 1442 + 742 * 65535
// = 48630508 bytes. The sum is made in 64 bits and still fits a DWORD.
constexpr uint64_t kLargest = kHeader + NONDEV_PAYLOAD_LIMIT + kFaxFixed + uint64_t{kFaxEntry} * 65535;
constexpr DWORD kChunk = 768;

// Sixteen bytes are seven UTF-16 characters and the terminator, so a longer tag with the same
// start does not match.
bool Magic(const BYTE* at, const char16_t* text) { return std::memcmp(at, text, 16) == 0; }

}  // namespace

int NonDev_ReadFile(const WCHAR* path, BYTE** buffer, DWORD* bytes) {
  if (!path || !buffer || !bytes) return 0;
  *buffer = nullptr;
  std::string utf8;
  if (!pel::utf16_to_utf8(path, utf8)) return 0;
  for (char& c : utf8)
    if (c == '\\') c = '/';
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the fstat below then turns
  // down whatever is not a regular file.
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
  // read may return less than asked for, so it is repeated. A file cut short meanwhile leaves got
  // below n, and the buffer is dropped.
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
  // Rounds up to whole pieces. A total of 2096 gives three: N_Dev1 and N_Dev2 with 768 bytes each
  // and N_Dev3 with 2096 - 1536 = 560.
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
  // CrUsrReg_QueryValue signals success with 0, whereas CrUsrReg_SetValue in NonDev_WriteSettings
  // signals it with a nonzero result.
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

// The payload is copied before the fax part is checked, so its content counts only when the result
// is 1. A stored length below 2072 leaves the tail of the caller's buffer as it was.
int NonDev_ParseBlock(const BYTE* block, DWORD size, BYTE** dfax, void* payload) {
  if (dfax) *dfax = nullptr;
  if (!block || !payload) return 0;
  DWORD version = 0, length = 0;
  // Has to come before the subtractions below: the sizes are unsigned, and size - kHeader would
  // wrap for a shorter block.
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
  // Without dfax the block must end right after the payload; with dfax a fax part is required, so
  // a block without one gives 0.
  if (!dfax) return rest == 0 ? 1 : 0;
  if (rest < 18 || !Magic(fax, u"DFAX001")) return 0;
  WORD n = 0;
  std::memcpy(&n, fax + 16, 2);
  // The destination count must account for each remaining byte: two destinations need 1442 + 2 *
  // 742 = 2926.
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

int NonDev_WriteSettings(HANDLE printer, const WCHAR* path, int mode, const BYTE* dfax, DWORD dfaxSize,
                         const void* payload) {
  // The cap on dfaxSize keeps the whole block within kLargest, the limit the readers apply.
  if ((!printer && !path) || !payload || (dfaxSize && !dfax) || dfaxSize > kLargest - kHeader - NONDEV_PAYLOAD_LIMIT)
    return 0;
  std::string block(kHeader + NONDEV_PAYLOAD_LIMIT + dfaxSize, '\0');
  static const char16_t kMagic[8] = u"NDEV001";
  std::memcpy(block.data(), kMagic, sizeof kMagic);
  const DWORD version = NONDEV_VERSION, length = NONDEV_PAYLOAD_LIMIT;
  std::memcpy(block.data() + 16, &version, 4);
  std::memcpy(block.data() + 20, &length, 4);
  std::memcpy(block.data() + kHeader, payload, NONDEV_PAYLOAD_LIMIT);
  if (dfaxSize) std::memcpy(block.data() + kHeader + NONDEV_PAYLOAD_LIMIT, dfax, dfaxSize);
  const DWORD total = static_cast<DWORD>(block.size());
  if (path) {
    std::string file;
    if (!pel::utf16_to_utf8(path, file)) return 0;
    // An existing regular file only: this writer makes none.
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    for (size_t done = 0; ok && done < block.size();) {
      const ssize_t n = ::write(fd, block.data() + done, block.size() - done);
      ok = n > 0;
      if (ok) done += static_cast<size_t>(n);
    }
    // close stands first in the expression so that the descriptor is released after a failed write
    // too; an error from close itself also gives 0.
    return ::close(fd) == 0 && ok ? 1 : 0;
  }
  if (mode == 3) {
    return CrUsrReg_SetValue(printer, &total, 4, REG_DWORD, nullptr, u"N_DevSize") &&
                   CrUsrReg_SetValue(printer, block.data(), total, REG_BINARY, nullptr, u"N_Dev")
               ? 1
               : 0;
  }
  if (mode != 2) return 0;
  const DWORD chunks = (total + kChunk - 1) / kChunk;
  // At most 99 pieces, or 76032 bytes, as in NonDev_ReadPrinterDataChunks. The test precedes the
  // first write, so an oversized block leaves the printer data untouched.
  if (chunks >= 100) return 0;
  DWORD size = total;
  if (SetPrinterDataW(printer, u"N_DevSize", REG_DWORD, reinterpret_cast<LPBYTE>(&size), 4) != ERROR_SUCCESS) return 0;
  for (DWORD k = 1; k <= chunks; ++k) {
    std::u16string name = u"N_Dev";
    for (char c : std::to_string(k)) name += static_cast<char16_t>(c);
    const DWORD n = k < chunks ? kChunk : total - kChunk * (chunks - 1);
    if (SetPrinterDataW(printer, name.c_str(), REG_BINARY, reinterpret_cast<LPBYTE>(block.data() + kChunk * (k - 1)),
                        n) != ERROR_SUCCESS)
      return 0;
  }
  return 1;
}

int NonDev_MakeDefaults(HANDLE printer, void* payload) {
  if (!payload) return 0;
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  if (!data) return 0;
  std::vector<BYTE> job(TZ_JOBSETTINGS_BYTES);
  const int ok = CdmDdm_BuildDefaults(data, job.data(), nullptr, u"DummyName");
  // Closed before ok is tested, so that both outcomes release the printer's data.
  CdddFInf_Close(data);
  if (!ok) return 0;
  // The defaults come as a device mode followed by the job extension; only the extension is handed
  // out.
  std::memcpy(payload, job.data() + TZ_DEVMODE_BYTES, NONDEV_PAYLOAD_LIMIT);
  return 1;
}
