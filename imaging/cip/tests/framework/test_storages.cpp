// File, memory and byte-array storages, the file layer and the multi-page wrapper.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/io/cip_fileinputstorage.h"
#include "framework/io/cip_fileoutputstorage.h"
#include "framework/io/cip_memoryinputstorage.h"
#include "framework/io/cip_memoryoutputstorage.h"
#include "framework/io/cip_writemultipagestorage.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

using namespace cip;
using namespace cip_test;

namespace {

// Exercises the input and output storages over files, memory blocks and byte arrays, along with
// the file layer beneath and the page wrapper above. Tests store bytes that count upward, so a
// value read back tells its offset, then compare returned counts, positions, sizes and the kept
// status. kinds() builds the different storages over the same bytes, which lets one table of moves
// run on them all. TempDir gives a file test its own directory and removes it at the end. Leak
// counts are read only after the block holding the manager has closed.
class TempDir {
 public:
  TempDir() {
    const char* base = getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/cip_storages_XXXXXX";
    // mkdtemp() overwrites the X characters in place, so it needs a writable buffer with a closing
    // zero, not the string's constant data.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // On failure path_ stays empty, and the destructor then removes nothing.
    if (mkdtemp(buffer.data())) path_ = buffer.data();
  }
  ~TempDir() {
    // The overload taking an error code keeps a failed removal from throwing out of the
    // destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const char* name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::vector<uint8_t> bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators take the bytes raw, without skipping white space. A file that can't be
  // opened gives an empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> counting(size_t n, uint8_t first = 1) {
  std::vector<uint8_t> v(n);
  // counting(12, 29) gives 29..40; the cast wraps values past 255 to 0.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
  return v;
}

std::vector<uint8_t> read_all(CIP_InputStorage* in) {
  // The 16 spare bytes let a storage that delivers more than its size show up as a longer result.
  // Reading starts at the current position, so callers go back to the beginning first when they
  // want everything.
  std::vector<uint8_t> out(static_cast<size_t>(in->size()) + 16);
  int64_t got = in->read(out.data(), static_cast<int64_t>(out.size()));
  // A negative result counts as no bytes, which keeps it from turning into a huge size.
  out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return out;
}

// A file that fails to open without reporting, to see the storage's own text.
class FailingFile {
 public:
  explicit FailingFile(CIP_Manager* manager) : manager_(manager) {}
  // Sets errno and returns -1 but reports nothing, so the layer above has to supply the status
  // text.
  int64_t open(const char*, int) {
    errno = EISDIR;
    return -1;
  }

