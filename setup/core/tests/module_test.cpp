// The library as the plug-in uses it: loaded by name, bound by name, and
// unloaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "core_test_util.h"
#include "root_env.h"

namespace {

using coretest::logical;
using coretest::physical;
using coretest::u16;

using InitArrayFn = BOOL (*)(const PhysicalPrinterInfo*, int, const LogicalPrinterInfo*, int, const char16_t*, int);
using InstallNumberFn = int (*)(int);
using NameFn = BOOL (*)(int, char16_t*);
using FreeFn = BOOL (*)();

struct Module {
  void* handle = dlopen(PEL_SETUPCORE_MODULE, RTLD_NOW | RTLD_LOCAL);
  ~Module() {
    if (handle) dlclose(handle);
  }
  template <typename F>
  F fn(const char* name) const {
    return reinterpret_cast<F>(dlsym(handle, name));
  }
  std::string name(int n) const {
    char16_t out[260] = {u'?'};
    if (!fn<NameFn>("GetCreatePrinterName")(n, out)) return "<refused>";
    return coretest::textOf(out);
  }
};

struct Medium {
  RootEnv env;
  std::u16string ini = u16(env.dir() / "medium/cfg/pelmn.ini");
  Medium() { coretest::writeFile(env.dir() / "medium/cfg/pelmn.ini", coretest::modelIni()); }
};

TEST(CoreModule, BatchesCountFromTheirOwnFirstPrinter) {
  Medium m;
  Module lib;
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  auto init = lib.fn<InitArrayFn>("InitializePrinterInfoWithArray");
  auto count = lib.fn<InstallNumberFn>("GetInstallNumber");
  ASSERT_TRUE(init && count);

  PhysicalPrinterInfo p[] = {physical("Model A")};
  LogicalPrinterInfo first[] = {logical(PELSETUP_DRIVER_PCL, "A1"), logical(PELSETUP_DRIVER_FAX, "A2")};
  ASSERT_TRUE(init(p, 1, first, 2, m.ini.c_str(), 0));
  EXPECT_EQ(first[0].dwStatus, 7u);  // the caller's array is not touched
  ASSERT_EQ(count(1), 2);
  EXPECT_EQ(lib.name(0), "A1");
  EXPECT_EQ(lib.name(1), "A2");
  EXPECT_EQ(lib.name(2), "<refused>");
  EXPECT_EQ(lib.name(-1), "<refused>");

  // A second intake adds to the first; its batch is the whole list again,
  // and index n counts from that batch's first printer.
  LogicalPrinterInfo second[] = {logical(PELSETUP_DRIVER_PCL, "B1")};
  ASSERT_TRUE(init(p, 1, second, 1, m.ini.c_str(), 0));
  ASSERT_EQ(count(1), 3);
  EXPECT_EQ(lib.name(0), "A1");
  EXPECT_EQ(lib.name(2), "B1");
  EXPECT_EQ(lib.name(3), "<refused>");
  EXPECT_TRUE(lib.fn<FreeFn>("FreeINFFile")());
}

TEST(CoreModule, UnloadingStartsAFreshEngine) {
  Medium m;
  PhysicalPrinterInfo p[] = {physical("Model A")};
  LogicalPrinterInfo l[] = {logical(PELSETUP_DRIVER_PCL, "A1"), logical(PELSETUP_DRIVER_FAX, "A2")};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    {
      Module lib;
      ASSERT_NE(lib.handle, nullptr) << dlerror();
      ASSERT_TRUE(lib.fn<InitArrayFn>("InitializePrinterInfoWithArray")(p, 1, l, 2, m.ini.c_str(), 0));
      // A kept engine would still hold the first round's records.
      EXPECT_EQ(lib.fn<InstallNumberFn>("GetInstallNumber")(1), 2);
    }
    EXPECT_EQ(dlopen(PEL_SETUPCORE_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library stayed loaded";
  }
}

}  // namespace
