// SZDD, KWAJ and cabinets against the outside tools that make and read them:
// mscompress and gcab make the files at test time, msexpand and cabextract
// give the expected bytes.
#include <gtest/gtest.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cabinet.h"
#include "platform/expand.h"
#include "platform/lzexpand.h"
#include "platform/winerror.h"
#include "setupapi_fixture.h"

using namespace setupapi_test;
namespace fs = std::filesystem;

namespace {

struct Sample {
  const char* name;
  std::string bytes;
};

std::vector<Sample> samples() {
  return {{"empty.dat", ""},
          {"one.dat", "x"},
          {"noise.bin", pattern(70001, 3)},
          {"model.ini", repetitive(300000)},
          {"mixed.so", repetitive(5000) + pattern(40000, 9) + repetitive(7000)},
          // Several pieces of the output buffer, the last one short.
          {"large.so", repetitive(600000) + pattern(300007, 5) + repetitive(250001)}};
}

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The LZ calls as an installer makes them: open, copy, close.
LONG lz_copy(const std::string& from, const std::string& to) {
  std::u16string f = wide(from), t = wide(to);
  OFSTRUCT a{}, b{};
  INT src = LZOpenFileW(f.data(), &a, OF_READ);
  if (src < 0) return src;
  INT dst = LZOpenFileW(t.data(), &b, OF_CREATE);
  if (dst < 0) {
    LZClose(src);
    return dst;
  }
  LONG n = LZCopy(src, dst);
  LZClose(src);
  LZClose(dst);
  return n;
}

TEST(SzddExpansion, EqualsMsexpandThroughEveryEntry) {
  if (!have_tool("mscompress") || !have_tool("msexpand")) GTEST_SKIP() << "mscompress/msexpand missing";
  TempFolder dir;
  for (const auto& s : samples()) {
    SCOPED_TRACE(s.name);
    const std::string plain = dir / s.name;
    write_all(plain, s.bytes);
    ASSERT_EQ(run("mscompress '" + plain + "'"), 0);
    const std::string packed = plain + "_";
    ASSERT_EQ(run("msexpand < '" + packed + "' > '" + plain + ".ref'"), 0);
    // mscompress puts one stray byte into an empty file, which msexpand
    // writes out; the header says 0 bytes, so the original is the reference.
    if (s.bytes.empty()) write_all(plain + ".ref", "");

    std::string why;
    EXPECT_EQ(pel::setup::expand_file(packed, plain + ".exp", &why), ERROR_SUCCESS) << why;
    EXPECT_EQ(run("cmp -s '" + plain + ".exp' '" + plain + ".ref'"), 0);
    EXPECT_EQ(lz_copy(packed, plain + ".lz"), static_cast<LONG>(s.bytes.size()));
    EXPECT_EQ(run("cmp -s '" + plain + ".lz' '" + plain + ".ref'"), 0);
    std::string out;
    EXPECT_EQ(pel::setup::expand_bytes(read_all(packed), &out), ERROR_SUCCESS);
    EXPECT_EQ(out, read_all(plain + ".ref"));

    // "name_" as mscompress writes it expands to "name".
    std::u16string source = wide(packed);
    WCHAR name[260] = {};
    ASSERT_EQ(GetExpandedNameW(source.data(), name), 1);
    EXPECT_EQ(std::u16string(name), wide(plain));
  }
  // Nothing but the files the test made: no temporary file stayed.
  for (const auto& f : listing(dir.path())) EXPECT_EQ(f.find("peltmp"), std::string::npos) << f;
}

// What libmspack's own SZDD decoder, over its own file calls, makes of a
// file: every byte it decodes, past the stated length too.
std::string libmspack_expansion(const std::string& packed, const std::string& out) {
  msszdd_decompressor* d = mspack_create_szdd_decompressor(nullptr);
  if (!d) return "no decoder";
  std::string bytes = "unreadable header";
  if (msszddd_header* h = d->open(d, packed.c_str())) {
    bytes = d->extract(d, h, out.c_str()) == MSPACK_ERR_OK ? read_all(out) : "failed";
    d->close(d, h);
  }
  mspack_destroy_szdd_decompressor(d);
  return bytes;
}

// Any bytes after an SZDD header are LZSS data: streams of literals and
// matches of every kind, in both header forms, cut anywhere, from memory
// and from a file (whose data are read in pieces), expand as libmspack
// expands them: the stated length of it, or a truncated file when it makes
// less.
TEST(SzddExpansion, EqualsLibmspackForAnyDataCutAnywhere) {
  TempFolder dir;
  const std::string usual("SZDD\x88\xF0\x27\x33\x41\x00\x00\x00\x00\x00", 14);
  const std::string qbasic("SZ \x88\xF0\x27\x33\xD1\x00\x00\x00\x00", 12);
  write_all(dir / "big.dat", repetitive(150000) + pattern(90001, 7) + repetitive(70000));
  ASSERT_EQ(run("mscompress '" + (dir / "big.dat") + "' 2> /dev/null"), 0);
  const std::string compressed = read_all(dir / "big.dat_").substr(14);
  struct Stream {
    const char* what;
    std::string data;
  } streams[] = {{"noise", pattern(3000, 11)},
                 {"mostly matches", std::string(1, '\0') + pattern(2000, 12)},
                 {"literals", std::string(300, '\xFF')},
                 {"compressed text", compressed}};
  for (const auto& st : streams) {
    for (const std::string& head : {usual, qbasic}) {
      SCOPED_TRACE(std::string(st.what) + (head == usual ? ", usual header" : ", QBasic header"));
      const std::string whole = head + st.data;
      write_all(dir / "whole", whole);
      const std::string full = libmspack_expansion(dir / "whole", dir / "whole.out");
      ASSERT_FALSE(full.empty());
      std::vector<size_t> cuts;
      for (size_t n = head.size(); n < head.size() + 40 && n <= whole.size(); ++n) cuts.push_back(n);
      for (size_t n = whole.size() / 7; n < whole.size(); n += whole.size() / 7) cuts.push_back(n);
      cuts.push_back(whole.size());
      for (size_t cut : cuts) {
        // Stated: the whole stream's length, or less (the rest dropped).
        for (uint32_t stated : {static_cast<uint32_t>(full.size()), static_cast<uint32_t>(full.size() / 3)}) {
          SCOPED_TRACE("cut at " + std::to_string(cut) + ", stated " + std::to_string(stated));
          std::string packed = whole.substr(0, cut);
          put_le32(packed, head.size() - 4, stated);
          write_all(dir / "packed", packed);
          const std::string made = libmspack_expansion(dir / "packed", dir / "packed.out");
          // A length past 1000 times the packed size is refused before any data.
          const DWORD want = stated > pel::setup::expand_limit(packed.size()) ? ERROR_FILE_TOO_LARGE
                             : made.size() >= stated                           ? ERROR_SUCCESS
                                                                               : ERROR_HANDLE_EOF;
          std::string out, why;
          EXPECT_EQ(pel::setup::expand_bytes(packed, &out, &why), want) << why;
          if (want == ERROR_SUCCESS) {
            EXPECT_TRUE(out == made.substr(0, stated));
          }
          std::filesystem::remove(dir / "exp");
          EXPECT_EQ(pel::setup::expand_file(dir / "packed", dir / "exp", &why), want) << why;
          EXPECT_EQ(std::filesystem::exists(dir / "exp"), want == ERROR_SUCCESS);
          if (want == ERROR_SUCCESS) {
            EXPECT_TRUE(read_all(dir / "exp") == made.substr(0, stated));
          }
        }
      }
    }
  }
}

TEST(SzddExpansion, PlainFilesAreCopiedAsTheyAre) {
  TempFolder dir;
  const std::string text = repetitive(1234), cab_like = std::string("MSCF") + pattern(100, 1);
  for (const std::string& bytes : {text, cab_like, std::string()}) {
    write_all(dir / "in", bytes);
    ASSERT_EQ(PelExpandFileW(wide(dir / "in").c_str(), wide(dir / "out").c_str()), ERROR_SUCCESS);
    EXPECT_EQ(read_all(dir / "out"), bytes);
    EXPECT_EQ(lz_copy(dir / "in", dir / "lz"), static_cast<LONG>(bytes.size()));
    EXPECT_EQ(read_all(dir / "lz"), bytes);
  }
}

// A program of a package (a driver's preview) copied as it is stays
// runnable; any other plain file does not become so.
TEST(SzddExpansion, PlainProgramsStayRunnable) {
  TempFolder dir;
  const struct {
    const char* name;
    mode_t mode;
    bool runnable;
  } cases[] = {{"program", 0755, true}, {"data", 0644, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = dir / (std::string(c.name) + ".in"), out = dir / (std::string(c.name) + ".out");
    write_all(in, "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(::chmod(in.c_str(), c.mode), 0);
    ASSERT_EQ(PelExpandFileW(wide(in).c_str(), wide(out).c_str()), ERROR_SUCCESS);
    EXPECT_EQ(::access(out.c_str(), X_OK) == 0, c.runnable);
    if (c.runnable) {
      EXPECT_EQ(std::system(("'" + out + "'").c_str()), 0);
    }
  }
}

// A KWAJ header: magic, method, data offset, flags, then the optional parts.
std::string kwaj(uint16_t method, const std::string& data, const std::string& stored_name, bool with_length,
                 uint32_t length) {
  std::string h = "KWAJ\x88\xF0\x27\xD1";
  std::string opt;
  uint16_t flags = 0;
  if (with_length) {
    flags |= 0x01;
    opt += std::string(4, '\0');
    put_le32(opt, 0, length);
  }
  if (!stored_name.empty()) {
    const size_t dot = stored_name.find('.');
    flags |= 0x08;
    opt += stored_name.substr(0, dot) + '\0';
    if (dot != std::string::npos) {
      flags |= 0x10;
      opt += stored_name.substr(dot + 1) + '\0';
    }
  }
  const uint16_t offset = static_cast<uint16_t>(14 + opt.size());
  h += std::string{static_cast<char>(method), 0, static_cast<char>(offset & 0xFF), static_cast<char>(offset >> 8),
                   static_cast<char>(flags & 0xFF), static_cast<char>(flags >> 8)};
  return h + opt + data;
}

TEST(KwajExpansion, StoredAndXoredDataWithTheStoredName) {
  TempFolder dir;
  const std::string body = repetitive(3000);
  std::string xored = body;
  for (auto& c : xored) c = static_cast<char>(c ^ 0xFF);
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"stored", kwaj(0, body, "pelrm.so", true, 3000)},
      {"xor", kwaj(1, xored, "pelrm.so", true, 3000)},
      {"no length", kwaj(1, xored, "pelrm.so", false, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_all(dir / "PELRM.SO_", c.file);
    std::string why;
    ASSERT_EQ(pel::setup::expand_file(dir / "PELRM.SO_", dir / "out", &why), ERROR_SUCCESS) << why;
    EXPECT_EQ(read_all(dir / "out"), body);
    EXPECT_EQ(pel::setup::expanded_name(dir / "PELRM.SO_"), dir / "pelrm.so");
  }
}

// gcab's cabinet of the given files, made in `folder`, named `cab`.
void make_cabinet(const std::string& folder, const std::string& cab, const std::vector<Sample>& files) {
  for (const auto& s : files) write_all(folder + "/" + s.name, s.bytes);
  std::string cmd = "cd '" + folder + "' && gcab -c -z '" + cab + "'";
  for (const auto& s : files) cmd += std::string(" '") + s.name + "'";
  ASSERT_EQ(run(cmd + " > /dev/null"), 0);
}

TEST(CabinetExtraction, EqualsCabextract) {
  if (!have_tool("gcab") || !have_tool("cabextract")) GTEST_SKIP() << "gcab/cabextract missing";
  TempFolder dir;
  fs::create_directories(dir / "src");
  fs::create_directories(dir / "ref");
  fs::create_directories(dir / "out");
  make_cabinet(dir / "src", dir / "pkg.cab", samples());
  ASSERT_EQ(run("cabextract -q -d '" + (dir / "ref") + "' '" + (dir / "pkg.cab") + "'"), 0);

  pel::setup::Cabinet cab;
  std::string why;
  ASSERT_EQ(cab.open(dir / "pkg.cab", &why), ERROR_SUCCESS) << why;
  ASSERT_EQ(cab.members().size(), samples().size());
  // Backwards too: each member is found by name, whatever was read before.
  for (auto it = cab.members().rbegin(); it != cab.members().rend(); ++it) {
    ASSERT_EQ(cab.extract(it->name, dir / ("out/" + it->name), &why), ERROR_SUCCESS) << why;
    EXPECT_EQ(run("cmp -s '" + (dir / ("out/" + it->name)) + "' '" + (dir / ("ref/" + it->name)) + "'"), 0)
        << it->name;
  }
  EXPECT_EQ(listing(dir / "out"), listing(dir / "ref"));
  // Names are found without regard to case.
  std::string bytes;
  EXPECT_EQ(cab.extract_bytes("MODEL.INI", &bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, read_all(dir / "ref/model.ini"));
}

// Offsets inside a one-folder cabinet.
size_t first_member_at(const std::string& cab) { return le32(cab, 16); }
size_t first_data_at(const std::string& cab) { return le32(cab, 36); }

TEST(HostilePackedFiles, RefusedWithNothingLeftBehind) {
  if (!have_tool("gcab") || !have_tool("mscompress")) GTEST_SKIP() << "gcab/mscompress missing";
  TempFolder dir;
  fs::create_directories(dir / "src");
  make_cabinet(dir / "src", dir / "good.cab", {{"ab.x", repetitive(50000)}, {"cd.y", pattern(3000, 2)}});
  const std::string good_cab = read_all(dir / "good.cab");
  write_all(dir / "src/big.dat", pattern(300000, 4));
  ASSERT_EQ(run("mscompress '" + (dir / "src/big.dat") + "'"), 0);
  const std::string good_szdd = read_all(dir / "src/big.dat_");

  auto renamed = [&](const std::string& to) {
    std::string c = good_cab;
    c.replace(c.find("ab.x"), 4, to);
    return c;
  };
  auto sized = [&](uint32_t size) {
    std::string c = good_cab;
    put_le32(c, first_member_at(c), size);
    return c;
  };
  std::string bad_sum = good_cab;
  put_le32(bad_sum, first_data_at(bad_sum), le32(bad_sum, first_data_at(bad_sum)) ^ 1);
  std::string szdd_big = good_szdd;  // declares 300 MiB: past 256 MiB though under 1000 times
  put_le32(szdd_big, 10, 300u << 20);
  std::string twice = good_cab;
  twice.replace(twice.find("cd.y"), 4, "AB.X");
  std::string szdd_ratio = good_szdd.substr(0, 14) + "\xff";  // 15 bytes declaring 300000
  put_le32(szdd_ratio, 10, 300000);

  struct Case {
    const char* what;
    bool cabinet;
    std::string bytes;
    DWORD code;
  } cases[] = {
      {"member ../x", true, renamed("../x"), ERROR_BAD_PATHNAME},
      {"member a/bx", true, renamed("a/bx"), ERROR_BAD_PATHNAME},
      {"member a\\bx", true, renamed("a\\bx"), ERROR_BAD_PATHNAME},
      {"truncated cabinet", true, good_cab.substr(0, good_cab.size() - 200), ERROR_HANDLE_EOF},
      {"bad checksum", true, bad_sum, ERROR_CRC},
      {"member past 1000 times", true, sized(good_cab.size() * 1000 + 1), ERROR_FILE_TOO_LARGE},
      // Padded past 300 KB, so that only the absolute cap refuses 300 MiB.
      {"member past 256 MiB", true, sized(300u << 20) + std::string(300 * 1024, '\0'), ERROR_FILE_TOO_LARGE},
      {"szdd past 256 MiB", false, szdd_big, ERROR_FILE_TOO_LARGE},
      {"szdd past 1000 times", false, szdd_ratio, ERROR_FILE_TOO_LARGE},
      {"truncated szdd", false, good_szdd.substr(0, good_szdd.size() / 2), ERROR_HANDLE_EOF},
      {"one member name twice", true, twice, ERROR_INVALID_DATA},
      // A folder whose data libmspack looks for in a cabinet it never opened.
      {"data in another cabinet", true, std::string("\x4D\x53\x43\x46\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x2C\x00\x00\x00\x00\x00\x00\x00\x01\x03\x01\x00\x03\x00\x00\x00\x58\x00\x00\x00\x00\x00\x00\x00\x00\x80\x00\x00\x00\x01\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x0F\xE6\x74\x74\x00\xB8\x0B\x00\x00\x1E\x00\x09\x00\x00\x00\x92\x5D\x4C\x2F\x20\x00\x7A\x62\x97\x6E\x00\x7E\xDB\x00\x00\x00\x04\x00\x00\x00\x00\xFF\xFF\xFF\xDF\xFF\xFF\xFF\x00\x43", 102), ERROR_CRC},
      // libmspack frees name pointers it never set when a KWAJ header is short.
      {"short kwaj header", false, std::string("KWAJ\x88\xF0\x27\xD1\x01\x00\x14J\x1A", 13), ERROR_HANDLE_EOF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder out;
    write_all(out / "packed", c.bytes);
    std::string why;
    DWORD rc;
    if (c.cabinet) {
      pel::setup::Cabinet cab;
      rc = cab.open(out / "packed", &why);
      // Every member is tried; the first error counts.
      for (size_t i = 0; i < cab.members().size(); ++i) {
        std::string later;
        DWORD each = cab.extract(cab.members()[i].name, out / cab.members()[i].name, &later);
        if (rc == ERROR_SUCCESS) rc = each, why = later;
      }
    } else {
      rc = pel::setup::expand_file(out / "packed", out / "big.dat", &why);
      EXPECT_LT(lz_copy(out / "packed", out / "lz.dat"), 0);
      fs::remove(out / "lz.dat");  // LZOpenFileW made it, as the system does
    }
    EXPECT_EQ(rc, c.code) << why;
    EXPECT_FALSE(why.empty());
    if (c.cabinet && rc == ERROR_HANDLE_EOF) {
      // Members before the damage may have landed whole; the damaged one is not there.
      EXPECT_FALSE(fs::exists(out / "cd.y"));
    } else {
      EXPECT_EQ(listing(out.path()), std::vector<std::string>{"packed"});
    }
  }
}

TEST(LzCalls, RefuseWhatIsNotTheirs) {
  TempFolder dir;
  write_all(dir / "a", "abc");
  std::u16string a = wide(dir / "a"), missing = wide(dir / "none");
  OFSTRUCT info{};
  EXPECT_EQ(LZOpenFileW(missing.data(), &info, OF_READ), LZERROR_BADINHANDLE);
  EXPECT_EQ(info.nErrCode, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(LZOpenFileW(a.data(), &info, OF_DELETE), LZERROR_BADVALUE);
  INT src = LZOpenFileW(a.data(), &info, OF_READ);
  ASSERT_GE(src, 0x400);
  EXPECT_EQ(LZCopy(src, src), LZERROR_BADOUTHANDLE);
  EXPECT_EQ(LZCopy(12345, src), LZERROR_BADINHANDLE);
  LZClose(src);
  EXPECT_EQ(LZCopy(src, src), LZERROR_BADINHANDLE);
}

}  // namespace
