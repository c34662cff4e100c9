// Removing a driver: refused while a printer uses it, its folder gone with
// the files flag and kept without it.
#include <filesystem>

#include "platform/spoolerror.h"
#include "spool_fixture.h"

namespace {

using DriverDeleteTest = SpoolTest;

// The printers the fixture sets up keep the driver in use, so the first delete must change
// nothing: the record and the files are both checked after the refusal. The name is passed in
// lower case while the store has "PEL Wide", so the lookup must ignore case.
TEST_F(DriverDeleteTest, InUseRefusedThenRecordAndFilesGo) {
  const std::string folder = std::string(std::getenv("PEL_ROOT")) + "/spool/drivers/x64/3/PEL Wide";
  ASSERT_TRUE(std::filesystem::exists(folder + "/pelrm.so"));
  LPWSTR name = const_cast<LPWSTR>(u"pel wide");
  EXPECT_FALSE(DeletePrinterDriverExW(nullptr, nullptr, name, DPD_DELETE_UNUSED_FILES, 0));
  EXPECT_EQ(GetLastError(), ERROR_PRINTER_DRIVER_IN_USE);
  EXPECT_TRUE(pel::SpoolStore::driver("PEL Wide"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/pelrm.so"));

  std::string error;
  // Both printers print through this driver, so one left behind would still block the delete.
  for (const char* p : {"Plotter A", "Plotter B"}) ASSERT_TRUE(pel::SpoolStore::delete_printer(p, &error)) << error;
  // The driver lies under version 3, so asking for version 2 finds none and must leave the record
  // for the next call to remove.
  EXPECT_FALSE(DeletePrinterDriverExW(nullptr, nullptr, name, DPD_DELETE_SPECIFIC_VERSION, 2));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINTER_DRIVER);
  ASSERT_TRUE(DeletePrinterDriverExW(nullptr, nullptr, name, DPD_DELETE_UNUSED_FILES, 0));
  EXPECT_FALSE(pel::SpoolStore::driver("PEL Wide"));
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_FALSE(DeletePrinterDriverW(nullptr, nullptr, name));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINTER_DRIVER);
}

TEST_F(DriverDeleteTest, WithoutTheFlagTheFilesStay) {
  const std::string folder = std::string(std::getenv("PEL_ROOT")) + "/spool/drivers/x64/3/PEL Wide";
  std::string error;
  for (const char* p : {"Plotter A", "Plotter B"}) ASSERT_TRUE(pel::SpoolStore::delete_printer(p, &error)) << error;
  // This call has no flags argument, so only the record goes.
  ASSERT_TRUE(DeletePrinterDriverW(nullptr, nullptr, const_cast<LPWSTR>(u"PEL Wide")));
  EXPECT_FALSE(pel::SpoolStore::driver("PEL Wide"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/pelrm.so"));
}

}  // namespace
