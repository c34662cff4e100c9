/*
 * Walks a container one page record at a time and splits each record into its planes. Open fixes
 * the file length that later offsets are checked against. NextRecord finds a record's end by
 * stepping over its segments in the file, then loads those bytes and parses them from memory. The
 * size form found in the first step steers the second, so GetPageEnd has to run before
 * ParsePageHeader. Structural damage and read errors go through Fail, which keeps the text for
 * Damage().
 */
#include "TzMMRFile.h"

#include "ViewerText.h"
#include "pelview_ids.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kTwoPlanes[6] = {0x9B, 0x5E, 0x00, 0x02, 0x00, 0x01};
constexpr uint8_t kBlackPlane[6] = {0x9B, 0x60, 0x00, 0x02, 0x00, 0x00};
constexpr uint8_t kShortSize[4] = {0x9B, 0x5F, 0x00, 0x08};
constexpr uint8_t kData0 = 0x9B, kData1 = 0x5C;
// From a record's start to its first data segment, by the page-size form.
constexpr uint64_t kFirstData[2] = {50, 30};
// From a black plane's last data segment to the red plane's first.
constexpr uint64_t kToRedData[2] = {56, 36};
// A plane's end segment and the record's closing segment.
constexpr uint64_t kRecordTail = 12;

// Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would not
// fit a signed int.
uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

CTzMMRFile::~CTzMMRFile() { Close(); }

void CTzMMRFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  record_.clear();
  record_.shrink_to_fit();
}

bool CTzMMRFile::Open(const char* path) {
  Close();
  damage_.clear();
  fileLength_ = recordStart_ = recordEnd_ = 0;
  started_ = false;
  planeMode_ = kNone;
  if (!path) return false;
  do {
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  struct stat st {};
  // The bounds checks rest on st_size, so only a regular file with at least one byte is accepted.
  if (fd_ < 0 || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    Close();
    return false;
  }
  fileLength_ = static_cast<uint64_t>(st.st_size);
  return true;
}

// Returns false in every case, so a check can report and leave in one statement; a later failure
// replaces the text.
bool CTzMMRFile::Fail(UINT what, uint64_t offset) {
  damage_ = viewer::Narrow(viewer::Fill(viewer::LoadText(IDS_DAMAGE_AT),
                                        {viewer::LoadText(what), viewer::Number(static_cast<long long>(offset))}));
  return false;
}

bool CTzMMRFile::ReadAt(uint64_t pos, void* out, uint64_t n) {
  // Comparing n with the remainder avoids the wrap that pos + n could have.
  if (pos > fileLength_ || n > fileLength_ - pos) return false;
  auto* p = static_cast<uint8_t*>(out);
  while (n > 0) {
    ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(pos));
    if (got < 0 && errno == EINTR) continue;
    // A short read just continues the loop, but 0 bytes means the file has shrunk since Open and
    // counts as a failure.
    if (got <= 0) return false;
    p += got;
    pos += static_cast<uint64_t>(got);
    n -= static_cast<uint64_t>(got);
  }
  return true;
}

bool CTzMMRFile::SkipDataSegments(uint64_t& pos) {
  uint8_t head[6];
  // Each segment moves at least 6 bytes on, so the walk ends.
  while (ReadAt(pos, head, 2) && head[0] == kData0 && head[1] == kData1) {
    // The marker was read alone first: another marker, or fewer than two bytes left, ends the walk
    // normally, while a data marker without its whole length is damage.
    if (!ReadAt(pos, head, 6)) return Fail(IDS_SEGMENT_CUT, pos);
    const uint64_t length = be32(head + 2);
    // The read above proved pos + 6 lies within the file, so the subtraction cannot wrap.
    if (length > fileLength_ - pos - 6) return Fail(IDS_SEGMENT_PAST_FILE, pos);
    pos += 6 + length;
  }
  return true;
}

// Example in the short form: a black segment of 100 bytes starts at 30 and ends at 136, so a
// one-plane record ends at 148. With a red plane, its data starts at 136 + 36 = 172.
bool CTzMMRFile::GetPageEnd(uint64_t start, uint64_t& end) {
  uint8_t colour[6], size[4];
  if (!ReadAt(start, colour, 6) || !ReadAt(start + 12, size, 4)) return Fail(IDS_RECORD_CUT, start);
  shortForm_ = std::memcmp(size, kShortSize, 4) == 0;
  uint64_t pos = start + kFirstData[shortForm_];
  if (pos > fileLength_) return Fail(IDS_RECORD_CUT, start);
  if (!SkipDataSegments(pos)) return false;
  if (std::memcmp(colour, kTwoPlanes, 6) == 0) {
    if (kToRedData[shortForm_] > fileLength_ - pos) return Fail(IDS_RED_CUT, pos);
    pos += kToRedData[shortForm_];
    if (!SkipDataSegments(pos)) return false;
  }
  if (kRecordTail > fileLength_ - pos) return Fail(IDS_RECORD_CUT, pos);
  end = pos + kRecordTail;
  // Checked here because NextRecord allocates the whole span next.
  if (end - start > kMaxRecord) return Fail(IDS_RECORD_TOO_LARGE, start);
  return true;
}

