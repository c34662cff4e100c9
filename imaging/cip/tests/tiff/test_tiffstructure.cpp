// TIFF header, directories, tags and their values.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/tiff/cip_tiffimagefiledirectory.h"
#include "core/tiff/cip_tiffimagefileheader.h"
#include "core/tiff/cip_tztiffclasses.h"
#include "core/tiff/cip_writetiffstorage.h"
#include "core/tiff/tztiff_imagefiledirectory.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/io/cip_fileoutputstorage.h"
#include "framework/io/cip_memoryoutputstorage.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"
#include "tiff_test_util.h"

using namespace cip;
using namespace cip_test;
using tiff_test::Entry;
using tiff_test::TiffBytes;

namespace {

// The caller destroys the storage and keeps the bytes alive until then.
CIP_ByteArrayInputStorage* input(TestManager& manager, const std::vector<uint8_t>& bytes) {
  return manager.create_initiated<CIP_ByteArrayInputStorage>(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// An output storage that stands past 4 GiB; it keeps only the bytes written.
class FarOutput : public CIP_OutputStorage {
 public:
  explicit FarOutput(CIP_Manager* manager) : CIP_OutputStorage(manager) {}
  // Sets position and size without storing anything, so a test can begin at 2^32 without writing 4
  // GiB first.
  bool initiate(int64_t start) {
    position_ = start;
    size_ = start;
    return true;
  }
  bool terminate() override { return true; }
  bool is_null() const override { return false; }
  // The size grows only when a byte lands past the old end; overwriting an earlier byte leaves it
  // alone.
  int put(uint8_t byte) override {
    bytes[position_++] = byte;
    if (position_ > size_) size_ = position_;
    return byte;
  }
  int64_t write(const void* data, int64_t n) override {
    for (int64_t i = 0; i < n; ++i) put(static_cast<const uint8_t*>(data)[i]);
    return n;
  }
  // Skipped bytes are written as zeros, so they appear in the map and move the size like any
  // others.
  int64_t skip(int64_t n) override { return write(std::vector<uint8_t>(n).data(), n); }
  // Nothing can be read back through a storage; the tests look into the map instead.
  CIP_InputStorage* create_input() override { return nullptr; }
  int64_t move(int64_t delta) override {
    position_ += delta;
    return delta;
  }
  // Neither seek nor move checks its target, and neither changes the size.
  bool seek(int64_t pos) override {
    position_ = pos;
    return true;
  }
  int64_t position() const override { return position_; }
  int64_t size() const override { return size_; }
  bool to_begin() override { return seek(0); }
  bool to_end() override { return seek(size_); }

  // Keyed by absolute file position. Looking up a position that was never written with [] adds a 0
  // there.
  std::map<int64_t, uint8_t> bytes;

 private:
  int64_t position_ = 0;
  int64_t size_ = 0;
};

// The TZTIFF directory of a file, loaded through the image library's wrapper.
struct Loaded {
  // The manager is held by reference and must outlive this object, so tests declare it first.
  explicit Loaded(TestManager& m) : manager(m), directory(&m) {}
  // The header supplies both the first directory's offset and the byte order, so it must load
  // before the directory does. Call it once per object: a second call would replace the storage
  // pointer, and the destructor destroys only the one it finds.
  bool load(const std::vector<uint8_t>& bytes, uint32_t index = 0) {
    storage = input(manager, bytes);
    CIP_TIFFImageFileHeader header(&manager);
    return storage && header.load(storage) &&
           directory.load(storage, static_cast<uint32_t>(header.first_ifd_offset()), header.endian(), index);
  }
  ~Loaded() { cip_destroy(storage); }
  TZTIFF_Tag* tag(uint16_t number) { return directory.directory()->find_tag(number); }

  TestManager& manager;
  CIP_TIFFImageFileDirectory directory;
  CIP_ByteArrayInputStorage* storage = nullptr;
};

std::vector<uint8_t> one_directory(const std::vector<Entry>& entries, bool big_endian = false) {
  TiffBytes t(big_endian);
  t.header();
  t.directory(entries);
  return t.bytes;
}

}  // namespace

TEST(TiffHeader, LoadsBothOrdersAndRefusesOthersQuietly) {
  // A wrong byte-order mark, as in a PNG signature, is refused with code 0, since such bytes are
  // simply not a TIFF. A bad offset or a short file does leave a status. The version number 43 is
  // accepted like 42.
  struct Case {
    std::vector<uint8_t> bytes;
    bool ok;
    CIP_TIFFImageFileHeader::EndianType endian;
    // Signed 32 bits, like the offsets the header hands out: the bytes 0, 0, 0, 0x80 make
    // 0x80000000, which does not fit and is refused as an invalid offset.
    int32_t first;
    uint32_t code;
    const char* text;
  } cases[] = {
      {{'M', 'M', 0, 42, 0, 0, 0, 8}, true, CIP_TIFFImageFileHeader::big_endian, 8, 0, ""},
      {{'I', 'I', 43, 0, 16, 0, 0, 0}, true, CIP_TIFFImageFileHeader::little_endian, 16, 0, ""},
      {{'I', 'X', 42, 0, 8, 0, 0, 0}, false, {}, 0, 0, ""},
      {{0x89, 'P', 'N', 'G', 13, 10, 26, 10}, false, {}, 0, 0, ""},
      {{'I', 'I', 42, 0, 0, 0, 0, 0x80}, false, {}, 0, 0x80400000, "CIP_TIFFImageFileHeader::load() - invalid offset"},
      // The storage reports reading past its end.
      {{'I', 'I', 42, 0, 8}, false, {}, 0, 0x80020000, "CIP_ByteArrayInputStorage::get()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    uint64_t leaked = 1;
    {
      TestManager manager(&leaked);
      CIP_ByteArrayInputStorage* storage = input(manager, c.bytes);
      CIP_TIFFImageFileHeader header(&manager);
      EXPECT_EQ(header.load(storage), c.ok);
      // For refused headers the table holds placeholders, so byte order and offset are compared
      // only after a load that succeeded.
      if (c.ok) {
        EXPECT_EQ(header.endian(), c.endian);
        EXPECT_EQ(header.first_ifd_offset(), c.first);
      }
      EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), c.code);
      if (c.code) {
        EXPECT_STREQ(manager.status().text(), c.text);
      }
      storage->destroy();
    }
    EXPECT_EQ(leaked, 0u);
  }
}

TEST(TiffDirectory, EntryCountAbove1024IsRefused) {
  for (uint32_t n : {1024u, 1025u}) {
    SCOPED_TRACE(n);
    std::vector<Entry> entries;
    // The numbers from 1000 upwards are distinct and ascending, so no entry is marked as a
    // duplicate and only the count decides.
    for (uint32_t i = 0; i < n; ++i) entries.push_back({static_cast<uint16_t>(1000 + i), 3, {i}});
    TestManager manager;
    Loaded loaded(manager);
    if (n == 1024) {
      ASSERT_TRUE(loaded.load(one_directory(entries)));
      EXPECT_EQ(loaded.directory.directory()->count(), 1024);
      EXPECT_NO_STATUS(manager);
    } else {
      // One entry more makes the whole directory fail; it is not cut down to the first 1024.
      EXPECT_FALSE(loaded.load(one_directory(entries)));
      EXPECT_STATUS(manager, 0x81000000, "CIP_TIFFImageFileDirectory::load()");
    }
  }
}

TEST(TiffDirectory, ValuesLoadInBothByteOrders) {
  // The value field of an entry has 4 bytes: two SHORTs or four ASCII bytes fit in it, while three
  // SHORTs take 6 bytes and are stored elsewhere, with their offset in the field.
  std::vector<Entry> entries = {
      {256, 3, {7, 0xABCD}},                              // inline pair
      {257, 3, {1, 2, 0xFFFF}},                           // out of line
      {258, 4, {0x01020304}},                             // inline long
      {259, 5, {300, 1, 7, 0}},                           // rationals
      {260, 12, {0x400921FB54442D18ull}},                 // double: pi
      {261, 2, {'a', 'b', 'c', 0}},                       // ascii, inline
      {262, 0, {9}},                                      // unknown type
      {263, 14, {9, 8}},                                  // unknown type
  };
  for (bool big : {false, true}) {
    SCOPED_TRACE(big);
    TestManager manager;
    Loaded loaded(manager);
    ASSERT_TRUE(loaded.load(one_directory(entries, big)));
    EXPECT_EQ(loaded.directory.endian(),
              big ? CIP_TIFFImageFileHeader::big_endian : CIP_TIFFImageFileHeader::little_endian);
    uint32_t u[4] = {};
    // get_values returns how many values it delivered, here 2 though 4 were asked for.
    EXPECT_EQ(loaded.tag(256)->get_values(u, 4), 2u);
    // The second SHORT of an inline pair shows whether the field was read as two 16-bit values;
    // read as one 32-bit value, the pair would come out swapped in one of the byte orders.
    EXPECT_EQ(u[1], 0xABCDu);
    EXPECT_FALSE(loaded.tag(256)->is_offset());
    EXPECT_EQ(loaded.tag(257)->get_values(u, 4), 3u);
    EXPECT_EQ(u[2], 0xFFFFu);
    EXPECT_TRUE(loaded.tag(257)->is_offset());
    // Values outside the entry begin at an even offset, as TIFF requires.
    EXPECT_EQ(loaded.tag(257)->value_field % 2, 0u);
    EXPECT_EQ(loaded.tag(258)->get_values(u, 1), 1u);
    EXPECT_EQ(u[0], 0x01020304u);
    uint16_t s = 0;
    double d[2] = {};
    // Asking for fewer values than the tag holds delivers the first ones; 300/1 converts to the
    // integer 300.
    EXPECT_EQ(loaded.tag(259)->get_values(&s, 1), 1u);
    EXPECT_EQ(s, 300);
    EXPECT_EQ(loaded.tag(259)->get_values(d, 2), 2u);
    // The second rational is 7/0; a zero denominator reads as the largest double, not as infinity.
    EXPECT_EQ(d[1], DBL_MAX);
    EXPECT_EQ(loaded.tag(260)->get_values(d, 1), 1u);
    EXPECT_EQ(d[0], 3.141592653589793);
    uint8_t text[4] = {};
    EXPECT_EQ(loaded.tag(261)->get_values(text, 4), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text)), "abc");
    // An unknown type does not stop the directory from loading. The tag stays findable, counts one
    // byte per element and carries -50 as its own status.
    for (uint16_t unknown : {262, 263}) {
      EXPECT_EQ(loaded.tag(unknown)->element_size(), 1u);
      EXPECT_EQ(loaded.tag(unknown)->status().code, -50);
    }
  }
  // With no manager to allocate from, creating a tag returns null.
  CIP_TZTIFFAllocator none(nullptr);
  EXPECT_EQ(TZTIFF_TagFactory(&none).create_tag(1, 14), nullptr);
}

