/*
 * Runs TzLu_CopyFile, directly and through the pellu command, on plain files, compressed files and
 * copies that break off. The helper copy() gathers the result, the exit code and the possibly
 * rewritten source path of one call, so a test can check them together. Expected contents come
 * from the test's own text or from mscompress and msexpand as an independent peer. Counting the
 * entries of the destination folder shows up partial or staged files that a check of the target's
 * name alone would miss.
 */
#include <gtest/gtest.h>

#include <string>

#include "lu/files.h"
#include "lu/state.h"
#include "lu_test.h"
#include "platform/winerror.h"
#include "platform/winfile.h"

namespace {

// The folder must exist: directory_iterator throws on a missing one, which would end the test.
size_t entries(const std::string& folder) {
  size_t count = 0;
  for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it)
    ++count;
  return count;
}

struct Copy {
  int result;
  int exitCode;
  std::string source;  // the caller's source text afterwards
};

// The source goes into a writable buffer of full path size because the call may replace it with
// the name of the file it really read. The exit code outlives a call, so it is cleared first and
// the value returned belongs to this copy.
Copy copy(const std::string& from, const std::string& to) {
  WCHAR source[TZLU_MAX_PATH];
  std::u16string f = w(from);
  // The + 1 takes the terminating null along.
  std::copy(f.c_str(), f.c_str() + f.size() + 1, source);
  TzLu_SetExitCode(0);
  int r = TzLu_CopyFile(source, w(to).c_str(), nullptr, 1033, TRUE);
  return {r, TzLu_GetExitCode(), n(source)};
}

TEST(CopyFile, PlainCompressedNameAndMissing) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  put_file(d / "media/a.inf", "inf text");
  put_file(d / "media/x.dl_", "library bytes");
  std::filesystem::create_directories(d / "dest");

  Copy plain = copy(d / "media/a.inf", d / "dest/a.inf");
  EXPECT_EQ(plain.result, 1);
  EXPECT_EQ(read_file(d / "dest/a.inf"), "inf text");

  // The compressed form stands in for a missing file and is not left in
  // the destination folder.
  Copy fallback = copy(d / "media/x.dll", d / "dest/x.dll");
  EXPECT_EQ(fallback.result, 1);
  // The caller's buffer now names the compressed file. Its content has no SZDD signature, and such
  // a file is expected to arrive byte for byte.
  EXPECT_EQ(fallback.source, d / "media/x.dl_");
  EXPECT_EQ(read_file(d / "dest/x.dll"), "library bytes");
  EXPECT_FALSE(std::filesystem::exists(d / "dest/x.dl_"));

  Copy missing = copy(d / "media/none.dll", d / "dest/none.dll");
  EXPECT_EQ(missing.result, 0);
  EXPECT_EQ(missing.exitCode, 2);
  // The two entries are a.inf and x.dll; the failed copy added none.
  EXPECT_EQ(entries(d / "dest"), 2u);

  // A read-only destination is replaced all the same.
  ASSERT_EQ(::chmod((d / "dest/a.inf").c_str(), 0444), 0);
  put_file(d / "media/a.inf", "new text");
  EXPECT_EQ(copy(d / "media/a.inf", d / "dest/a.inf").result, 1);
  EXPECT_EQ(read_file(d / "dest/a.inf"), "new text");
}

// A copy that cannot finish leaves no part of the destination.
TEST(CopyFile, FailuresLeaveNothingBehind) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  put_file(d / "media/big.dll", std::string(1 << 20, 'b'));
  put_file(d / "media/big.dl_", std::string(1 << 20, 'c'));
  // Nine bytes end inside the 14-byte SZDD header, so there is nothing to expand.
  put_file(d / "media/cut.dl_", std::string("SZDD\x88\xf0\x27\x33\x41", 9));
  std::filesystem::create_directories(d / "dest");

  // Writes fail once 4096 bytes are through, far short of the 1 MiB file. The limit stays in force
  // until -1 lifts it, so it is lifted right after the copy, before anything else has to write.
  pel_fail_writes_after(4096);
  Copy full = copy(d / "media/big.dll", d / "dest/big.dll");
  pel_fail_writes_after(-1);
  EXPECT_EQ(full.result, 0);
  EXPECT_EQ(full.exitCode, 6);
  EXPECT_EQ(entries(d / "dest"), 0u);

  pel_fail_writes_after(4096);
  Copy fullCompressed = copy(d / "media/big.dl_", d / "dest/big.dll");
  pel_fail_writes_after(-1);
  EXPECT_EQ(fullCompressed.exitCode, 6);
  EXPECT_EQ(entries(d / "dest"), 0u);

  // Disk full near the end of the destination's bytes.
  pel_fail_writes_after((1 << 20) - 100);
  // The limit here is 1,048,576 - 100 = 1,048,476 bytes, so nearly the whole file is written
  // before the failure and has to be removed again.
  Copy late = copy(d / "media/big.dl_", d / "dest/big.dll");
  pel_fail_writes_after(-1);
  EXPECT_EQ(late.exitCode, 6);
  EXPECT_EQ(entries(d / "dest"), 0u);

  // There is no cut.dll in the folder, so this goes through the fallback to cut.dl_ and fails
  // there with 6, not with the 2 of a missing file.
  Copy truncated = copy(d / "media/cut.dll", d / "dest/cut.dll");
  EXPECT_EQ(truncated.result, 0);
  EXPECT_EQ(truncated.exitCode, 6);
  EXPECT_EQ(entries(d / "dest"), 0u);
}