 protected:
  CIP_Manager* manager_;
};

TEST(FileStorage, OpenFailuresReportTheirCause) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  struct Case {
    std::string path;
    uint32_t code;
    const char* text;
  } cases[] = {
      {dir.path(), 0x80020000, "CIP_PosixLowLevelFile::open()"},
      {dir.file("missing"), 0x80020000, "CIP_PosixLowLevelFile::open()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    uint64_t leaked = 1;
    {
      // The manager lives in an inner block because the leak count is checked after its end.
      TestManager manager(&leaked);
      EXPECT_EQ(manager.create_initiated<CIP_FileInputStorage>(c.path.c_str()), nullptr);
      EXPECT_STATUS(manager, c.code, c.text);
    }
    EXPECT_EQ(leaked, 0u);
  }
  {
    TestManager manager;
    // The low-level file is a template argument, so a failing one can be put in its place. With
    // the real one its own report comes first and is kept, which hides this layer's text.
    CIP_PosixStorage<FailingFile> file(&manager);
    EXPECT_FALSE(file.open("x", 1));
    // The number is taken from the macro because errno values differ between platforms.
    EXPECT_STATUS(manager, 0x80020000, ("CIP_PosixStorage::open() - errno = " + std::to_string(EISDIR)).c_str());
  }
  {
    TestManager manager;
    CIP_PosixStorage<CIP_PosixLowLevelFile> file(&manager);
    // A null name is an argument error of the layer itself, not a failed open, hence the different
    // code and text.
    EXPECT_FALSE(file.open(nullptr, 1));
    EXPECT_STATUS(manager, 0x80800000, "CIP_PosixStorage::open()");
    manager.clear();
    CIP_PosixLowLevelFile plain(&manager);
    // Elsewhere here 1 opens for reading and 2 for writing; 3 is refused before it can create the
    // file.
    EXPECT_EQ(plain.open(dir.file("m").c_str(), 3), -1);
    EXPECT_STATUS(manager, 0x80020000, "CIP_PosixLowLevelFile::open()");
  }
}

TEST(FileStorage, OutputIsCreated0644AndTruncated) {
  TempDir dir;
  std::string path = dir.file("out.bin");
  // Fifty old bytes against four new ones: without truncation the old tail would show in the
  // comparison.
  put_file(path, counting(50));
  mode_t old_mask = umask(022);
  TestManager manager;
  CIP_FileOutputStorage* out = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
  // The mask belongs to the whole process, so it is put back before the ASSERT, which leaves the
  // test on failure.
  umask(old_mask);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->write("abc", 3), 3);
  // The byte comes back as 254, not sign-extended to -2.
  EXPECT_EQ(out->put(0xFE), 0xFE);
  EXPECT_STREQ(out->name().c_str(), path.c_str());
  // The output ends before the file is read back by name.
  out->destroy();
  EXPECT_EQ(bytes_of(path), (std::vector<uint8_t>{'a', 'b', 'c', 0xFE}));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_NO_STATUS(manager);
}

// skip writes its one zero byte only past the end, so written bytes survive.
TEST(FileStorage, OutputSkipNeverOverwrites) {
  struct Case {
    int64_t seek_to;
    int64_t skip;
    int64_t position;
    int64_t size;
  } cases[] = {
      {8, 5, 13, 13},  // at the end: five zeros
      {2, 3, 5, 8},    // inside: a move only
      {3, 5, 8, 8},    // up to the end exactly
      {6, 4, 10, 10},  // across the end
      {8, 0, 8, 8},
      {8, -3, 8, 8},
  };
  TempDir dir;
  for (const Case& c : cases) {
    // Shows the case as one number: from 2 by 3 reads as 203.
    SCOPED_TRACE(c.seek_to * 100 + c.skip);
    std::string path = dir.file("skip.bin");
    TestManager manager;
    auto* out = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
    ASSERT_NE(out, nullptr);
    // The bytes 0x41..0x48 contain no zero, so a zero written over any of them would be seen.
    std::vector<uint8_t> data = counting(8, 0x41);
    ASSERT_EQ(out->write(data.data(), 8), 8);
    ASSERT_TRUE(out->seek(c.seek_to));
    // A zero or negative count moves nothing and answers 0; skip() never goes back.
    EXPECT_EQ(out->skip(c.skip), c.skip > 0 ? c.skip : 0);
    EXPECT_EQ(out->position(), c.position);
    EXPECT_EQ(out->size(), c.size);
    out->destroy();
    std::vector<uint8_t> expected = data;
    // Only sizes above 8 add zeros. From 6 by 4 the size is 10: bytes 6 and 7 survive and bytes 8
    // and 9 are zero.
    expected.resize(static_cast<size_t>(c.size), 0);
    EXPECT_EQ(bytes_of(path), expected);
    EXPECT_NO_STATUS(manager);
  }
}

// Offsets past 4 GiB are kept whole (a sparse file: only one byte is stored).
TEST(FileStorage, OffsetsBeyond32Bits) {
  TempDir dir;
  std::string path = dir.file("big.bin");
  // This is 5368709123; cut to 32 bits it would become 1073741827. The shift is done on an int64_t
  // because a plain int would overflow.
  const int64_t far = (int64_t{5} << 30) + 3;
  TestManager manager;
  auto* out = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->skip(far), far);
  // Lands at offset far, which makes the size far + 1.
  EXPECT_EQ(out->put(7), 7);
  EXPECT_EQ(out->size(), far + 1);
  CIP_InputStorage* in = out->create_input();
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->size(), far + 1);
  EXPECT_TRUE(in->seek(far));
  EXPECT_EQ(in->position(), far);
  EXPECT_EQ(in->get(), 7);
  // The get() left the position at far + 1, so the move is clamped to that distance. INT64_MIN has
  // no positive counterpart, so the clamp can't simply negate the request.
  EXPECT_EQ(in->move(INT64_MIN), -far - 1);
  in->destroy();
  out->destroy();
  EXPECT_NO_STATUS(manager);
}

