// SetTarget through the plug-in dispatcher pelhub.so, as the wizard reaches
// it, against the lab's fake printer: the dispatcher binds the plug-in of
// its host program's ComDLL folder, so a copy of this program runs from a
// medium of the test's own as that host.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lab_util.h"
#include "platform/winmodule.h"
#include "printer_agent.h"
#include "probe_test_util.h"
#include "root_env.h"
#include "temp_dir.h"

namespace hub_select_test {

using probe::testutil::u16;

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// The dispatcher's calls, bound from the pelhub.so beside this program.
struct Hub {
  HMODULE module = nullptr;
  BOOL (*initialize)() = nullptr;
  BOOL (*terminate)() = nullptr;
  int (*enumTarget)(const WCHAR*) = nullptr;
  BOOL (*getFirstTarget)(WCHAR*, DWORD, DWORD*) = nullptr;
  BOOL (*getNextTarget)(WCHAR*, DWORD, DWORD*) = nullptr;
  BOOL (*setTarget)(const WCHAR*, WCHAR*, DWORD, DWORD*) = nullptr;
  explicit Hub(const std::string& path) {
    module = LoadLibraryExW(reinterpret_cast<const WCHAR*>(u16(path).c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) return;
    bind(initialize, "Initialize");
    bind(terminate, "Terminate");
    bind(enumTarget, "EnumTarget");
    bind(getFirstTarget, "GetFirstTarget");
    bind(getNextTarget, "GetNextTarget");
    bind(setTarget, "SetTarget");
  }
  ~Hub() {
    if (module && terminate) terminate();
  }
  template <typename F>
  void bind(F& f, const char* name) {
    f = reinterpret_cast<F>(GetProcAddress(module, name));
  }
  bool ok() const { return initialize && terminate && enumTarget && getFirstTarget && getNextTarget && setTarget; }
  int search(const std::u16string& title) {
    const std::u16string request =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><title>" + title + u"</title></root>";
    return enumTarget(reinterpret_cast<const WCHAR*>(request.c_str()));
  }
  // Every device document, each asked for the wizard's way: the size with
  // a null buffer, then a buffer of that size and two bytes more.
  std::vector<std::u16string> walk() {
    std::vector<std::u16string> out;
    for (bool first = true;; first = false) {
      DWORD needed = 0;
      if ((first ? getFirstTarget(nullptr, 0, &needed) : getNextTarget(nullptr, 0, &needed)) || needed == 0) break;
      std::vector<WCHAR> buffer(needed / 2 + 1);
      DWORD again = 0;
      if (!(first ? getFirstTarget(buffer.data(), needed + 2, &again) : getNextTarget(buffer.data(), needed + 2, &again)))
        break;
      out.emplace_back(reinterpret_cast<const char16_t*>(buffer.data()));
    }
    return out;
  }
  BOOL set(const std::u16string& doc, WCHAR* out, DWORD bytes, DWORD* needed) {
    return setTarget(reinterpret_cast<const WCHAR*>(doc.c_str()), out, bytes, needed);
  }
};

std::u16string replaced(std::u16string doc, const std::u16string& from, const std::u16string& to) {
  const size_t at = doc.find(from);
  EXPECT_NE(at, std::u16string::npos) << narrow(from) << " in " << narrow(doc);
  if (at != std::u16string::npos) doc.replace(at, from.size(), to);
  return doc;
}

// The host's side: runs only from the test's medium (PEL_HUB_HOST set).
TEST(HubHost, SetTargetCases) {
  const char* hub_path = getenv("PEL_HUB_HOST");
  if (!hub_path) GTEST_SKIP() << "runs as the dispatcher's host of FakeLabHub.SetTargetThroughTheDispatcher";
  Hub hub(hub_path);
  ASSERT_TRUE(hub.ok());
  ASSERT_TRUE(hub.initialize());
  // The own engine: each printer over IPv4, wide1 also by its IPv6 address,
  // in MAC order.
  ASSERT_EQ(hub.search(u"Network Connection"), 3);
  const std::vector<std::u16string> docs = hub.walk();
  ASSERT_EQ(docs.size(), 3u);
  ASSERT_NE(docs[0].find(u"192.0.2.61"), std::u16string::npos) << narrow(docs[0]);
  ASSERT_NE(docs[2].find(u"192.0.2.62"), std::u16string::npos) << narrow(docs[2]);
  struct Case {
    const char* name;
    std::u16string doc;
  } cases[] = {
      {"a document of the walk", docs[2]},
      {"its MAC in lower case", replaced(docs[0], u"02:00:5E:10:20:61", u"02:00:5e:10:20:61")},
      {"its model without the maker", replaced(docs[2], u"<model>PEL WIDE 4800", u"<model>WIDE 4800")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A found device is chosen without an answer being written.
    WCHAR untouched[2] = {u'x', 0};
    DWORD needed = 77;
    EXPECT_TRUE(hub.set(c.doc, untouched, sizeof untouched, &needed));
    EXPECT_EQ(needed, 77u);
    EXPECT_EQ(untouched[0], u'x');
  }
  // By address with an empty model: the completed document, after a buffer
  // one byte short.
  const std::u16string byAddress = u"<root><device><model></model><ip><string>192.0.2.62</string></ip></device></root>";
  DWORD needed = 0;
  EXPECT_FALSE(hub.set(byAddress, nullptr, 0, &needed));
  ASSERT_GT(needed, 0u);
  std::vector<WCHAR> out(needed / 2 + 1);
  EXPECT_FALSE(hub.set(byAddress, out.data(), needed - 1, &needed));
  EXPECT_TRUE(hub.set(byAddress, out.data(), needed, &needed));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data())), docs[2]);
  // A typed printer after a network search is taken as typed.
  const std::u16string typed =
      u"<root><device><model>PEL WIDE 3600</model><ip><string>192.0.2.90</string></ip></device></root>";
  out.assign(8192, 0);
  EXPECT_TRUE(hub.set(typed, out.data(), 16384, &needed));

