// Every directory of the fixture corpus, as our loader reads it, against what
// tiffdump prints.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/tiff/cip_tiffimagefiledirectory.h"
#include "core/tiff/cip_tiffinfo.h"
#include "core/tiff/tztiff_imagefiledirectory.h"
#include "framework/io/cip_fileinputstorage.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

using namespace cip;
using namespace cip_test;

namespace {

struct DumpEntry {
  uint32_t tag = 0;
  uint32_t type = 0;
  uint64_t count = 0;
  std::vector<std::string> values;  // as printed; may stop short of count
  std::string text;                 // ASCII values, escapes undone
};

struct DumpDirectory {
  uint64_t offset = 0;
  uint64_t next = 0;
  std::vector<DumpEntry> entries;
};

std::string corpus_dir() {
  const char* dir = getenv("CIP_TIFF_CORPUS");
  // An unset variable becomes an empty name, which opendir cannot open, so the file list is empty
  // and the tests skip.
  return dir ? dir : "";
}

std::vector<std::string> corpus_files() {
  std::vector<std::string> files;
  if (DIR* d = opendir(corpus_dir().c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".tif") files.push_back(corpus_dir() + "/" + name);
    }
    closedir(d);
  }
  // Directory order is not defined; sorting makes every run visit the files in the same order.
  std::sort(files.begin(), files.end());
  return files;
}

// Undoes the backslash escapes in printed ASCII values: up to three octal digits form one byte, so
// \101 is 65, and the letters of from map to the character at the same place in to. Any other
// escaped character stands for itself, and a lone backslash at the end is kept.
std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    if (c >= '0' && c <= '7') {
      int v = 0;
      for (int k = 0; k < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k, ++i) v = v * 8 + (s[i] - '0');
      // The digit loop stops one past the last digit, and the outer loop steps on again, so
      // without this step back a character would be lost.
      --i;
      out += static_cast<char>(v);
    } else {
      const char* from = "ntrbfva";
      const char* to = "\n\t\r\b\f\v\a";
      const char* p = strchr(from, c);
      out += p ? to[p - from] : c;
    }
  }
  return out;
}

// tiffdump -m with a large limit prints every value; " ..." still marks elision
// should a value list be cut, and then only the printed values are compared.
std::vector<DumpDirectory> tiffdump(const std::string& path) {
  std::vector<DumpDirectory> dirs;
  FILE* p = popen(("tiffdump -m 100000000 '" + path + "' 2>/dev/null").c_str(), "r");
  if (!p) return dirs;
  std::string all;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) all.append(buffer, n);
  pclose(p);
  std::istringstream lines(all);
  std::string line;
  while (std::getline(lines, line)) {
    unsigned long long offset = 0;
    unsigned long long next = 0;
    size_t lt = line.find('<');
    // The starred fields are read but not counted, so a full match gives 2. "Directory 0: offset 8
    // (0x8) next 0 (0)" yields offset 8 and next 0.
    if (sscanf(line.c_str(), "Directory %*u: offset %llu (%*[^)]) next %llu", &offset, &next) == 2) {
      dirs.push_back({offset, next, {}});
    } else if (!dirs.empty() && lt != std::string::npos && line.back() == '>') {
      // "Name (tag) TYPE (type) count<values>"
      std::istringstream head(line.substr(0, lt));
      std::vector<std::string> words;
      for (std::string w; head >> w;) words.push_back(w);
      if (words.size() < 5) continue;
      // Words are counted from the end because a tag name may have spaces in it. For "ImageWidth
      // (256) SHORT (3) 1<67>" the tag is words[1], the type words[3] and the count words[4];
      // dropping the opening bracket is enough, as the conversion stops at the closing one.
      size_t n = words.size();
      DumpEntry e;
      e.tag = static_cast<uint32_t>(std::stoul(words[n - 4].substr(1)));
      e.type = static_cast<uint32_t>(std::stoul(words[n - 2].substr(1)));
      e.count = std::stoull(words[n - 1]);
      std::string values = line.substr(lt + 1, line.size() - lt - 2);
      // ASCII is kept whole, since splitting at blanks would lose the spaces inside the text.
      if (e.type == 2) {
        e.text = unescape(values);
      } else {
        std::istringstream in(values);
        std::string v;
        while (in >> v && v != "...") e.values.push_back(v);
      }
      dirs.back().entries.push_back(e);
    }
  }
  return dirs;
}

// Compares one printed value with the loaded one; signed kinds as bit patterns.
void expect_value(const TZTIFF_Tag* tag, uint32_t i, const std::string& printed) {
  SCOPED_TRACE(printed);
  switch (tag->type) {
    case 5:
    case 10:
    case 11:
    case 12: {
      // Printed in decimal: equal to the printed precision.
      double mine[1] = {};
      if (tag->type == 11) {
        uint32_t bits[1] = {};
        const_cast<TZTIFF_Tag*>(tag)->get_values(bits, 1);
        std::vector<uint32_t> all(tag->count);
        tag->get_values(all.data(), tag->count);
        float f;
        // Float values are fetched as 32-bit patterns and copied into a float: 0x3F800000 is 1.0.
        std::memcpy(&f, &all[i], 4);
        mine[0] = f;
      } else {
        std::vector<double> all(tag->count);
        tag->get_values(all.data(), tag->count);
        mine[0] = all[i];
      }
      double theirs = std::strtod(printed.c_str(), nullptr);
      // The margin grows with the value, about 0.003 at 300, and the fixed part keeps it above
      // nothing when the printed value is 0.
      EXPECT_NEAR(mine[0], theirs, std::fabs(theirs) * 1e-5 + 1e-6);
      break;
    }
    default: {
      std::vector<uint32_t> all(tag->count);
      ASSERT_EQ(tag->get_values(all.data(), tag->count), tag->count);
      long long theirs = std::strtoll(printed.c_str(), nullptr, 0);
      // Cuts the printed number to the element's width, so a signed byte printed as -1 becomes
      // 0xFF and matches the loaded bits.
      uint32_t width_mask = tag->element_size() == 1 ? 0xFF : tag->element_size() == 2 ? 0xFFFF : 0xFFFFFFFF;
      EXPECT_EQ(all[i], static_cast<uint32_t>(theirs) & width_mask);
    }
  }
}

}  // namespace

