/*
 * Lifts the single MMR strip out of TIFF page files and stacks such strips without coding them
 * again. ReadMMRStrip parses a file and cuts the strip out; ReadMMRPage adds the check of its
 * coding. JoinMMRFiles feeds the strips in order to one TZMMRBandJoin, whose output goes straight
 * to a file. AppendJoinTrailer and ReadJoinTrailer pass a band's last line along behind the TIFF
 * data, so both must keep to the same byte layout and hash.
 */
#include "tiffapi_mmrpage.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "core/ccitt/tzmmrbandjoin.h"
#include "core/ccitt/tzmmrcanonicalcheck.h"
#include "core/tiff/cip_readtiff.h"
#include "core/tiff/cip_tiffinfo.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "tiffapi_tempfile.h"

using namespace cip;

namespace tiffapi {

namespace {

using A = CIP_TIFFAttributes;

// With exactly one strip per image, strip 0 is the whole page, which is why our_strip looks at
// entry 0 alone.
bool our_form(const CIP_TIFFInfo& info) {
  return info.compression == A::compression_ccitt_t6 && info.t6_options == 0 &&
         info.fill_order != A::fill_lsb_first && info.photometric_interpretation == A::photometric_min_is_white &&
         info.samples_per_pixel == 1 && info.bits_per_sample.size() == 1 && info.bits_per_sample[0] == 1 &&
         !info.is_tiled() && info.image_width != 0 && info.image_length != 0 && info.strips_per_image() == 1 &&
         !info.strip_offsets.empty() && !info.strip_byte_counts.empty() && info.strip_byte_counts[0] != 0;
}

// Where the strip of the page in our form lies; false when there is none.
bool our_strip(CIP_Manager* manager, CIP_InputStorage* in, uint32_t& width, uint32_t& height, int64_t& offset,
               int64_t& count) {
  CIP_TIFFInfo info(manager);
  // A page the reader refuses stays on the usual path, which reports it.
  if (!info.load(in, 0u) || !our_form(info) || !CIP_ReadTIFF(manager).check(in, info) || manager->has_error())
    return false;
  offset = info.strip_offsets[0];
  count = info.strip_byte_counts[0];
  const int64_t size = in->size();
  // Compared as a difference, so offset + count is never formed: with size 1000 and offset 900, a
  // count of 101 exceeds the 100 bytes left and is refused.
  if (size < 0 || offset > size || count > size - offset) return false;
  width = info.image_width;
  height = info.image_length;
  return true;
}

}  // namespace

bool ReadMMRStrip(const char* path, MMRPage& page) {
  if (!path) return false;
  // The file is read whole and parsed in memory: each band file is read
  // back twice a band, and its directory read a byte a call from the file
  // was a system call a byte.
  std::vector<uint8_t> file;
  {
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    struct stat st{};
    // Only a regular file has an st_size that can be relied on as its length; a short read also
    // counts as failure.
    bool whole = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    if (whole) {
      file.resize(static_cast<size_t>(st.st_size));
      whole = fread(file.data(), 1, file.size(), f) == file.size();
    }
    fclose(f);
    if (!whole) return false;
  }
  uint32_t width = 0, height = 0;
  int64_t offset = 0, count = 0;
  bool found = false;
  {
    CIP_ManagerImpl<> manager;
    // An empty file gets this far, since reading 0 of 0 bytes succeeds; it has no storage, so
    // found stays false.
    auto* in = file.empty() ? nullptr
                            : manager.create_initiated<CIP_ByteArrayInputStorage>(
                                  static_cast<const void*>(file.data()), static_cast<int64_t>(file.size()));
    if (in) {
      found = our_strip(&manager, in, width, height, offset, count);
      in->destroy();
    }
    // The info's warnings end with this manager.
    manager.terminate();
  }
  if (!found || count == 0) return false;
  // The strip moved to the front of the file's bytes: no second copy of a page.
  std::memmove(file.data(), file.data() + offset, static_cast<size_t>(count));
  file.resize(static_cast<size_t>(count));
  // The page is first written here, so every false return above leaves the caller's page as it
  // was.
  page.data.swap(file);
  page.width = width;
  page.height = height;
  page.ink = false;
  return true;
}

bool ReadMMRPage(const char* path, MMRPage& page) {
  // Read into a local, because ReadMMRStrip fills its page before the coding has been checked.
  MMRPage read;
  bool ink = false;
  if (!ReadMMRStrip(path, read) ||
      !TZMMRCanonicalCheck::check(read.data.data(), read.data.size(), read.width, read.height, &ink))
    return false;
  page = std::move(read);
  page.ink = ink;
  return true;
}

namespace {

// Passes the join's output to a FILE that it does not own; JoinMMRFiles closes it. Writes are
// buffered, so some errors show up only at fclose.
class JoinFileOut : public TZCCITTDataOutStream {
 public:
  explicit JoinFileOut(FILE* file) : file_(file) {}
  bool put(uint8_t byte) override { return fputc(byte, file_) != EOF; }
  bool write(const uint8_t* bytes, size_t n) override { return fwrite(bytes, 1, n, file_) == n; }