TEST(TiffDirectory, BadTagsAreKeptApartFromTheRest) {
  TiffBytes t;
  t.header();
  // For tag 300, 0x40000001 x 4 is 0x100000004; cut to 32 bits that is 4, which would pass for an
  // inline value. Tag 301 claims 0x10000000 x 4 bytes, 1 GiB, from offset 8.
  t.directory({{256, 4, {67}},
               {256, 4, {99}},                                         // duplicate
               {300, 4, {}, 0x40000001},                               // count x 4 wraps 32 bits
               {301, 4, {}, 0x10000000, 8},                            // 1 GiB claimed in a tiny file
               {302, 3, {}, 3, 0x7FFFFFF0}});                          // values past the end
  uint64_t leaked = 1;
  {
    TestManager manager(&leaked);
    Loaded loaded(manager);
    manager.memory_manager().reset_peak();
    ASSERT_TRUE(loaded.load(t.bytes));
    uint32_t w = 0;
    // Of two entries with the same number the first one is found. The second keeps its place at
    // index 1, marked with -50.
    EXPECT_EQ(loaded.directory.directory()->find_tag(256)->get_values(&w, 1), 1u);
    EXPECT_EQ(w, 67u);
    EXPECT_EQ(loaded.directory.directory()->tag_at(1)->status().code, -50);
    // A byte size that overflows has its own code, -100; values that lie outside the file give
    // -20.
    EXPECT_EQ(loaded.tag(300)->status().code, -100);
    EXPECT_EQ(loaded.tag(301)->status().code, -20);
    EXPECT_EQ(loaded.tag(302)->status().code, -20);
    // Nothing was allocated for the claimed values.
    EXPECT_LT(manager.memory_manager().live_bytes(), 1u << 16);
    // A tag that failed delivers no values, whatever count it claims.
    EXPECT_EQ(loaded.tag(301)->get_values(&w, 1), 0u);
  }
  EXPECT_EQ(leaked, 0u);
}