// Counts larger than one platform call takes go down in pieces.
TEST(FileStorage, LayerSplitsLargeCounts) {
  TempDir dir;
  std::string path = dir.file("chunks.bin");
  std::vector<uint8_t> data = counting(10);
  TestManager manager;
  CIP_PosixStorage<CIP_PosixLowLevelFile> file(&manager);
  ASSERT_TRUE(file.open(path.c_str(), 2));
  // Ten bytes now go down as 3, 3, 3 and 1, and the caller still gets one total.
  file.set_chunk(3);
  EXPECT_EQ(file.write(data.data(), 10), 10);
  // Opens again on the same object without a close() in between.
  ASSERT_TRUE(file.open(path.c_str(), 1));
  file.set_chunk(4);
  std::vector<uint8_t> back(32);
  // Asks for more than the file holds: pieces of 4, 4 and 2 arrive, then the end stops the loop
  // with 10 instead of an error.
  EXPECT_EQ(file.read(back.data(), 32), 10);
  back.resize(10);
  EXPECT_EQ(back, data);
  // The end of the file is answered with -1 and leaves no status.
  EXPECT_EQ(file.get(), -1);
  EXPECT_TRUE(file.close());
  EXPECT_NO_STATUS(manager);
}

TEST(FileStorage, InputFromDescriptorAndChangeStamp) {
  TempDir dir;
  std::string a = dir.file("a.bin"), b = dir.file("b.bin");
  put_file(a, counting(4));
  put_file(b, counting(6));
  TestManager manager;
  {
    auto* in = manager.create<CIP_FileInputStorage>();
    ASSERT_NE(in, nullptr);
    // Descriptor 0 here means no file: the call succeeds, is_null() holds, and it still counts as
    // the first change.
    EXPECT_TRUE(in->initiate(0, true));
    EXPECT_TRUE(in->is_null());
    EXPECT_EQ(in->change_count(), 1u);
    EXPECT_GE(in->change_clock(), 0);
    EXPECT_TRUE(in->open(a.c_str()));
    EXPECT_EQ(in->change_count(), 2u);
    uint64_t shared = 10;
    // From here on an open() raises this variable, so 10 becomes 11 while b replaces a.
    in->set_change_counter(&shared);
    EXPECT_TRUE(in->open(b.c_str()));
    EXPECT_EQ(shared, 11u);
    EXPECT_EQ(in->size(), 6);
    EXPECT_STREQ(in->name().c_str(), b.c_str());
    in->destroy();
  }
  {
    int fd = open(a.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto* in = manager.create<CIP_FileInputStorage>();
    // False leaves the descriptor with the caller. Had the storage closed it, the close() below
    // would fail.
    ASSERT_TRUE(in->initiate(fd, false));
    EXPECT_EQ(read_all(in), counting(4));
    in->destroy();
    EXPECT_EQ(close(fd), 0);  // not owned: still open
  }
  EXPECT_NO_STATUS(manager);
  auto* in = manager.create<CIP_FileInputStorage>();
  // The object came from create(), not create_initiated(), so a failed initiate() leaves it to the
  // test to destroy.
  EXPECT_FALSE(in->initiate(-1, true));
  EXPECT_STATUS(manager, 0x80800000, "CIP_FileInputStorage::initiate()");
  in->destroy();
}

// A file opened by name keeps its position itself; it must answer like one
// read through a descriptor, and still see bytes written after it was opened.
TEST(FileStorage, KeptPositionMatchesTheDescriptor) {
  TempDir dir;
  std::string path = dir.file("steps.bin");
  TestManager manager;
  auto* out = manager.create_initiated<CIP_FileOutputStorage>(path.c_str());
  ASSERT_NE(out, nullptr);
  std::vector<uint8_t> data = counting(40);
  // Holds back the last ten bytes; they are appended between the two passes.
  ASSERT_EQ(out->write(data.data(), 30), 30);
  auto* named = manager.create_initiated<CIP_FileInputStorage>(path.c_str());
  // A separate open gives this descriptor its own file offset, so reads through it don't disturb
  // the writer.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  auto* plain = manager.create<CIP_FileInputStorage>();
  // With true the storage owns the descriptor, and the test never closes it.
  ASSERT_TRUE(named && plain && plain->initiate(fd, true));
  // Each step folds its results into one number so that both readers can be compared by a single
  // value. The steps build on each other's position, so their order matters.
  std::vector<std::function<int64_t(CIP_InputStorage*)>> steps = {
      [](CIP_InputStorage* s) { return s->position(); },
      [](CIP_InputStorage* s) { return s->move(7); },
      [](CIP_InputStorage* s) { return int64_t{s->get()}; },
      [](CIP_InputStorage* s) { return s->move(-3); },
      [](CIP_InputStorage* s) {
        uint8_t b[6] = {};
        int64_t got = s->read(b, 6);
        // In the first pass the read starts at offset 5 and gets 6..11, which gives 6000 + 6 + 11
        // = 6017. The array starts zeroed, so a short read still gives a defined sum.
        return got * 1000 + b[0] + b[5];
      },
      [](CIP_InputStorage* s) { return int64_t{s->seek(25)}; },
      [](CIP_InputStorage* s) { return s->skip(100); },
      [](CIP_InputStorage* s) { return int64_t{s->eof()}; },
      [](CIP_InputStorage* s) { return s->size(); },
      [](CIP_InputStorage* s) { return int64_t{s->seek_end(-4)}; },
      [](CIP_InputStorage* s) { return int64_t{s->get()}; },
      [](CIP_InputStorage* s) {
        int64_t ok = s->to_begin();
        // Multiplying by 100 keeps the success flag apart from the byte, which is at most 40.
        return ok * 100 + s->get();
      },
      [](CIP_InputStorage* s) {
        int64_t ok = s->to_end();
        return ok * 100 + s->position();
      },
      [](CIP_InputStorage* s) { return int64_t{s->seek(-1)}; },
      [](CIP_InputStorage* s) { return s->position(); },
  };
  for (int pass = 0; pass < 2; ++pass) {
    // Each step runs once on both readers, which keeps them in step; the second pass begins
    // wherever the first one ended.
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i](named), steps[i](plain)) << "step " << i;
    // The file grows under both readers.
    if (pass == 0) {
      // A size remembered from the open would still say 30 in the second pass and differ from the
      // descriptor's answer.
      ASSERT_EQ(out->write(data.data() + 30, 10), 10);
    }
  }
  EXPECT_EQ(named->size(), 40);
  EXPECT_TRUE(named->seek(28));
  std::vector<uint8_t> tail(12);
  EXPECT_EQ(named->read(tail.data(), 12), 12);
  // Offset 28 holds 29, and the last ten of these bytes were written after the open.
  EXPECT_EQ(tail, counting(12, 29));
  named->destroy();
  plain->destroy();
  out->destroy();
  // Both refuse the negative seek the same way.
  EXPECT_STATUS(manager, 0x80020000, "CIP_PosixLowLevelIO::seek()");
}

