// TIFF directories read through a window ahead against the same reads a call
// per byte, and against libtiff's reading of the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/tiff/cip_tiffimagefiledirectory.h"
#include "core/tiff/cip_tiffimagefileheader.h"
#include "core/tiff/cip_tztiffclasses.h"
#include "core/tiff/tztiff_imagefiledirectory.h"
#include "core/tiff/tztiff_imagefileheader.h"
#include "core/tiff/tztiff_tag.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/io/cip_fileinputstorage.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"
#include "tiff_test_util.h"

using namespace cip;
using namespace cip_test;
using tiff_test::Entry;
using tiff_test::TiffBytes;

namespace {

// Bytes in memory that count the calls a file would answer with a system call.
class CountedBytes : public CIP_ByteArrayInputStorage {
 public:
  explicit CountedBytes(CIP_Manager* manager) : CIP_ByteArrayInputStorage(manager) {}
  int get() override {
    ++calls;
    return CIP_ByteArrayInputStorage::get();
  }
  int64_t read(void* dest, int64_t n) override {
    ++calls;
    return CIP_ByteArrayInputStorage::read(dest, n);
  }
  int calls = 0;
};

// What a load gave: its status, each tag with its values, the link, where
// the storage was left and what the manager was told.
struct Outcome {
  int32_t code = 0;
  std::vector<std::string> tags;
  uint32_t next = 0;
  int64_t position = -1;
  uint32_t report = 0;
  std::string text;
  int calls = 0;
};

std::string describe(const TZTIFF_Tag& t) {
  std::string s = std::to_string(t.tag) + " " + std::to_string(t.type) + " " + std::to_string(t.count) + " " +
                  std::to_string(t.status().code) + ":";
  std::vector<double> values(t.count);
  const uint32_t got = t.count ? t.get_values(values.data(), t.count) : 0;
  for (uint32_t i = 0; i < got; ++i) s += " " + std::to_string(values[i]);
  return s;
}

// The header, then directory index of the chain, through one Input over the bytes.
template <class Input>
Outcome load_through(const std::vector<uint8_t>& bytes, uint32_t index) {
  Outcome o;
  TestManager manager;
  auto* storage = manager.create_initiated<CountedBytes>(bytes.data(), static_cast<int64_t>(bytes.size()));
  if (!storage) return o;
  CIP_TZTIFFAllocator allocator(&manager);
  TZTIFF_ImageFileDirectory directory(15, &allocator);
  {
    Input in(storage);
    TZTIFF_ImageFileHeader header;
    TZTIFF_Status status = header.load(in);
    if (status.ok() && in.seek(header.first_ifd_offset) != header.first_ifd_offset) status = TZTIFF_Status::kIo;
    auto walk = [&](TZTIFF_ValueInputStorage& values) {
      TZTIFF_Status s = directory.skip(values, index);
      return s.ok() ? directory.load(values) : s;
    };
    if (status.ok() && header.byte_order == 0x4D4D) {
      TZTIFF_BigEndianValueInputStorage values(&in);
      status = walk(values);
    } else if (status.ok()) {
      TZTIFF_LittleEndianValueInputStorage values(&in);
      status = walk(values);
    }
    o.code = status.code;
  }
  for (uint16_t i = 0; i < directory.count(); ++i) o.tags.push_back(describe(*directory.tag_at(i)));
  o.next = directory.next_ifd_offset();
  o.position = storage->position();
  o.report = static_cast<uint32_t>(manager.status().code());
  o.text = manager.status().text();
  o.calls = storage->calls;
  storage->destroy();
  return o;
}

// The image library's own path: the header and directory classes over a file.
Outcome load_file(const std::string& path, uint32_t index) {
  Outcome o;
  TestManager manager;
  auto* file = manager.create_initiated<CIP_FileInputStorage>(path.c_str());
  if (!file) return o;
  CIP_TIFFImageFileHeader header(&manager);
  CIP_TIFFImageFileDirectory directory(&manager);
  const bool ok = header.load(file) &&
                  directory.load(file, static_cast<uint32_t>(header.first_ifd_offset()), header.endian(), index);
  o.code = ok ? TZTIFF_Status::kOk : TZTIFF_Status::kIo;
  for (uint16_t i = 0; ok && i < directory.directory()->count(); ++i)
    o.tags.push_back(describe(*directory.directory()->tag_at(i)));
  o.next = ok ? directory.next_ifd_offset() : 0;
  o.report = static_cast<uint32_t>(manager.status().code());
  file->destroy();
  return o;
}

// Directory entries of SHORT tags from first on, each holding its own number.
std::vector<Entry> numbered(uint16_t first, uint16_t n) {
  std::vector<Entry> entries;
  for (uint16_t i = 0; i < n; ++i) entries.push_back({static_cast<uint16_t>(first + i), 3, {uint16_t(first + i)}});
  return entries;
}

std::vector<uint64_t> longs(uint32_t n, uint32_t from) {
  std::vector<uint64_t> v(n);
  for (uint32_t i = 0; i < n; ++i) v[i] = from + 7 * i;
  return v;
}

// A page whose StripOffsets (1,200 values) are longer than the window and
// whose StripByteCounts stand 70,000 bytes on, past the window's reach.
std::vector<uint8_t> far_values(bool big) {
  TiffBytes t(big);
  t.header();
  constexpr uint32_t kFar = 70000;
  t.directory({{256, 4, {8}}, {257, 4, {1200}}, {258, 3, {8}}, {262, 3, {1}}, {273, 4, longs(1200, 100000)},
               {278, 4, {1}}, {279, 4, {}, 1200, kFar}});
  t.append(kFar - t.bytes.size());
  for (uint32_t i = 0; i < 1200; ++i) t.put32(kFar + 4 * i, 8 + i % 5);
  return t.bytes;
}

// Two directories; the first crosses the window's edge, so skipping it
// seeks beyond what was read ahead.
std::vector<uint8_t> chain() {
  TiffBytes t;
  t.header();
  const size_t link = 8 + 2 + 12 * 400;
  t.directory(numbered(1000, 400), 0);
  t.put32(link, static_cast<uint32_t>(t.bytes.size()));
  t.directory(tiff_test::gray_page(8, 4));
  return t.bytes;
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// The tiffdump line of a SHORT or LONG tag.
std::string dump_line(const std::string& tag) {
  // "number type count status: values" as described above.
  unsigned number = 0, type = 0, count = 0;
  int status = 0, used = 0;
  if (std::sscanf(tag.c_str(), "%u %u %u %d:%n", &number, &type, &count, &status, &used) != 4) return "";
  if (type != 3 && type != 4) return "";
  std::string s = std::string(type == 3 ? " SHORT (3) " : " LONG (4) ") + std::to_string(count) + "<";
  std::string rest = tag.substr(static_cast<size_t>(used));
  bool first = true;
  for (size_t at = 0; at < rest.size();) {
    size_t end = rest.find(' ', at + 1);
    std::string value = rest.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    if (!value.empty()) {
      s += (first ? "" : " ") + std::to_string(static_cast<unsigned long>(std::stod(value)));
      first = false;
    }
    at = end == std::string::npos ? rest.size() : end;
  }
  return s + ">";
}

}  // namespace

TEST(TiffDirectoryRead, AWindowAheadReadsWhatAByteAtATimeReads) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t index;
    bool loads;      // the directory loads (a tag may still hold none of its values)
    bool libtiff;    // libtiff reads the file without complaint
    int most_calls;  // through the window
  } cases[] = {
      {"a small page", [] {
         TiffBytes t;
         t.header();
         t.directory(tiff_test::gray_page(8, 4));
         return t.bytes;
       }(), 0, true, true, 1},
      {"a directory across the window's edge", [] {
         TiffBytes t;
         t.header();
         t.directory(numbered(1000, 400));
         return t.bytes;
       }(), 0, true, true, 4},
      {"values longer than the window and far away", far_values(false), 0, true, true, 4},
      {"the same, big-endian", far_values(true), 0, true, true, 4},
      {"the second directory of a chain", chain(), 1, true, true, 2},
      {"cut inside the entry count", cut(chain(), 9), 0, false, false, 3},
      {"cut inside the entries", cut(chain(), 8 + 2 + 12 * 200 + 5), 0, false, false, 3},
      // StripByteCounts keeps the failure and holds no values.
      {"cut inside the far values", cut(far_values(false), 70000 + 4 * 600 + 2), 0, true, false, 3},
      {"cut before a chain's link", cut(chain(), 8 + 2 + 12 * 400 + 2), 1, false, false, 4},
      {"a link past the end", [] {
         std::vector<uint8_t> b = chain();
         b[8 + 2 + 12 * 400 + 3] = 0x7F;
         return b;
       }(), 1, false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome one = load_through<CIP_TZTIFFInputStorage>(c.bytes, c.index);
    const Outcome window = load_through<CIP_TZTIFFWindowInputStorage>(c.bytes, c.index);
    EXPECT_EQ(window.code, one.code);
    EXPECT_EQ(window.code > 0, c.loads);
    EXPECT_EQ(window.tags, one.tags);
    EXPECT_EQ(window.next, one.next);
    EXPECT_EQ(window.position, one.position);
    EXPECT_EQ(window.report, one.report);
    EXPECT_EQ(window.text, one.text);
    EXPECT_LE(window.calls, c.most_calls) << one.calls << " calls a byte at a time";
    if (c.loads) {
      EXPECT_GT(one.calls, 10 * window.calls);
    }

    // The same bytes as a file, through the library's classes.
    const std::string path = tiff_test::temp_path("window_read.tif");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(c.bytes.data(), 1, c.bytes.size(), f), c.bytes.size());
    ASSERT_EQ(std::fclose(f), 0);
    const Outcome file = load_file(path, c.index);
    EXPECT_EQ(file.code > 0, c.loads) << std::hex << file.report;
    if (c.loads) {
      EXPECT_EQ(file.tags, one.tags);
      EXPECT_EQ(file.next, one.next);
    }
    if (c.libtiff) {
      // libtiff reads the same values.
      std::string errors;
      const std::string dump = tiff_test::run_command("tiffdump -m 2000 '" + path + "'", &errors);
      EXPECT_EQ(errors, "");
      for (const std::string& tag : one.tags) {
        const std::string line = dump_line(tag);
        if (!line.empty()) {
          EXPECT_NE(dump.find(line), std::string::npos) << tag;
        }
      }
    }
    std::remove(path.c_str());
  }
}

