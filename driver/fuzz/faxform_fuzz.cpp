// Direct-fax form and header records from outside bytes: the form named by
// the job settings as a form call, the job record's text as the job header,
// a destination header of parts of any length, and the form file of the
// driver folder read back in chunks. Each record is built into a buffer of
// exactly the size its sizing call answered.
#include <libgen.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CFax.h"
#include "Enable.h"
#include "JOBOUTP.h"
#include "TzPD.h"
#include "fuzz_printer.h"
#include "psmem.h"
#include "platform/utf.h"
#include "platform/winfile.h"

namespace {
HANDLE g_printer = nullptr;
std::string g_formPath;

// The next piece of the input: a 16-bit length, then up to that many bytes.
std::vector<BYTE> Take(const uint8_t*& data, size_t& size) {
  size_t n = 0;
  for (int i = 0; i < 2 && size; ++i, ++data, --size) n |= size_t{*data} << (8 * i);
  n = std::min(n, size);
  std::vector<BYTE> piece(data, data + n);
  data += n;
  size -= n;
  return piece;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string folder = PEL_FUZZ_DDD;
  const std::string file = basename(folder.data());
  folder = PEL_FUZZ_DDD;
  folder = dirname(folder.data());
  g_printer = fuzzprinter::Open(folder, file);
  if (!g_printer) return 0;
  // The fixture's table 28 names the form file "first" in the driver folder.
  if (WCHAR* driverFolder = TzPD_GetDriverFolder(g_printer)) {
    pel::utf16_to_utf8(driverFolder, g_formPath);
    psmem_memfree(driverFolder, __FILE__, __LINE__);
    g_formPath += "/first";
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_printer || g_formPath.empty()) __builtin_trap();
  auto pdev = std::make_unique<PDEV>();
  auto printerData = std::make_unique<PRINTERDATA>();
  pdev->printerData = printerData.get();
  pdev->printer = g_printer;
  const LONG live = psmem_GetLiveCount();

  // The form named by the job settings (item 378, 258 bytes at 2324).
  const std::vector<BYTE> form = Take(data, size);
  if (!form.empty())
    std::memcpy(reinterpret_cast<BYTE*>(&pdev->settings) + 2324, form.data(), std::min<size_t>(form.size(), 258));
  const int callSize = CFAX_GetFormCallSize(pdev.get());
  if (callSize >= 0) {
    std::vector<BYTE> call(static_cast<size_t>(callSize));
    if (CFAX_BuildFormCall(pdev.get(), call.data()) != callSize) __builtin_trap();
  }

  // The job header from a job record.
  FAXJOBRECORD job{};
  const std::vector<BYTE> jobBytes = Take(data, size);
  if (!jobBytes.empty()) std::memcpy(&job, jobBytes.data(), std::min(jobBytes.size(), sizeof job));
  const int jobSize = CFax_GetJobHeaderSize(reinterpret_cast<const BYTE*>(&job));
  if (jobSize >= 0) {
    std::vector<BYTE> header(static_cast<size_t>(jobSize));
    if (CFax_BuildJobHeader(reinterpret_cast<const BYTE*>(&job), header.data()) != jobSize) __builtin_trap();
  }

  // A destination header of a destination record and three parts.
  std::vector<BYTE> destination = Take(data, size);
  destination.resize(FAXDEST_BYTES);
  const std::vector<BYTE> a = Take(data, size), b = Take(data, size), c = Take(data, size);
  const CFAXHEADERPARTS parts{a.data(), static_cast<DWORD>(a.size()), b.data(), static_cast<DWORD>(b.size()),
                              c.data(), static_cast<DWORD>(c.size())};
  const int destSize = CFax_GetDestHeaderSize(destination.data(), &parts);
  if (destSize >= 0) {
    std::vector<BYTE> header(static_cast<size_t>(destSize));
    if (CFax_BuildDestHeader(destination.data(), &parts, header.data()) != destSize) __builtin_trap();
  }

  // The rest is the form file, read back whole in chunks of any size.
  {
    std::ofstream out(g_formPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const int piece = size ? 1 + data[0] % 700 : 16384;
  HANDLE file = CFAX_OpenFormFile(pdev.get());
  if (file == INVALID_HANDLE_VALUE) __builtin_trap();
  std::vector<BYTE> read, chunk(static_cast<size_t>(piece));
  for (int n; (n = CFAX_ReadChunk(file, piece, chunk.data())) > 0;)
    read.insert(read.end(), chunk.begin(), chunk.begin() + n);
  if (read.size() != size || (size && std::memcmp(read.data(), data, size) != 0)) __builtin_trap();
  if (psmem_GetLiveCount() != live) __builtin_trap();
  return 0;
}