TEST(FileStorage, CreateInputNeedsAFile) {
  TestManager manager;
  // A null name makes a storage without a file, and that is not a failure. The cast gives the
  // template a pointer type instead of nullptr_t.
  auto* out = manager.create_initiated<CIP_FileOutputStorage>(static_cast<const char*>(nullptr));
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->is_null());
  EXPECT_EQ(out->create_input(), nullptr);
  EXPECT_STATUS(manager, 0x81000000, "CIP_FileOutputStorage::create_input()");
  out->destroy();
}

// One storage of each kind holding 20 bytes, 1..20.
struct Kind {
  const char* name;
  // Returns the common base because the list mixes inputs and outputs. The path matters only to
  // the file kinds.
  std::function<CIP_Object*(CIP_Manager*, const std::string&, const std::vector<uint8_t>&)> make;
};

int64_t move_of(CIP_Object* s, int64_t d) {
  // The object must be an input or an output storage: if the first cast gives null, the second
  // result is used unchecked. The two helpers below work the same way.
  if (auto* in = dynamic_cast<CIP_InputStorage*>(s)) return in->move(d);
  return dynamic_cast<CIP_OutputStorage*>(s)->move(d);
}
int64_t position_of(CIP_Object* s) {
  if (auto* in = dynamic_cast<CIP_InputStorage*>(s)) return in->position();
  return dynamic_cast<CIP_OutputStorage*>(s)->position();
}
bool seek_of(CIP_Object* s, int64_t p) {
  if (auto* in = dynamic_cast<CIP_InputStorage*>(s)) return in->seek(p);
  return dynamic_cast<CIP_OutputStorage*>(s)->seek(p);
}

