// Staging the models' INF files in the driver store, and holding them open
// against other processes until FreeINFFile.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core_test_util.h"
#include "engine/target_printer.h"
#include "platform/winfile.h"
#include "root_env.h"

namespace {

using namespace setupcore;
using coretest::u16;

// Model B has UFAX keys although its PDL line lists only PCL. Its ub.inf is still expected when
// UFAX is asked for, so staging goes by the INF keys and not by the PDL list.
const char* kTwoModels =
    "[Setting]\nPrinter=P1,P2\nP1=Model A\nP2=Model B\n"
    "[Model A]\nPDL=PCL,UFAX\nPCL=A PCL\nPCLx643=a\nPCLx643INF=a.inf\nUFAXx643=a\nUFAXx643INF=ua.inf\n"
    "[Model B]\nPDL=PCL\nPCL=B PCL\nPCLx643=b\nPCLx643INF=b.inf\nUFAXx643=b\nUFAXx643INF=ub.inf\n";

TEST(CoreInfStaging, CopyDriverFile) {
  struct Case {
    const char* name;
    std::string ini;
    // One bit for each driver type: 0x1 is PCL and 0x8000 is UFAX, so 0x8001 asks for both. 0x4 is
    // a type for which neither model has an INF.
    DWORD mask;
    const char16_t* model;
    bool stagingFails;
    BOOL want;
    // Order counts: the types are the outer loop and the models the inner one. The first failure
    // ends the run, so a failed a.inf is the only entry although Model B would follow. A model
    // without an INF is recorded once, as an empty path.
    std::vector<std::string> staged;  // relative to the INI's folder
  } cases[] = {
      {"no type", kTwoModels, 0, nullptr, false, FALSE, {}},
      {"PCL of every model, then UFAX", kTwoModels, 0x8001, nullptr, false, TRUE,
       {"a\\a.inf", "b\\b.inf", "a\\ua.inf", "b\\ub.inf"}},
      {"one model, named in another case", kTwoModels, 0x1, u"model b", false, TRUE, {"b\\b.inf"}},
      {"a model without an INF for the type", kTwoModels, 0x4, nullptr, false, FALSE, {""}},
      {"staging fails", kTwoModels, 0x1, nullptr, true, FALSE, {"a\\a.inf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RootEnv env;
    const std::string cfg = env.dir() / "cfg";
    coretest::writeFile(cfg + "/pelmn.ini", c.ini);
    coretest::FakeSystem system;
    system.stagingFails = c.stagingFails;
    CTargetPrinter engine(system, u16(env.dir() / "host/pelinstall"));
    EXPECT_EQ(engine.CopyDriverFile(u16(cfg + "/pelmn.ini").c_str(), c.mask, c.model), c.want);
    std::vector<std::string> want;
    // An empty entry stays empty, because no folder is put before a path that was not found.
    for (const std::string& s : c.staged) want.push_back(s.empty() ? s : cfg + "\\" + s);
    EXPECT_EQ(system.staged, want);
  }
}

// Whether another process can delete the file now.
bool otherProcessDeletes(const std::string& path) {
  pid_t child = fork();
  // The child leaves through _exit, so it does not run the exit handlers and buffered output it
  // shares with the test process. Its exit code carries the answer, 0 for deleted.
  if (child == 0) _exit(DeleteFileW(u16(path).c_str()) ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal gives no answer and counts as not having deleted the file.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(CoreInfStaging, HeldInfFilesUntilFreed) {
  RootEnv env;
  const std::string cfg = env.dir() / "m/cfg";
  coretest::writeFile(cfg + "/pelmn.ini",
                      "[Setting]\nPrinter=P1\nP1=Model A\n"
                      "[Model A]\nPDL=PCL,FAX\nPCL=A PCL\nPCLx643=d64\nPCLx643INF=a.inf\nPCLx863=d86\n"
                      "PCLx863INF=b.inf\nFAXx643=fax\nFAXx643INF=f.inf\n");
  // The a.inf beside the INI is one folder above d64, so it is to be held as well. No key names
  // keep.inf, which makes it the control.
  for (const char* f : {"d64/a.inf", "d86/b.inf", "fax/f.inf", "a.inf", "keep.inf"})
    coretest::writeFile(cfg + "/" + f, "[Version]\n");
  coretest::FakeSystem system;
  CTargetPrinter engine(system, u16(env.dir() / "host/pelinstall"));
  ASSERT_TRUE(engine.CopyDriverFile_PnP(u16(cfg + "/pelmn.ini").c_str(), TRUE, FALSE));
  // Only the PCL INF is staged, for this environment.
  EXPECT_EQ(system.staged, std::vector<std::string>{cfg + "\\d64\\a.inf"});
  // PCL and FAX of both environments, then the PCL INFs one and two folders up.
  EXPECT_EQ(engine.HeldInfCount(), 6u);
  for (const char* f : {"d64/a.inf", "d86/b.inf", "fax/f.inf", "a.inf"}) {
    SCOPED_TRACE(f);
    EXPECT_FALSE(otherProcessDeletes(cfg + "/" + f));
  }
  // Shows that the refusals above come from the hold and not from a helper that can never delete.
  EXPECT_TRUE(otherProcessDeletes(cfg + "/keep.inf"));
  EXPECT_TRUE(engine.FreeINFFile());
  EXPECT_EQ(engine.HeldInfCount(), 0u);
  // The same file was refused before FreeINFFile, so the count of 0 stands for handles really
  // closed.
  EXPECT_TRUE(otherProcessDeletes(cfg + "/d64/a.inf"));
}

}  // namespace
