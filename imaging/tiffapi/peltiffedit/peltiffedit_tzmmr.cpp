// The TZMMR container of one page: big-endian marker segments carrying the
// page size and the MMR data of the black plane, the red plane, or both.
#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "core/ccitt/cip_encodemmr.h"
#include "core/storage/cip_writestorage.h"
#include "framework/engine/cip_engine.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/io/cip_memoryoutputstorage.h"
#include "framework/manager/cip_manager.h"
#include "peltiffedit_internal.h"
#include "platform/export.h"
#include "platform/winfile.h"

using tiffapi::TempFile;

namespace peltiffedit {
namespace {

constexpr uint16_t kMarkerData = 0x9B5C;
constexpr uint16_t kMarkerPage = 0x9B5D;
constexpr uint16_t kMarkerColour = 0x9B5E;
constexpr uint16_t kMarkerPageSize = 0x9B5F;
constexpr uint16_t kMarkerPlane = 0x9B60;
constexpr uint16_t kPageBegins = 0x0207;
constexpr uint16_t kPageEnds = 0x0200;
constexpr int64_t kCopyChunk = 0xFFFC;

// A binary output that remembers whether any write failed.
class Stream {
 public:
  explicit Stream(FILE* file) : file_(file) {}
  void bytes(const void* p, size_t n) {
    if (n != 0 && fwrite(p, 1, n, file_) != n) failed_ = true;
  }
  void u16(uint16_t v) {
    uint16_t be = htons(v);
    bytes(&be, 2);
  }
  void u32(uint32_t v) {
    uint32_t be = htonl(v);
    bytes(&be, 4);
  }
  bool failed() const { return failed_; }
  void fail() { failed_ = true; }

