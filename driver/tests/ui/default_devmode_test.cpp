// A printer added without a device mode gets the one its configuration
// module makes; peldevmode writes that one with a job's items set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "ddd_env.h"
#include "ui_env.h"

namespace {

// Single quotes keep the shell from splitting or expanding the text. This holds as long as the
// text contains no single quote itself.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

TEST(UiDefaultDevmode, AddPrinterAsksTheModuleAndPeldevmodeWrapsIt) {
  DddFixture f("7905");
  ASSERT_TRUE(f.ok());
  UiModule ui(f);
  FixturePrinter fixture(f, "PW7905.DDD", "Caps");
  ASSERT_TRUE(ui.ok() && fixture.ok());
  // The same driver files without a configuration module to load.
  const std::string bare = f.dir() + "/../bare";
  std::filesystem::create_directories(bare);
  for (const char* file : {"PW7905.DDD", "PW7905.SUB", "pelrender.dll", "pelui.dll"})
    std::filesystem::copy_file(f.dir() + "/" + file, bare + "/" + file);
  const std::string spool = Quote(PEL_PELSPOOL);
  int rc = -1;
  Shell(spool + " add-driver 'PEL Bare' " + Quote(bare) +
            " --driver pelrender.dll --data PW7905.DDD --config pelui.dll 2>&1",
        &rc);
  ASSERT_EQ(rc, 0);
  const std::string given = f.dir() + "/../given.dm";
  // The buffer has the driver's full device mode size, and the size variable passed with it tells
  // the conversion how much room there is.
  std::vector<BYTE> own(TZ_DEVMODE_BYTES);
  auto convert = ui.get<PFN_DrvConvertDevMode>("DrvConvertDevMode");
  ASSERT_TRUE(convert);
  {
    std::u16string caps = u"Caps";
    LONG size = static_cast<LONG>(own.size());
    ASSERT_TRUE(convert(caps.data(), nullptr, reinterpret_cast<DEVMODEW*>(own.data()), &size, CDM_DRIVER_DEFAULT));
    // Orientation 2 is landscape. It makes this device mode differ from the module's default, so a
    // printer that received the default instead would fail the comparison.
    reinterpret_cast<DEVMODEW*>(own.data())->dmOrientation = 2;
    std::ofstream(given, std::ios::binary).write(reinterpret_cast<const char*>(own.data()), own.size());
  }
  struct {
    std::string printer, driver, devmode;
    bool stored;
  } rows[] = {
      {"Fresh", "PEL Caps", "", true},       // the module's default
      {"Given", "PEL Caps", given, true},    // the caller's, kept
      {"NoModule", "PEL Bare", "", false},   // nothing to ask
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.printer);
    Shell(spool + " add-printer " + Quote(r.printer) + " --driver " + Quote(r.driver) + " --port FILE:" +
              (r.devmode.empty() ? "" : " --devmode " + Quote(r.devmode)) + " 2>&1",
          &rc);
    ASSERT_EQ(rc, 0);
    auto stored = pel::SpoolStore::printer(r.printer);
    ASSERT_TRUE(stored);
    EXPECT_EQ(!stored->devmode.empty(), r.stored);
    // Without a module the device mode stays empty, and there are no bytes to compare.
    if (!r.stored) continue;
    std::vector<BYTE> want(TZ_DEVMODE_BYTES);
    if (r.devmode.empty()) {
      // The expected default is made for this very printer, because the device mode carries the
      // printer's name and one made for another would differ.
      std::u16string name(r.printer.begin(), r.printer.end());
      LONG size = static_cast<LONG>(want.size());
      ASSERT_TRUE(convert(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(want.data()), &size, CDM_DRIVER_DEFAULT));
      EXPECT_EQ(std::u16string(reinterpret_cast<DEVMODEW*>(want.data())->dmDeviceName), name);
    } else {
      // A device mode that was handed in is stored byte for byte, with the name and the landscape
      // setting it was made with.
      want = own;
    }
    EXPECT_EQ(std::vector<BYTE>(stored->devmode.begin(), stored->devmode.end()), want);
  }
  // peldevmode: the module's default with the job's items; none without a module.
  const std::string out = f.dir() + "/../job.dm";
  // The last argument is an item and its value: item 1307 is set to 1 on top of the default made
  // for the printer Fresh.
  Shell(Quote(PEL_PELDEVMODE) + " Fresh " + Quote(out) + " 1307=1 2>&1", &rc);
  ASSERT_EQ(rc, 0);
  std::vector<BYTE> job = DddFixture::read(out);
  ASSERT_EQ(job.size(), TZ_DEVMODE_BYTES);
  EXPECT_EQ(std::u16string(reinterpret_cast<DEVMODEW*>(job.data())->dmDeviceName), u"Fresh");
  // A failed read gives the largest 64-bit number instead of 0, so a missing item cannot pass for
  // one that holds a small value.
  const auto item = [&](WORD id) {
    uint64_t cell = 0;
    WORD type = 0;
    INT size = 0;
    return TzDM_GetItem(id, job.data(), nullptr, &type, &size, &cell) == DMITEM_OK ? cell : ~uint64_t{0};
  };
  EXPECT_EQ(item(1307), 1u);  // the preview switch asked for
  EXPECT_EQ(item(7), 1u);     // portrait where the model names none
  // With no default to start from, the tool must end with 1, say why, and leave no output file
  // that a later step could take for a finished job.
  const std::string err = Shell(Quote(PEL_PELDEVMODE) + " NoModule " + Quote(out + "2") + " 2>&1", &rc);
  EXPECT_EQ(rc, 1);
  EXPECT_NE(err.find("no default device mode"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(out + "2"));
}

}  // namespace