  // After a USB search a typed printer (model and address, no MAC) is asked
  // at its address, over IPv4 and over IPv6, and its document completed
  // from its answers.
  ASSERT_EQ(hub.search(u"USB Connection"), 1);
  struct Asked {
    const char16_t* family;
    const char16_t* address;
    const char16_t* mac;
  } asked[] = {{u"ip", u"192.0.2.62", u"02:00:5E:10:20:62"}, {u"ipv6", u"fd00:2::61", u"02:00:5E:10:20:61"}};
  for (const Asked& a : asked) {
    SCOPED_TRACE(narrow(a.address));
    const std::u16string family(a.family);
    const std::u16string doc = u"<root><device><model>PEL WIDE 3600</model><" + family + u"><string>" + a.address +
                               u"</string></" + family + u"></device></root>";
    out.assign(8192, 0);
    ASSERT_TRUE(hub.set(doc, out.data(), 16384, &needed));
    const std::u16string answer(reinterpret_cast<const char16_t*>(out.data()));
    EXPECT_NE(answer.find(a.mac), std::u16string::npos) << narrow(answer);
    EXPECT_NE(answer.find(a.address), std::u16string::npos) << narrow(answer);
  }
  // Nobody at the address: no printer.
  out.assign(8192, 0);
  EXPECT_FALSE(hub.set(u"<root><device><model>PEL WIDE 3600</model><ip><string>192.0.2.91</string></ip></device></root>",
                       out.data(), 16384, &needed));
}

void copyTo(const std::string& from, const std::string& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// The test's side: the fake printer, a medium with the dispatcher and the
// plug-in (no management library: the plug-in's own engine), and this
// program's copy as the medium's host.
TEST(FakeLabHub, SetTargetThroughTheDispatcher) {
  REQUIRE_NETLAB();
  TempDir dir;
  LabProcess printer({"--fakeprinter", PEL_FAKE_FIXTURE, dir / "state", "--usb", dir / "usb"});
  ASSERT_TRUE(printer.ready());
  RootEnv root;
  ASSERT_TRUE(root.ok());
  const std::string medium = dir / "medium";
  copyTo(PEL_HUB_MODULE, medium + "/setup/pelhub.so");
  copyTo(PEL_PROBE_PLUGIN, medium + "/setup/ComDLL/pelprobe.so");
  copyTo(PEL_PROBE_STRINGS, medium + "/setup/ComDLL/pelprobe.res");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  copyTo(self, medium + "/setup/host");
  std::filesystem::permissions(medium + "/setup/host", std::filesystem::perms::owner_all);
  std::ofstream(medium + "/setup/ComDLL/pelprobe.ini")
      << "[Common]\nDEFAULT_PREFIX=pel\n[Setting]\nMODEL_NAME_NUM=2\nMODEL_NAME_0=PEL WIDE 3600\n"
         "MODEL_NAME_1=PEL WIDE 4800\nSUPPORT_MANUFACTURER=PEL\n[General Setting]\nSUPPORT_CONNECTIONTYPE=USB,NET\n"
         "[Net Prn Search]\nSYSOBJECTID_NUM=1\nSYSOBJECTID_0=1.3.6.1.4.1.66604.1.11.93.1\n[USB Prn Search]\n"
         "LOCATION_INFO_NUM=1\nLOCATION_INFO_0=usb-1-1.4\nUSB_ID_NUM=1\nUSB_ID_0=\"Lab PEL WIDE 3600\"\n"
         "[LANGUAGE]\nlan1=1033\n[Logging]\nLogEnabled=ON\nLogFile=trace.log\n";
  std::ofstream(medium + "/pelmn.ini") << "[Setting]\nPrinter=A,B\nA=PEL WIDE 3600\nB=PEL WIDE 4800\n"
                                          "[PEL WIDE 3600]\nOID_PRINTER=1.3.6.1.4.1.66604.1.11.93.1\n"
                                          "[PEL WIDE 4800]\nOID_PRINTER=1.3.6.1.4.1.66604.1.11.93.2.5\n";
  const pid_t child = fork();
  if (child == 0) {
    setenv("PEL_HUB_HOST", (medium + "/setup/pelhub.so").c_str(), 1);
    setenv("PEL_SYSFS_ROOT", (dir / "usb/sys").c_str(), 1);
    setenv("PEL_DEV_ROOT", (dir / "usb").c_str(), 1);
    // The copy finds the build's libraries where this program does.
    setenv("LD_LIBRARY_PATH", std::filesystem::path(self).parent_path().c_str(), 1);
    execl((medium + "/setup/host").c_str(), "host", "--gtest_filter=HubHost.SetTargetCases", nullptr);
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  std::ifstream log(medium + "/setup/ComDLL/trace.log");
  const std::string trace((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the host's cases failed (above); its trace:\n"
                                                               << trace;
}

}  // namespace hub_select_test