 private:
  FILE* file_;
  bool failed_ = false;
};

void WriteFlagSegment(Stream& s, uint16_t marker, uint16_t value) {
  s.u16(marker);
  s.u16(2);
  s.u16(value);
}

// A plane that cannot be read is given the size 0 x 0.
void plane_size(const char* plane, uint32_t& width, uint32_t& height) {
  width = 0;
  height = 0;
  if (!tiffapi::ReadImageSize(plane, width, height)) width = height = 0;
}

void WritePageSizeShort(Stream& s, const char* plane) {
  uint32_t width, height;
  plane_size(plane, width, height);
  s.u16(kMarkerPageSize);
  s.u16(8);
  s.u32(width);
  s.u32(height);
}

void WritePageSizeLong(Stream& s, const char* plane) {
  uint32_t width, height;
  plane_size(plane, width, height);
  s.u16(kMarkerPageSize);
  s.u16(26);  // readers skip 28 payload bytes whatever this says
  const uint32_t values[7] = {0,
                              0,
                              width,
                              height,
                              static_cast<uint32_t>(static_cast<int32_t>(int64_t{width} * 400 / 600)),
                              static_cast<uint32_t>(static_cast<int32_t>(int64_t{height} * 400 / 600)),
                              0};
  for (uint32_t v : values) s.u32(v);
}

void WriteDataSegment(Stream& s, const std::vector<uint8_t>& data) {
  s.u16(kMarkerData);
  s.u32(static_cast<uint32_t>(data.size()));
  s.bytes(data.data(), data.size());
}

// The data segment of a plane; false when the plane could not be read or encoded (no segment written).
bool WriteMmrData(Stream& s, const char* plane, const tiffapi::PlaneCode& code) {
  if (code.coded) {
    if (code.data.size() > UINT32_MAX) return false;
    WriteDataSegment(s, code.data);
    return true;
  }
  // Not coded in the first pass: read and coded again on its own.
  tiffapi::Pipeline p;
  cip::CIP_Manager* m = p.manager();
  cip::CIP_Engine* image = p.read(plane);
  cip::CIP_Engine* coded = image ? cip::CIP_EncodeMMR(m).engine(image) : nullptr;
  if (!coded) return false;
  auto* memory = m->create_initiated<cip::CIP_MemoryOutputStorage>(int64_t{8192});
  if (!p.own(memory)) return false;
  cip::CIP_Engine* writer = cip::CIP_WriteStorage(m).engine(coded, memory);
  if (!writer) return false;
  while (writer->execute()) {
  }
  if (!p.ok()) return false;
  cip::CIP_InputStorage* in = memory->create_input();
  if (!p.own(in)) return false;
  const int64_t size = in->size();
  if (size < 0 || size > int64_t{UINT32_MAX}) return false;
  s.u16(kMarkerData);
  s.u32(static_cast<uint32_t>(size));
  std::vector<uint8_t> buffer(static_cast<size_t>(size < kCopyChunk ? size : kCopyChunk));
  for (int64_t left = size; left > 0;) {
    int64_t want = left < kCopyChunk ? left : kCopyChunk;
    int64_t got = in->read(buffer.data(), want);
    if (got <= 0) {
      // The length is already out: the container is unusable.
      s.fail();
      return false;
    }
    s.bytes(buffer.data(), static_cast<size_t>(got));
    left -= got;
  }
  return true;
}

// A plane with ink must carry its data; a blank plane that cannot be read goes without a data segment.
void WriteMmrPage(Stream& s, const char* plane, const TIFFPAGEINFO& r, const tiffapi::PlaneCode& code) {
  if (r.outputDpi == 400)
    WritePageSizeShort(s, plane);
  else
    WritePageSizeLong(s, plane);
  WriteFlagSegment(s, kMarkerPage, kPageBegins);
  if (!WriteMmrData(s, plane, code) && code.ink) s.fail();
  WriteFlagSegment(s, kMarkerPage, kPageEnds);
}

int32_t create_tzmmr_file(TIFFPAGEINFO* r, TIFFWORKPATHS* w) {
  const char* folder = work_folder(r, w);
  if (!folder || !planes_ok(*r)) return 0;
  TempFile container;
  if (!container.create(folder, "TZ")) return 0;
  // The name was just made for us; a link put in its place is not followed.
  int fd = open(container.path(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!file) {
    if (fd >= 0) close(fd);
    return 0;
  }
  Stream s(file);

  // Each plane is read once, for its ink and its coded data together.
  const tiffapi::PlaneCode code0 = tiffapi::CodePlaneMMR(r->pageFile0);
  const tiffapi::PlaneCode code1 = tiffapi::CodePlaneMMR(r->pageFile1);
  const bool ink0 = code0.ink;
  const bool ink1 = code1.ink;
  const bool both = ink0 && ink1;
  WriteFlagSegment(s, kMarkerColour, both ? 1 : 0);
  if (ink0 || !ink1) {
    WriteFlagSegment(s, kMarkerPlane, 0);
    WriteMmrPage(s, r->pageFile0, *r, code0);
    if (both) WriteFlagSegment(s, kMarkerColour, 1);
  }
  if (ink1) {
    WriteFlagSegment(s, kMarkerPlane, 1);
    WriteMmrPage(s, r->pageFile1, *r, code1);
  }
  WriteFlagSegment(s, kMarkerColour, 0);
  if (fclose(file) != 0) s.fail();
  // A container that could not be written completely is dropped; the planes stay for another try.
  if (s.failed()) return 0;

  if (!tiffapi::set_path(r->pageTiff, container.path())) return 0;
  container.release();
  DeleteFileA(r->pageFile0);
  DeleteFileA(r->pageFile1);
  r->pageReady = 1;
  return 1;
}

}  // namespace
}  // namespace peltiffedit

PEL_EXPORT int32_t CreateTZMMRFile(TIFFPAGEINFO* record, TIFFWORKPATHS* paths) {
  return tiffapi::guarded(0, [&] { return peltiffedit::create_tzmmr_file(record, paths); });
}