 private:
  FILE* file_;
};

}  // namespace

namespace {

constexpr char kJoinMagic[8] = {'P', 'E', 'L', 'J', 'O', 'I', 'N', '1'};
// The fixed 28 bytes end the file, behind 4 bytes for each change. Within them the count is at 0,
// the strip size at 4, the hash at 12 and the magic at 20.
constexpr size_t kJoinTail = 8 + 8 + 8 + 4;  // magic, hash, strip size, change count

// 64-bit FNV-1a over the strip. The value is stored in files, so writer and reader must compute it
// alike.
uint64_t strip_hash(const std::vector<uint8_t>& data) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : data) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

// Lowest byte first, whatever the machine's own order: 0x0102 in 4 bytes becomes 02 01 00 00.
void put_le(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint64_t get_le(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

bool AppendJoinTrailer(const char* path, const std::vector<int32_t>& last_line) {
  MMRPage strip;
  // The width is widened before 1 is added, so the limit cannot wrap to 0 at the largest width.
  if (!ReadMMRStrip(path, strip) || last_line.size() > uint64_t{strip.width} + 1) return false;
  std::vector<uint8_t> tail;
  for (int32_t c : last_line) put_le(tail, static_cast<uint32_t>(c), 4);
  put_le(tail, last_line.size(), 4);
  put_le(tail, strip.data.size(), 8);
  put_le(tail, strip_hash(strip.data), 8);
  // The magic goes last, so a tail that was cut short does not end in it.
  tail.insert(tail.end(), kJoinMagic, kJoinMagic + 8);
  FILE* file = fopen(path, "ab");
  if (!file) return false;
  const bool written = fwrite(tail.data(), 1, tail.size(), file) == tail.size();
  return fclose(file) == 0 && written;
}

bool ReadJoinTrailer(const char* path, const MMRPage& strip, std::vector<int32_t>& last_line) {
  if (!path_ok(path)) return false;
  FILE* file = fopen(path, "rb");
  if (!file) return false;
  bool ok = false;
  uint8_t end[kJoinTail];
  if (fseek(file, -static_cast<long>(kJoinTail), SEEK_END) == 0 && fread(end, 1, kJoinTail, file) == kJoinTail &&
      memcmp(end + kJoinTail - 8, kJoinMagic, 8) == 0) {
    // Size and hash tie the trailer to this strip. With 3 changes the second seek goes back 28 +
    // 12 = 40 bytes from the end. A count of 0 is valid and gives an empty last_line.
    const uint64_t count = get_le(end, 4), size = get_le(end + 4, 8), hash = get_le(end + 12, 8);
    // The count is checked against the line before anything is read for it.
    if (count <= uint64_t{strip.width} + 1 && size == strip.data.size() && hash == strip_hash(strip.data) &&
        fseek(file, -static_cast<long>(kJoinTail + 4 * count), SEEK_END) == 0) {
      std::vector<uint8_t> raw(4 * count);
      if (fread(raw.data(), 1, raw.size(), file) == raw.size()) {
        last_line.resize(count);
        for (size_t k = 0; k < count; ++k) last_line[k] = static_cast<int32_t>(get_le(&raw[4 * k], 4));
        ok = true;
      }
    }
  }
  fclose(file);
  return ok;
}

bool JoinMMRFiles(const char* const* paths, size_t count, const char* out, uint32_t& width, uint32_t& height) {
  if (!paths || count == 0 || !path_ok(out)) return false;
  FILE* file = fopen(out, "wb");
  if (!file) return false;
  JoinFileOut sink(file);
  std::unique_ptr<TZMMRBandJoin> join;
  // Summed in 64 bits so that the heights cannot wrap before the check against UINT32_MAX below.
  uint64_t lines = 0;
  bool ok = true;
  for (size_t i = 0; ok && i < count; ++i) {
    MMRPage band;
    ok = ReadMMRStrip(paths[i], band);
    // The first band sets the width that all later ones must match. If it cannot be read, join
    // stays null, and the tests of ok keep it from being used.
    if (ok && !join) join = std::make_unique<TZMMRBandJoin>(band.width, &sink);
    std::vector<int32_t> last;
    // A missing or foreign trailer is no error: the band is then appended without its last line.
    if (ok && band.width == join->width() && ReadJoinTrailer(paths[i], band, last))
      ok = join->append(band.data.data(), band.data.size(), band.height, last.data(), static_cast<uint32_t>(last.size()));
    else
      ok = ok && band.width == join->width() && join->append(band.data.data(), band.data.size(), band.height);
    lines += band.height;
  }
  ok = ok && lines <= UINT32_MAX && join->finish();
  // fclose comes first in the test so that the file is closed even after a failure. What was
  // already written to out stays there, while width and height are left untouched.
  ok = fclose(file) == 0 && ok;
  if (!ok) return false;
  width = join->width();
  height = static_cast<uint32_t>(lines);
  return true;
}

}  // namespace tiffapi