std::vector<Kind> kinds() {
  return {
      {"file input",
       [](CIP_Manager* m, const std::string& path, const std::vector<uint8_t>& d) -> CIP_Object* {
         put_file(path, d);
         return m->create_initiated<CIP_FileInputStorage>(path.c_str());
       }},
      {"file output",
       [](CIP_Manager* m, const std::string& path, const std::vector<uint8_t>& d) -> CIP_Object* {
         auto* out = m->create_initiated<CIP_FileOutputStorage>(path.c_str());
         // Writing leaves the position at the end, so tests seek before they measure a move.
         if (out) out->write(d.data(), static_cast<int64_t>(d.size()));
         return out;
       }},
      {"memory output",
       [](CIP_Manager* m, const std::string&, const std::vector<uint8_t>& d) -> CIP_Object* {
         // Blocks of 7 split the 20 bytes into 7, 7 and 6, so moves and reads have to cross block
         // borders.
         auto* out = m->create_initiated<CIP_MemoryOutputStorage>(int64_t{7});
         if (out) out->write(d.data(), static_cast<int64_t>(d.size()));
         return out;
       }},
      {"memory input",
       [](CIP_Manager* m, const std::string&, const std::vector<uint8_t>& d) -> CIP_Object* {
         auto* out = m->create_initiated<CIP_MemoryOutputStorage>(int64_t{7});
         if (!out) return nullptr;
         out->write(d.data(), static_cast<int64_t>(d.size()));
         CIP_InputStorage* in = out->create_input();
         out->destroy();  // the blocks stay with the input
         return in;
       }},
      {"byte array",
       [](CIP_Manager* m, const std::string&, const std::vector<uint8_t>& d) -> CIP_Object* {
         return m->create_initiated<CIP_ByteArrayInputStorage>(d.data(), static_cast<int64_t>(d.size()));
       }},
  };
}

TEST(Storages, MoveClampsToTheData) {
  struct Case {
    int64_t from;
    int64_t delta;
    // The signed distance really covered: 10 forward from 16 covers 4, and 10 back from 4 covers
    // -4.
    int64_t moved;
  } cases[] = {{4, -10, -4}, {16, 10, 4}, {5, 3, 3}, {0, -1, 0}, {20, 1, 0}, {3, INT64_MAX, 17}, {3, INT64_MIN, -3}};
  TempDir dir;
  std::vector<uint8_t> data = counting(20);
  for (const Kind& kind : kinds()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + " from " + std::to_string(c.from) + " by " + std::to_string(c.delta));
      uint64_t leaked = 1;
      {
        TestManager manager(&leaked);
        CIP_Object* s = kind.make(&manager, dir.file("move.bin"), data);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(seek_of(s, c.from));
        ASSERT_EQ(position_of(s), c.from);
        // For a delta of INT64_MAX from 3, adding first would overflow; the answer must be the
        // remaining 20 - 3 = 17.
        EXPECT_EQ(move_of(s, c.delta), c.moved);
        EXPECT_EQ(position_of(s), c.from + c.moved);
        s->destroy();
        EXPECT_NO_STATUS(manager);
      }
      EXPECT_EQ(leaked, 0u);
    }
  }
}