// The expected positions below are worked out by hand from the sizes of the five tags, so changing
// a tag or its length moves those that follow.
TEST(TiffDirectory, SaveLaysOutEntriesValuesAndPadding) {
  TestManager manager;
  CIP_TZTIFFAllocator allocator(&manager);
  TZTIFF_ImageFileDirectory directory(15, &allocator);
  TZTIFF_TagFactory factory(&allocator);
  uint16_t two[2] = {1, 2};
  uint16_t three[3] = {3, 4, 5};
  uint8_t odd[3] = {'a', 'b', 0};
  uint8_t five[5] = {1, 2, 3, 4, 5};
  struct Add {
    uint16_t tag, type;
    const void* values;
    uint32_t n;
  } adds[] = {{256, 3, two, 2}, {257, 2, odd, 3}, {258, 1, five, 5}, {259, 3, three, 3}, {260, 1, five, 5}};
  for (const Add& a : adds) {
    TZTIFF_Tag* tag = factory.create_tag(a.tag, a.type);
    ASSERT_NE(tag, nullptr);
    // The pointer's type picks the set_values overload, so the cast has to match the type the
    // array really has.
    if (a.type == 3)
      EXPECT_EQ(tag->set_values(static_cast<const uint16_t*>(a.values), a.n), a.n);
    else
      EXPECT_EQ(tag->set_values(static_cast<const uint8_t*>(a.values), a.n), a.n);
    // Tags added to a directory are not destroyed by the test, unlike the loose ones in the
    // TiffValues test.
    ASSERT_TRUE(directory.add_tag(tag));
  }
  CIP_MemoryOutputStorage* out = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{256});
  ASSERT_NE(out, nullptr);
  // An odd start also shows that the directory itself is not moved to an even offset; only the
  // values after it are padded.
  ASSERT_TRUE(out->put(0xEE) != -1);  // the directory starts at offset 1
  CIP_TZTIFFOutputStorage bytes(out);
  TZTIFF_LittleEndianValueOutputStorage values(&bytes);
  ASSERT_EQ(directory.save(values).code, 1);
  CIP_InputStorage* in = out->create_input();
  ASSERT_NE(in, nullptr);
  std::vector<uint8_t> file(static_cast<size_t>(in->size()));
  ASSERT_EQ(in->read(file.data(), static_cast<int64_t>(file.size())), static_cast<int64_t>(file.size()));
  // Both readers assemble little-endian values byte by byte, so they work at any offset and on any
  // host.
  auto u16 = [&](size_t at) { return file[at] | file[at + 1] << 8; };
  auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | u16(at + 2) << 16); };
  // Count at 1, 5 entries, next offset at 63, data from 67 on.
  EXPECT_EQ(u16(1), 5);
  // The entries start at 3, behind the count, and the value field lies 8 bytes into each. The pair
  // 1, 2 reads as 1 + (2 << 16).
  EXPECT_EQ(u32(3 + 8), 0x00020001u);  // inline SHORT pair
  EXPECT_EQ(u32(3 + 12 + 8), 0x00006261u);  // inline ASCII, rest 0
  EXPECT_EQ(u32(63), 0u);
  // The data would start at 1 + 2 + 5 x 12 + 4 = 67, so one zero byte goes in first.
  EXPECT_EQ(u32(3 + 24 + 8), 68u);  // odd data position padded
  EXPECT_EQ(file[67], 0);
  EXPECT_EQ(u32(3 + 36 + 8), 74u);  // after 5 bytes at 68: 73 is odd
  EXPECT_EQ(u16(74), 3);
  // Three SHORTs at 74 end at 80, which is even already, so nothing is inserted.
  EXPECT_EQ(u32(3 + 48 + 8), 80u);
  EXPECT_EQ(file.size(), 86u);  // 85 padded to even
  in->destroy();

  // A DOUBLE tag can be created, filled and added; only the save refuses it.
  TZTIFF_Tag* d = factory.create_tag(261, 12);
  double pi = 3.14;
  ASSERT_EQ(d->set_values(&pi, 1), 1u);
  ASSERT_TRUE(directory.add_tag(d));
  EXPECT_EQ(directory.save(values).code, -1);  // a DOUBLE cannot be saved
  out->destroy();
}