TEST(TiffDirectoryRead, TheWindowFollowsTheStorageAndLeavesItAtItsPosition) {
  std::vector<uint8_t> bytes(10000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
  TestManager manager;
  auto* storage = manager.create_initiated<CountedBytes>(bytes.data(), static_cast<int64_t>(bytes.size()));
  ASSERT_NE(storage, nullptr);
  {
    CIP_TZTIFFWindowInputStorage in(storage);
    uint8_t b = 0;
    ASSERT_TRUE(in.read_byte(b));
    EXPECT_EQ(b, bytes[0]);
    EXPECT_EQ(in.position(), 1u);
    // Back and forth inside the window: no more calls.
    EXPECT_EQ(in.seek(4000), 4000u);
    ASSERT_TRUE(in.read_byte(b));
    EXPECT_EQ(b, bytes[4000]);
    EXPECT_EQ(in.seek(2), 2u);
    EXPECT_EQ(storage->calls, 1);
    // Set from outside: the reader goes on from there.
    ASSERT_TRUE(storage->seek(6000));
    EXPECT_EQ(in.position(), 6000u);
    ASSERT_TRUE(in.read_byte(b));
    EXPECT_EQ(b, bytes[6000]);
    // Across the window's end in one read.
    std::vector<uint8_t> part(5000);
    EXPECT_EQ(in.seek(3000), 3000u);
    EXPECT_EQ(in.read(part.data(), part.size()), 5000u);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), bytes.begin() + 3000));
    // A seek past the end stops at the end, where no byte is left.
    EXPECT_EQ(in.seek(20000), 10000u);
    EXPECT_FALSE(in.read_byte(b));
    EXPECT_STATUS(manager, 0x80020000, "CIP_ByteArrayInputStorage::get()");
    EXPECT_EQ(in.seek(9000), 9000u);
    ASSERT_TRUE(in.read_byte(b));
    EXPECT_EQ(b, bytes[9000]);
  }
  // The bytes read ahead are given back.
  EXPECT_EQ(storage->position(), 9001);
  storage->destroy();
}

