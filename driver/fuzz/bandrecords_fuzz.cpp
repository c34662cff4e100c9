// A job's recorded pages read back from a band file the input has written and
// then damaged: pages of page data and typed band records are recorded as the
// bands of a page are, bytes of the file are overwritten (a file on disk is
// anyone's), and every page is replayed through its record chain as the page
// end replays it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "BandChain.h"
#include "JOBDATA.h"
#include "pel_fuzz_folder.h"

namespace {

// Reads the input front to back; past its end every value is 0.
struct Input {
  const uint8_t* data;
  size_t size, at = 0;
  bool done() const { return at >= size; }
  uint32_t take(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(at < size ? data[at++] : 0) << (8 * i);
    return v;
  }
  // Up to n bytes of the input itself.
  const uint8_t* bytes(size_t& n) {
    if (n > size - std::min(at, size)) n = size - std::min(at, size);
    const uint8_t* p = data + std::min(at, size);
    at += n;
    return p;
  }
};

constexpr WORD kPages = 6;
constexpr DWORD kPiece = 4096;  // the page end's replay piece

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pel_fuzz::folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  JOBDATA* jd = JobData_Create(nullptr);
  if (!jd) return 0;
  if (JobData_BeginDirectory(jd, 0, 2) != 0) {
    JobData_Free(jd);
    return 0;
  }
  // Recording: each page a list of steps, 0 ending the page.
  WORD pages = 0;
  for (; pages < kPages && !in.done(); ++pages) {
    if (JobData_BeginPage(jd, pages) != 0) break;
    for (int step = 0; step < 64 && !in.done(); ++step) {
      const uint32_t op = in.take(1);
      if (op % 3 == 0) break;
      size_t n = in.take(2);
      if (op % 3 == 1) {
        const uint8_t* p = in.bytes(n);
        JobData_Write(jd, DWORD(n), p);
      } else {
        const SHORT type = SHORT(in.take(2));
        const uint8_t* p = in.bytes(n);
        JobData_WriteBandRecord(jd, type, WORD(n), n ? p : nullptr);
      }
    }
    if (JobData_EndPage(jd) != 0) break;
  }
  // Damage: (offset, length, bytes) triples over the file.
  for (int patch = 0; patch < 8 && !in.done(); ++patch) {
    const LONG offset = LONG(in.take(2));
    size_t n = in.take(1);
    const uint8_t* p = in.bytes(n);
    if (JobOut_SeekSpoolFile(&jd->spool, offset) >= 0) JobOut_WriteSpoolFile(&jd->spool, p, DWORD(n));
  }
  std::vector<uint8_t> piece(kPiece);
  for (WORD page = 0; page < pages; ++page) {
    if (JobData_ReplayPage(jd, page) != 0) continue;
    for (int records = 0; records < 256; ++records) {
      int n;
      while ((n = JobData_ReadBandData(jd, kPiece, piece.data())) > 0) {
      }
      if (n < 0) break;
      BANDRECORDHEADER header{};
      if (JobData_ReadBandHeader(jd, &header) != 0) break;
      if (header.length <= kPiece && JobData_ReadBandRecordData(jd, header.length, piece.data()) != 0) break;
    }
    JobData_EndReplay(jd);
  }
  JobData_EndDirectory(jd);
  JobData_Free(jd);
  return 0;
}