TEST(TiffDirectory, PatchesNeedASavedDirectoryAndAnExistingIndex) {
  TestManager manager;
  CIP_TIFFImageFileDirectory directory(&manager);
  // The tag comes from the directory's own allocator, since the directory takes it over.
  TZTIFF_TagFactory factory(directory.directory()->allocator());
  TZTIFF_Tag* offsets = factory.create_tag(273, 4);
  // Zeros stand in for the offsets until the strips are written and their places known.
  uint32_t zero[2] = {0, 0};
  ASSERT_EQ(offsets->set_values(zero, 2), 2u);
  ASSERT_TRUE(directory.directory()->add_tag(offsets));
  CIP_MemoryOutputStorage* out = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{256});
  // Before a save the directory has no place in the output to patch, so the call fails with -30.
  EXPECT_FALSE(directory.put_strip_offset(out, 0, 5));
  EXPECT_EQ(directory.directory()->status().code, -30);
  EXPECT_STATUS(manager, 0x80020000, "CIP_TIFFImageFileDirectory::put_strip_offset()");
  ASSERT_TRUE(directory.save(out, CIP_TIFFImageFileHeader::little_endian));
  EXPECT_FALSE(directory.put_strip_byte_count(out, 0, 5));  // no tag 279
  // With two values the last valid index is 1; index 2 is refused with -10 and not written past
  // the array.
  EXPECT_FALSE(directory.put_strip_offset(out, 2, 5));
  EXPECT_EQ(directory.directory()->status().code, -10);
  int64_t end = out->position();
  // A patch goes back into the saved directory and then returns the storage to where it stood, so
  // writing can go on at the end.
  EXPECT_TRUE(directory.put_strip_offset(out, 1, 0xA1B2C3D4));
  EXPECT_EQ(out->position(), end);
  out->destroy();
}