TEST(TiffCorpus, DirectoriesEqualTiffdump) {
  std::vector<std::string> files = corpus_files();
  if (corpus_dir().empty()) GTEST_SKIP() << "CIP_TIFF_CORPUS is not set";
  // A lower bound, so that an incomplete corpus fails instead of passing on a few files.
  ASSERT_GE(files.size(), 90u);
  size_t directories = 0;
  size_t tags = 0;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    std::vector<DumpDirectory> dump = tiffdump(path);
    ASSERT_FALSE(dump.empty());
    // Starts at 1 so that the final check for 0 holds only if the manager really ended and wrote
    // its count. That is why the manager lives in the inner block.
    uint64_t leaked = 1;
    {
      TestManager manager(&leaked);
      CIP_FileInputStorage* in = manager.create_initiated<CIP_FileInputStorage>(path.c_str());
      ASSERT_NE(in, nullptr);
      CIP_TIFFImageFileHeader header(&manager);
      ASSERT_TRUE(header.load(in));
      EXPECT_EQ(static_cast<uint64_t>(header.first_ifd_offset()), dump[0].offset);
      CIP_TIFFImageFileDirectory directory(&manager);
      for (uint32_t page = 0; page < dump.size(); ++page) {
        SCOPED_TRACE(page);
        const DumpDirectory& d = dump[page];
        // Each page is looked up from the first directory by its number, and the one directory
        // object is loaded again for every page.
        ASSERT_TRUE(directory.load(in, static_cast<uint32_t>(header.first_ifd_offset()), header.endian(), page));
        EXPECT_EQ(directory.next_ifd_offset(), d.next);
        TZTIFF_ImageFileDirectory* mine = directory.directory();
        // The counts must agree before the loop, which uses the dump's index on our own directory.
        ASSERT_EQ(mine->count(), d.entries.size());
        for (size_t i = 0; i < d.entries.size(); ++i) {
          const DumpEntry& e = d.entries[i];
          const TZTIFF_Tag* tag = mine->tag_at(i);
          SCOPED_TRACE(e.tag);
          ASSERT_EQ(tag->tag, e.tag);
          ASSERT_EQ(tag->type, e.type);
          ASSERT_EQ(tag->count, e.count);
          ASSERT_GT(tag->status().code, 0);
          if (e.type == 2) {
            // The whole count is compared, terminating zero included, because tiffdump prints that
            // zero as an escape.
            std::string text(tag->count, '\0');
            tag->get_values(reinterpret_cast<uint8_t*>(text.data()), tag->count);
            EXPECT_EQ(text, e.text);
          } else {
            ASSERT_LE(e.values.size(), e.count);
            for (uint32_t k = 0; k < e.values.size(); ++k) expect_value(tag, k, e.values[k]);
          }
          ++tags;
        }
        ++directories;
      }
      // No page past the last one.
      EXPECT_FALSE(directory.load(in, static_cast<uint32_t>(header.first_ifd_offset()), header.endian(),
                                  static_cast<uint32_t>(dump.size())));
      EXPECT_STATUS(manager, 0x80800000, "CIP_TIFFImageFileDirectory::load()");
      in->destroy();
    }
    EXPECT_EQ(leaked, 0u);
  }
  EXPECT_GE(directories, files.size());
  RecordProperty("directories", static_cast<int>(directories));
  RecordProperty("tags", static_cast<int>(tags));
}

TEST(TiffCorpus, StrippedPagesLoadAsPageInformation) {
  std::vector<std::string> files = corpus_files();
  if (corpus_dir().empty()) GTEST_SKIP() << "CIP_TIFF_CORPUS is not set";
  for (const std::string& path : files) {
    if (path.find("tiled") != std::string::npos) continue;
    SCOPED_TRACE(path);
    TestManager manager;
    CIP_FileInputStorage* in = manager.create_initiated<CIP_FileInputStorage>(path.c_str());
    ASSERT_NE(in, nullptr);
    CIP_TIFFInfo info(&manager);
    EXPECT_TRUE(info.load(in));
    // Only an error fails here; a status of a milder kind may remain after a load that succeeded.
    EXPECT_FALSE(cip_is_error(manager.status().code())) << manager.status().text();
    // The fixtures that are not tiled all share one size, 67 by 45, whatever their compression or
    // sample layout.
    EXPECT_EQ(info.header().width, 67u);
    EXPECT_EQ(info.header().height, 45u);
    in->destroy();
  }
}