TEST(Storages, InputsReadAndEndTheirWay) {
  TempDir dir;
  std::vector<uint8_t> data = counting(20);
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    TestManager manager;
    // The cast gives null for the output kinds, which this test passes over.
    auto* in = dynamic_cast<CIP_InputStorage*>(kind.make(&manager, dir.file("read.bin"), data));
    if (!in) continue;  // an output kind
    EXPECT_EQ(in->size(), 20);
    EXPECT_EQ(in->get(), 1);
    std::vector<uint8_t> part(8);
    EXPECT_EQ(in->read(part.data(), 8), 8);
    EXPECT_EQ(part, counting(8, 2));
    // Position 18 of 20: the next read asks for 8 and gets 2, and only then does eof() hold.
    EXPECT_TRUE(in->seek_end(-2));
    EXPECT_FALSE(in->eof());
    EXPECT_EQ(in->read(part.data(), 8), 2);
    EXPECT_TRUE(in->eof());
    // Reading a block at the end answers 0 without a status, for the byte array too; there only
    // get() reports.
    EXPECT_EQ(in->read(part.data(), 8), 0);
    EXPECT_NO_STATUS(manager);
    // Only the byte array reports reading past its end.
    EXPECT_EQ(in->get(), -1);
    if (dynamic_cast<CIP_ByteArrayInputStorage*>(in))
      EXPECT_STATUS(manager, 0x80020000, "CIP_ByteArrayInputStorage::get()");
    else
      EXPECT_NO_STATUS(manager);
    in->destroy();
  }
}

TEST(MemoryStorage, InputSharesBlocksAndSeesLaterWrites) {
  uint64_t leaked = 1;
  {
    TestManager manager(&leaked);
    auto* out = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{4});
    ASSERT_NE(out, nullptr);
    // Made while the output is still empty. It must not fix the size now, since the eleven bytes
    // written later have to be visible through it.
    CIP_InputStorage* early = out->create_input();
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->get(), -1);
    std::vector<uint8_t> data = counting(11);
    EXPECT_EQ(out->write(data.data(), 11), 11);
    EXPECT_EQ(early->size(), 11);
    EXPECT_EQ(read_all(early), data);
    // Rewriting inside the data, then skipping past its end.
    ASSERT_TRUE(out->seek(2));
    // Changes a byte in the first block that the input has already read; the second read_all()
    // must show the new value.
    EXPECT_EQ(out->put(0xAA), 0xAA);
    EXPECT_TRUE(out->to_end());
    // From 11 this appends six zeros, to 17.
    EXPECT_EQ(out->skip(6), 6);
    EXPECT_EQ(out->size(), 17);
    data[2] = 0xAA;
    data.resize(17, 0);
    ASSERT_TRUE(early->to_begin());
    EXPECT_EQ(read_all(early), data);
    // The input outlives the output that made it.
    out->destroy();
    // Offset 9 holds 10, read after the output is gone, so the input must keep the blocks alive
    // itself.
    ASSERT_TRUE(early->seek(9));
    EXPECT_EQ(early->get(), 10);
    early->destroy();
    EXPECT_NO_STATUS(manager);
  }
  EXPECT_EQ(leaked, 0u);
}

TEST(MemoryStorage, SkipFromInsideMovesThenFills) {
  TestManager manager;
  auto* out = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{3});
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->write("ab", 2), 2);
  ASSERT_TRUE(out->to_begin());
  // Passes over the two written bytes, then appends three zeros and so crosses the border of the
  // first three-byte block.
  EXPECT_EQ(out->skip(5), 5);
  EXPECT_EQ(out->size(), 5);
  CIP_InputStorage* in = out->create_input();
  EXPECT_EQ(read_all(in), (std::vector<uint8_t>{'a', 'b', 0, 0, 0}));
  in->destroy();
  out->destroy();
}

TEST(MemoryStorage, BadArgumentsReport) {
  TestManager manager;
  EXPECT_EQ(manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{0}), nullptr);
  EXPECT_STATUS(manager, 0x80800000, "CIP_MemoryOutputStorage::initiate()");
  manager.clear();
  // A default-made handle refers to no block list, so there is nothing to read from.
  EXPECT_EQ(manager.create_initiated<CIP_MemoryInputStorage>(CIP_MemoryBlockVectorHandle()), nullptr);
  EXPECT_STATUS(manager, 0x80800000, "CIP_MemoryInputStorage::initiate()");
  manager.clear();
  uint8_t byte = 0;
  EXPECT_EQ(manager.create_initiated<CIP_ByteArrayInputStorage>(&byte, int64_t{0}), nullptr);
  EXPECT_STATUS(manager, 0x80800000, "CIP_ByteArrayInputStorage::initiate()");
  manager.clear();
  // Here the arguments are a begin and an end pointer, with the end before the beginning.
  EXPECT_EQ(manager.create_initiated<CIP_ByteArrayInputStorage>(&byte + 1, &byte), nullptr);
  EXPECT_STATUS(manager, 0x80800000, "CIP_ByteArrayInputStorage::initiate()");
}