// A byte sink that keeps every byte where it was put, one at a time: the
// layout a buffered storage must reproduce.
class ByteSink : public TZTIFF_OutputStorage {
 public:
  // The start bytes are filled with 0xEE, the same byte the test puts in front of the real output,
  // so whole files can be compared.
  explicit ByteSink(uint64_t start) : bytes(start, 0xEE), at_(start) {}
  uint64_t seek(uint64_t position) override {
    // Seeking beyond the end is refused, so the position never passes the size and write_byte
    // needs to handle only appending and overwriting.
    if (position > bytes.size()) return 0;
    at_ = position;
    return position;
  }
  uint64_t position() override { return at_; }
  bool good() override { return true; }
  // A block write stores nothing and reports 0, so a save into this sink succeeds only through
  // write_byte.
  uint64_t write(const void*, uint64_t) override { return 0; }
  bool write_byte(uint8_t value) override {
    if (at_ == bytes.size()) bytes.push_back(value);
    else bytes[at_] = value;
    ++at_;
    return true;
  }
  std::vector<uint8_t> bytes;

 private:
  uint64_t at_;
};

// A memory output storage that counts the calls that would be system calls
// on a file.
class CountingOutput : public CIP_MemoryOutputStorage {
 public:
  // Calls are counted and passed on unchanged. Single puts and block writes are kept apart because
  // the test allows no puts at all.
  explicit CountingOutput(CIP_Manager* manager) : CIP_MemoryOutputStorage(manager) {}
  int put(uint8_t byte) override {
    ++puts;
    return CIP_MemoryOutputStorage::put(byte);
  }
  int64_t write(const void* data, int64_t n) override {
    ++writes;
    return CIP_MemoryOutputStorage::write(data, n);
  }
  int puts = 0;
  int writes = 0;
};