// p is the offset in record_ of the size payload, and next receives the offset behind the plane's
// end segment. With p = 16 in the short form, the data segments start at 30.
bool CTzMMRFile::ReadPlaneInfo(uint64_t p, Plane& plane, uint64_t& next) {
  const uint64_t n = record_.size();
  const uint8_t* r = record_.data();
  uint64_t seg;
  if (shortForm_) {
    if (p > n || 8 > n - p) return Fail(IDS_SIZE_CUT, recordStart_ + p);
    plane.width = be32(r + p);
    plane.height = be32(r + p + 4);
    seg = p + 14;
  } else {
    if (p > n || 16 > n - p) return Fail(IDS_SIZE_CUT, recordStart_ + p);
    plane.width = be32(r + p + 8);
    plane.height = be32(r + p + 12);
    seg = p + 34;
  }
  if (plane.width == 0 || plane.height == 0 || plane.width > kMaxSide || plane.height > kMaxSide)
    return Fail(IDS_PLANE_SIZE, recordStart_ + p);
  // The payloads cannot add up to more than the record holds.
  uint64_t total = 0;
  // The first pass checks and sums the lengths, so the second can copy after a single reservation
  // and without repeating the checks.
  uint64_t s = seg;
  while (s <= n && n - s >= 2 && r[s] == kData0 && r[s + 1] == kData1) {
    if (n - s < 6) return Fail(IDS_SEGMENT_CUT, recordStart_ + s);
    const uint64_t length = be32(r + s + 2);
    if (length > n - s - 6) return Fail(IDS_SEGMENT_PAST_RECORD, recordStart_ + s);
    total += length;
    s += 6 + length;
  }
  // Empty segments may stand among others, but a plane made only of them fails.
  if (total == 0) return Fail(IDS_PLANE_EMPTY, recordStart_ + seg);
  plane.data.clear();
  plane.data.reserve(total);
  for (s = seg; s < n && n - s >= 6 && r[s] == kData0 && r[s + 1] == kData1;) {
    const uint64_t length = be32(r + s + 2);
    plane.data.insert(plane.data.end(), r + s + 6, r + s + 6 + length);
    s += 6 + length;
  }
  if (6 > n - s) return Fail(IDS_PLANE_END_CUT, recordStart_ + s);
  next = s + 6;
  return true;
}

bool CTzMMRFile::ParsePageHeader() {
  black_ = Plane{};
  red_ = Plane{};
  if (record_.size() < 12) return Fail(IDS_RECORD_CUT, recordStart_);
  uint64_t next = 0;
  if (std::memcmp(record_.data(), kTwoPlanes, 6) == 0) {
    planeMode_ = kBoth;
    uint64_t after = 0;
    // The red size payload lies 16 bytes behind the black plane's end segment; both planes are
    // read in the size form of the first.
    return ReadPlaneInfo(16, black_, next) && ReadPlaneInfo(next + 16, red_, after);
  }
  // Whatever does not match the black marker is taken as a red plane.
  planeMode_ = std::memcmp(record_.data() + 6, kBlackPlane, 6) == 0 ? kBlackOnly : kRedOnly;
  return ReadPlaneInfo(16, planeMode_ == kBlackOnly ? black_ : red_, next);
}

CTzMMRFile::Next CTzMMRFile::NextRecord() {
  if (fd_ < 0) return Next::kDamaged;
  const uint64_t start = started_ ? recordEnd_ : 0;
  // Only an exact hit on the file length is the end; leftover bytes are tried as another record.
  if (started_ && start == fileLength_) return Next::kEnd;
  started_ = true;
  uint64_t end = 0;
  if (!GetPageEnd(start, end)) return Next::kDamaged;
  // Never true after GetPageEnd's checks; kept as the walk's guarantee.
  if (end <= start || end > fileLength_) {
    Fail(IDS_RECORD_END, start);
    return Next::kDamaged;
  }
  recordStart_ = start;
  // Set before parsing, so a later call steps past a record whose planes fail to parse, whereas a
  // failure in GetPageEnd leaves the position where it was.
  recordEnd_ = end;
  record_.assign(end - start, 0);
  if (!ReadAt(start, record_.data(), end - start)) {
    Fail(IDS_READ_ERROR, start);
    return Next::kDamaged;
  }
  const bool parsed = ParsePageHeader();
  // The planes hold their own copies of the data: the record is not kept beside them.
  std::vector<uint8_t>().swap(record_);
  return parsed ? Next::kRecord : Next::kDamaged;
}