TEST(CopyFile, CommandLineExitStatus) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  put_file(d / "a.inf", "x");
  const std::string pellu = quoted(bin_folder() + "/pellu");
  int status = -1;
  run(pellu + " copy " + quoted(d / "a.inf") + " " + quoted(d / "b.inf"), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(d / "b.inf"), "x");
  run(pellu + " copy " + quoted(d / "none.inf") + " " + quoted(d / "c.inf") + " 2>/dev/null", &status);
  // The process status of a missing source is the same 2 that the library call leaves as exit
  // code.
  EXPECT_EQ(status, 2);
}

}  // namespace

namespace {

// SZDD files of mscompress come out as the original and as msexpand makes
// them, also when the plain name is asked for.
TEST(CopyFile, SzddFilesExpandAsMsexpandDoes) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i % 97) + " of the driver file\n";
  put_file(d / "media/pelrender.so", text);
  int status = -1;
  // mscompress appends an underscore to the whole name; the move gives the file the form the
  // library looks for, with the extension's last letter replaced.
  run("mscompress " + quoted(d / "media/pelrender.so") + " && mv " + quoted(d / "media/pelrender.so_") + " " +
          quoted(d / "media/pelrender.s_") + " && msexpand < " + quoted(d / "media/pelrender.s_") + " > " +
          quoted(d / "peer.so"),
      &status);
  ASSERT_EQ(status, 0);
  // With the plain file gone from the media folder, the copy has to find the compressed one.
  std::filesystem::rename(d / "media/pelrender.so", d / "original.so");
  std::filesystem::create_directories(d / "dest");
  Copy c = copy(d / "media/pelrender.so", d / "dest/pelrender.so");
  ASSERT_EQ(c.result, 1);
  EXPECT_EQ(c.source, d / "media/pelrender.s_");
  run("cmp " + quoted(d / "dest/pelrender.so") + " " + quoted(d / "original.so"), &status);
  EXPECT_EQ(status, 0);
  run("cmp " + quoted(d / "dest/pelrender.so") + " " + quoted(d / "peer.so"), &status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(std::filesystem::exists(d / "dest/pelrender.s_"));
  DWORD kib = 0;
  ASSERT_TRUE(TzLu_GetExpandFileSize(w(d / "media/pelrender.s_").c_str(), &kib, nullptr, 1033));
  // The size is in KiB, rounded up: 1025 bytes would count as 2.
  EXPECT_EQ(kib, (std::filesystem::file_size(d / "peer.so") + 1023) / 1024);
}

}  // namespace

namespace {

// Sizing a compressed file keeps its expansion for the copy that follows;
// a file replaced in between is copied as it is then, never the kept bytes,
// and the copy into another folder still comes out whole.
TEST(CopyFile, SizedFileCopiedAsItIsWhenCopied) {
  TempDir d;
  ASSERT_TRUE(d.ok());
  auto pack = [&](const std::string& text, const std::string& peer) {
    put_file(d / "plain.so", text);
    int status = -1;
    // The packed file is finished under another name and then renamed over setu_, so the
    // replacement is a new file and not the old one rewritten in place.
    run("mscompress " + quoted(d / "plain.so") + " && mv " + quoted(d / "plain.so_") + " " +
            quoted(d / "media/setu_.new") + " && mv " + quoted(d / "media/setu_.new") + " " + quoted(d / "media/setu_") +
            " && msexpand < " + quoted(d / "media/setu_") + " > " + quoted(d / peer),
        &status);
    return status;
  };
  std::filesystem::create_directories(d / "media");
  std::filesystem::create_directories(d / "dest");
  std::string first, second;
  for (int i = 0; i < 3000; ++i) first += "first " + std::to_string(i % 89) + "\n";
  for (int i = 0; i < 5000; ++i) second += "second " + std::to_string(i % 83) + "\n";
  ASSERT_EQ(pack(first, "first.peer"), 0);
  DWORD kib = 0;
  ASSERT_TRUE(TzLu_GetExpandFileSize(w(d / "media/setu_").c_str(), &kib, nullptr, 1033));
  // The first text is 26,660 bytes, which makes 27 KiB.
  EXPECT_EQ(kib, (first.size() + 1023) / 1024);
  ASSERT_EQ(copy(d / "media/setu_", d / "dest/setup").result, 1);
  EXPECT_EQ(read_file(d / "dest/setup"), read_file(d / "first.peer"));

  // Sizing again just before the file is replaced gives the library an expansion of the first text
  // to keep; the copy below must not use it.
  ASSERT_TRUE(TzLu_GetExpandFileSize(w(d / "media/setu_").c_str(), &kib, nullptr, 1033));
  ASSERT_EQ(pack(second, "second.peer"), 0);
  ASSERT_EQ(copy(d / "media/setu_", d / "dest/setup").result, 1);
  EXPECT_EQ(read_file(d / "dest/setup"), read_file(d / "second.peer"));
  EXPECT_EQ(entries(d / "dest"), 1u);
}

}  // namespace