TEST(TiffDirectoryRead, SkippingADirectoryLandsOnTheNextOne) {
  const std::vector<uint8_t> whole = chain();
  const uint32_t second = 8 + 2 + 12 * 400 + 4;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t next;  // 0: the skip fails
  } cases[] = {
      {"a directory longer than the window", whole, second},
      {"the last directory", whole, 0},
      {"cut before the link", cut(whole, second - 2), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tiff_test::temp_path("window_skip.tif");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(c.bytes.data(), 1, c.bytes.size(), f), c.bytes.size());
    ASSERT_EQ(std::fclose(f), 0);
    TestManager manager;
    auto* file = manager.create_initiated<CIP_FileInputStorage>(path.c_str());
    ASSERT_NE(file, nullptr);
    const uint32_t from = c.next == 0 && c.bytes.size() == whole.size() ? second : 8;
    EXPECT_EQ(CIP_TIFFImageFileDirectory(&manager).skip(file, from, CIP_TIFFImageFileHeader::little_endian), c.next);
    if (c.next) {
      EXPECT_EQ(file->position(), static_cast<int64_t>(c.next));
      EXPECT_NO_STATUS(manager);
    } else if (c.bytes.size() != whole.size()) {
      EXPECT_STATUS(manager, 0x80400000, "CIP_TIFFImageFileDirectory::skip()");
    }
    file->destroy();
    std::remove(path.c_str());
  }
}