// Every allocation in turn fails: nothing leaks, and what was done is answered.
TEST(MemoryStorage, AllocationFailureAnywhere) {
  std::vector<uint8_t> data = counting(10);
  bool reached_end = false;
  for (uint64_t fail = 1; !reached_end; ++fail) {
    SCOPED_TRACE(fail);
    // Stops the test if the loop never gets to a run without a failure.
    ASSERT_LT(fail, 50u);
    uint64_t leaked = 1;
    {
      TestManager manager(&leaked);
      manager.memory_manager().fail_allocation(fail);
      // Allocations made while setting up the manager are left out of the count.
      uint64_t start = manager.memory_manager().allocations();
      auto* out = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{4});
      int64_t written = out ? out->write(data.data(), 10) : 0;
      CIP_InputStorage* in = out ? out->create_input() : nullptr;
      // Fewer allocations than the one chosen to fail means that no failure took place: this run
      // is the complete one and the loop ends.
      reached_end = manager.memory_manager().allocations() - start < fail;
      if (reached_end) {
        EXPECT_EQ(written, 10);
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(read_all(in), data);
        EXPECT_NO_STATUS(manager);
      } else {
        EXPECT_EQ(manager.status().code(), CIP_STATUS_ERROR_MEMORY) << manager.status().text();
        // With blocks of 4 a short write stops at 0, 4 or 8. All 10 are also possible, when it is
        // create_input() that runs out of memory.
        EXPECT_TRUE(written == 10 || written % 4 == 0) << written;  // short writes stop at a block end
        if (in) {
          // An input can be made even after a short write, and it must show exactly the bytes that
          // were stored.
          EXPECT_EQ(in->size(), written);
        }
      }
      cip_destroy(in);
      cip_destroy(out);
    }
    EXPECT_EQ(leaked, 0u);
  }
}

TEST(MultiPageStorage, PagesAndForwarding) {
  uint64_t leaked = 1;
  {
    TestManager manager(&leaked);
    EXPECT_EQ(manager.create_initiated<CIP_WriteMultiPageStorage>(static_cast<CIP_OutputStorage*>(nullptr), true),
              nullptr);
    EXPECT_STATUS(manager, 0x80800000, "CIP_WriteMultiPageStorage::initiate()");
    manager.clear();

    auto* inner = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{16});
    auto* pages = manager.create_initiated<CIP_WriteMultiPageStorage>(static_cast<CIP_OutputStorage*>(inner), true);
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(pages->is_first_page());
    EXPECT_TRUE(pages->start_page());
    EXPECT_EQ(pages->write("xyz", 3), 3);
    EXPECT_TRUE(pages->start_page());  // ends the open page first
    // Only ended pages are counted: the second start_page() closed the first page and its own is
    // still open.
    EXPECT_EQ(pages->page_count(), 1u);
    EXPECT_FALSE(pages->is_first_page());
    EXPECT_TRUE(pages->end_page());
    // No page is open any more, so this is a sequence error and the count stays at 2.
    EXPECT_FALSE(pages->end_page());
    EXPECT_STATUS(manager, 0x80080000, "CIP_WriteMultiPageStorage::end_page()");
    EXPECT_EQ(pages->page_count(), 2u);
    // Starting and ending pages adds nothing to the data; only "xyz" arrived.
    EXPECT_EQ(inner->size(), 3);
    pages->destroy();  // owns the inner storage: both end
  }
  EXPECT_EQ(leaked, 0u);
  TestManager manager;
  CIP_OutputStorage* no_file = manager.create_initiated<CIP_FileOutputStorage>(static_cast<const char*>(nullptr));
  // Wrapping an output without a file succeeds. is_null() passes its state on, and the refusal
  // comes with the first start_page().
  auto* pages = manager.create_initiated<CIP_WriteMultiPageStorage>(no_file, true);
  ASSERT_NE(pages, nullptr);
  EXPECT_TRUE(pages->is_null());
  EXPECT_FALSE(pages->start_page());
  EXPECT_STATUS(manager, 0x80080000, "CIP_WriteMultiPageStorage::start_page()");
  pages->destroy();
}

}  // namespace