TEST(TiffDirectory, SavesAndPatchesInAFewWritesWithTheBytesOfOneAtATime) {
  struct Case {
    const char* name;
    uint32_t strips;  // StripOffsets and StripByteCounts values
    bool big;
    int most_writes;  // for the save
  } cases[] = {
      {"inline values only", 1, false, 1},
      {"one strip, big-endian", 1, true, 1},
      {"a page of bands", 29, false, 1},
      // 2 x 6000 bytes of values: the directory crosses the window's edge, and
      // going back to an entry written out before costs a write of its own.
      {"more values than the window", 1500, false, 7},
      {"more values than the window, big-endian", 1500, true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestManager manager;
    CIP_TZTIFFAllocator allocator(&manager);
    TZTIFF_ImageFileDirectory directory(15, &allocator);
    TZTIFF_TagFactory factory(&allocator);
    std::vector<uint32_t> offsets(c.strips), counts(c.strips);
    for (uint32_t i = 0; i < c.strips; ++i) {
      // The four bytes differ in most values, so a swapped byte order shows. From i = 254 on the
      // product wraps, which is well defined for unsigned numbers.
      offsets[i] = 0x01020304u * (i + 1);
      counts[i] = 1000 + i;
    }
    uint16_t width = 37;
    uint8_t text[] = "odd text";  // 9 bytes with its 0: the next value is padded
    uint32_t resolution[2] = {600, 1};
    struct Add {
      uint16_t tag, type;
      const void* values;
      uint32_t n;
    } adds[] = {{256, 3, &width, 1},
                {270, 2, text, sizeof text},
                {273, 4, offsets.data(), c.strips},
                {279, 4, counts.data(), c.strips},
                {282, 5, resolution, 1}};
    for (const Add& a : adds) {
      TZTIFF_Tag* tag = factory.create_tag(a.tag, a.type);
      ASSERT_NE(tag, nullptr);
      // Stays 0 for a type none of the branches handles, so the check below catches a table row
      // without its conversion.
      uint32_t set = 0;
      if (a.type == 3) set = tag->set_values(static_cast<const uint16_t*>(a.values), a.n);
      if (a.type == 2) set = tag->set_values(static_cast<const uint8_t*>(a.values), a.n);
      if (a.type == 4) set = tag->set_values(static_cast<const uint32_t*>(a.values), a.n);
      if (a.type == 5) {
        TZTIFF_Rational_T<unsigned> r{resolution[0], resolution[1]};
        set = tag->set_values(&r, 1);
      }
      ASSERT_EQ(set, a.n);
      ASSERT_TRUE(directory.add_tag(tag));
    }
    // Each change after the save: a strip offset at each end, a count in the
    // middle, and the next-directory link.
    auto patch = [&](TZTIFF_ValueOutputStorage& values) {
      uint32_t last = c.strips - 1;
      return directory.put_strip_offset(values, 0, 0xA1B2C3D4) && directory.put_strip_offset(values, last, 77) &&
             directory.put_strip_byte_count(values, c.strips / 2, 0x0BADF00D) &&
             directory.put_next_ifd_offset(values, 0x12345678);
    };
    // Taking the base class lets the reference sink and the real storage run through exactly the
    // same calls.
    auto save = [&](TZTIFF_OutputStorage& bytes) {
      if (c.big) {
        TZTIFF_BigEndianValueOutputStorage values(&bytes);
        return directory.save(values).ok() && patch(values);
      }
      TZTIFF_LittleEndianValueOutputStorage values(&bytes);
      return directory.save(values).ok() && patch(values);
    };

    ByteSink reference(1);  // the directory starts at an odd offset
    ASSERT_TRUE(save(reference));

    auto* out = manager.create_initiated<CountingOutput>(int64_t{4096});
    ASSERT_NE(out, nullptr);
    ASSERT_NE(out->put(0xEE), -1);
    // The 0xEE byte was a put of its own and must not count.
    out->puts = out->writes = 0;
    {
      // The wrapper goes out of scope before the counters are read, so whatever it still writes at
      // its end is counted too.
      CIP_TZTIFFOutputStorage bytes(out);
      ASSERT_TRUE(save(bytes));
      EXPECT_EQ(bytes.position(), reference.bytes.size());
    }
    EXPECT_EQ(out->puts, 0);
    // The save's writes, then one for each of the four changes.
    EXPECT_GE(out->writes, 5);
    EXPECT_LE(out->writes, c.most_writes + 4);
    // The last patch leaves the storage itself at the end of the file, not at the link it changed.
    EXPECT_EQ(out->position(), static_cast<int64_t>(reference.bytes.size()));
    CIP_InputStorage* in = out->create_input();
    ASSERT_NE(in, nullptr);
    std::vector<uint8_t> file(static_cast<size_t>(in->size()));
    ASSERT_EQ(in->read(file.data(), static_cast<int64_t>(file.size())), static_cast<int64_t>(file.size()));
    EXPECT_EQ(file, reference.bytes);
    in->destroy();
    out->destroy();
  }
}

// libtiff reads a directory larger than the storage's window, written to a
// file behind a header, with the values and changes where they belong.
TEST(TiffDirectory, LibtiffReadsALargeDirectoryWrittenToAFile) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "MM" : "II");
    TestManager manager;
    CIP_TIFFImageFileDirectory directory(&manager);
    TZTIFF_TagFactory factory(directory.directory()->allocator());
    // One row per strip and a height of 1200 call for exactly 1200 strips. Each of the two arrays
    // takes 4800 bytes.
    const uint32_t strips = 1200;
    std::vector<uint32_t> offsets(strips), counts(strips, 5);
    // Each strip begins 5 bytes after the one before, matching the byte counts of 5.
    for (uint32_t i = 0; i < strips; ++i) offsets[i] = 100000 + 5 * i;
    uint32_t width = 8, rows = 1;
    uint16_t one = 1;
    struct Add {
      uint16_t tag, type;
      const void* values;
      uint32_t n;
    } adds[] = {{256, 4, &width, 1}, {257, 4, &strips, 1}, {258, 3, &one, 1}, {262, 3, &one, 1},
                {273, 4, offsets.data(), strips}, {278, 4, &rows, 1}, {279, 4, counts.data(), strips}};
    for (const Add& a : adds) {
      TZTIFF_Tag* tag = factory.create_tag(a.tag, a.type);
      ASSERT_NE(tag, nullptr);
      if (a.type == 3)
        ASSERT_EQ(tag->set_values(static_cast<const uint16_t*>(a.values), a.n), a.n);
      else
        ASSERT_EQ(tag->set_values(static_cast<const uint32_t*>(a.values), a.n), a.n);
      ASSERT_TRUE(directory.directory()->add_tag(tag));
    }
    const std::string path = tiff_test::temp_path(big ? "large_ifd_mm.tif" : "large_ifd_ii.tif");
    auto* file = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
    ASSERT_NE(file, nullptr);
    auto* storage = manager.create_initiated<CIP_WriteTIFFStorage>(static_cast<CIP_OutputStorage*>(file));
    ASSERT_NE(storage, nullptr);
    // The argument 0 selects big-endian and 1 little-endian, the reverse of the flag big; the
    // magic number in the dump confirms it.
    ASSERT_TRUE(storage->write_ifh(big ? 0 : 1));
    const auto endian = big ? CIP_TIFFImageFileHeader::big_endian : CIP_TIFFImageFileHeader::little_endian;
    ASSERT_TRUE(directory.save(storage, endian));
    const int64_t end = storage->position();
    // Index 1023 lies deep inside the array and would otherwise hold 100000 + 5 x 1023 = 105115.
    ASSERT_TRUE(directory.put_strip_offset(storage, 1023, 424242));
    ASSERT_TRUE(directory.put_strip_byte_count(storage, strips - 1, 9));
    EXPECT_EQ(storage->position(), end);
    // The strips' bytes themselves are not there; libtiff reads only the directory.
    storage->destroy();
    file->destroy();

    std::string errors;
    // By default tiffdump prints only the first few values of a long tag; the limit of 2000 makes
    // it list all 1200.
    std::string dump = tiff_test::run_command("tiffdump -m 2000 '" + path + "'", &errors);
    EXPECT_EQ(errors, "") << dump;
    EXPECT_NE(dump.find(big ? "Magic: 0x4d4d" : "Magic: 0x4949"), std::string::npos) << dump;
    // The full list is compared, so a value lost or shifted anywhere in the array fails, not only
    // at the patched index.
    std::string want_offsets = "StripOffsets (273) LONG (4) 1200<";
    for (uint32_t i = 0; i < strips; ++i)
      want_offsets += (i ? " " : "") + std::to_string(i == 1023 ? 424242 : offsets[i]);
    EXPECT_NE(dump.find(want_offsets + ">"), std::string::npos) << dump.substr(0, 2000);
    std::string want_counts = "StripByteCounts (279) LONG (4) 1200<";
    for (uint32_t i = 0; i < strips; ++i) want_counts += std::string(i ? " " : "") + (i == strips - 1 ? "9" : "5");
    EXPECT_NE(dump.find(want_counts + ">"), std::string::npos);
    std::remove(path.c_str());
  }
}

TEST(TiffValues, ConvertAsTheStorageAndKindSay) {
  TestManager manager;
  CIP_TZTIFFAllocator allocator(&manager);
  TZTIFF_TagFactory factory(&allocator);
  auto make = [&](uint16_t type) {
    // These tags never join a directory, so the pointer's deleter calls destroy on them.
    return std::unique_ptr<TZTIFF_Tag, void (*)(TZTIFF_Tag*)>(factory.create_tag(1, type),
                                                             [](TZTIFF_Tag* t) { t->destroy(); });
  };
  struct Case {
    double x;
    uint32_t n, d;
  } unsigned_cases[] = {{0.5, 1, 2}, {300.0, 300, 1}, {0.0, 0, 1}, {1.5, 3, 2}, {0.1, 0, 0}};
  // Values with a simple fraction must come back in lowest terms, such as 3/2 for 1.5. For 0.1 the
  // fraction is left open and only its quotient is checked, so the 0, 0 in the table is not
  // compared.
  for (const Case& c : unsigned_cases) {
    auto r = make(5);
    ASSERT_EQ(r->set_values(&c.x, 1), 1u);
    TZTIFF_Rational_T<unsigned> out;
    ASSERT_EQ(r->get_values(&out, 1), 1u);
    if (c.x == 0.1) {
      EXPECT_NEAR(static_cast<double>(out.numerator) / out.denominator, 0.1, 1e-9);
    } else {
      EXPECT_EQ(out.numerator, c.n);
      EXPECT_EQ(out.denominator, c.d);
    }
  }
  // Type 10 is the signed rational, which keeps the sign of -0.5.
  auto sr = make(10);
  double minus_half = -0.5;
  ASSERT_EQ(sr->set_values(&minus_half, 1), 1u);
  double back = 0;
  sr->get_values(&back, 1);
  EXPECT_EQ(back, -0.5);

  auto l = make(4);
  int16_t minus_one = -1;
  uint16_t ffff = 0xFFFF;
  uint32_t out = 0;
  // The source type decides how a value widens: a signed -1 fills all 32 bits of the LONG, while
  // the unsigned 0xFFFF stays 65535.
  l->set_values(&minus_one, 1);
  l->get_values(&out, 1);
  EXPECT_EQ(out, 0xFFFFFFFFu);
  l->set_values(&ffff, 1);
  l->get_values(&out, 1);
  EXPECT_EQ(out, 0xFFFFu);
  auto s = make(3);
  int32_t wide = 0x12345678;
  // A SHORT keeps the low 16 bits of a wider integer; nothing is clamped to 65535.
  s->set_values(&wide, 1);
  s->get_values(&out, 1);
  EXPECT_EQ(out, 0x5678u);
  double big = 1e300;
  EXPECT_EQ(s->set_values(&big, 1), 1u);  // out of range: some value, no fault
  // 0x40000000 values of 4 bytes make exactly 2^32 bytes. The refusal has to come before any
  // copying, since out is a single value.
  EXPECT_EQ(l->set_values(&out, 0x40000000u), 0u);  // 4 GiB of values: refused
}

TEST(TiffDirectory, OffsetsPast4GiBAreRefusedNotTruncated) {
  TestManager manager;
  CIP_TIFFImageFileDirectory directory(&manager);
  TZTIFF_Tag* tag = TZTIFF_TagFactory(directory.directory()->allocator()).create_tag(273, 4);
  // Three LONGs take 12 bytes and cannot be inline, so the entry needs an offset, and from 2^32 on
  // no 32-bit field can hold it.
  uint32_t v[3] = {1, 2, 3};
  ASSERT_EQ(tag->set_values(v, 3), 3u);
  ASSERT_TRUE(directory.directory()->add_tag(tag));
  FarOutput* far = manager.create<FarOutput>();
  ASSERT_TRUE(far->initiate(int64_t{1} << 32));
  EXPECT_FALSE(directory.save(far, CIP_TIFFImageFileHeader::little_endian));
  EXPECT_STATUS(manager, 0x81000000, "CIP_TIFFImageFileDirectory::save()");
  // The entry's value field stays 0: no truncated offset went out.
  int64_t field = (int64_t{1} << 32) + 2 + 8;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(far->bytes[field + i], 0);
  far->destroy();
}

TEST(WriteTiff, StripsAndPagesPast4GiBAreRefused) {
  TestManager manager;
  FarOutput* far = manager.create<FarOutput>();
  // The directory starts 16 bytes below 4 GiB, where its offset still fits. With two entries it
  // takes 2 + 24 + 4 = 30 bytes and ends at 2^32 + 14, so whatever follows it is out of range.
  ASSERT_TRUE(far->initiate((int64_t{1} << 32) - 16));
  // Passing true hands the output over: the test destroys only out at the end.
  CIP_WriteTIFFStorage* out = manager.create_initiated<CIP_WriteTIFFStorage>(far, true);
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(out->start_page());
  TZTIFF_TagFactory factory(out->directory()->directory()->allocator());
  uint32_t zero = 0;
  for (uint16_t number : {273, 279}) {
    // One zero each for the strip offset and byte count, small enough to stay inline.
    TZTIFF_Tag* tag = factory.create_tag(number, 4);
    ASSERT_EQ(tag->set_values(&zero, 1), 1u);
    ASSERT_TRUE(out->directory()->directory()->add_tag(tag));
  }
  // Inline values only: the directory itself may lie anywhere.
  ASSERT_TRUE(out->write_ifd());
  ASSERT_GT(out->position(), int64_t{1} << 32);
  EXPECT_FALSE(out->start_strip());
  EXPECT_STATUS(manager, 0x81000000, "CIP_WriteTIFFStorage::start_strip() - offset beyond 32 bits");
  // Without this the status of start_strip would still be there when start_page is checked.
  manager.clear();
  EXPECT_FALSE(out->start_page());
  EXPECT_STATUS(manager, 0x81000000, "CIP_WriteTIFFStorage::start_page() - offset beyond 32 bits");
  // The first directory's next field was not patched with a truncated offset.
  int64_t next_field = (int64_t{1} << 32) - 16 + 2 + 24;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(far->bytes[next_field + i], 0);
  out->destroy();
}
