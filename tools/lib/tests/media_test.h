// Setup media for the engine's INF tests: a state root and a medium folder
// of the test's own, INFs written by the test or generated from the fixture
// models by tools/tests/media/make_media.py, and a core INF staged in the
// driver store.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "lu/dll.h"
#include "lu/sutini.h"
#include "lu/tzluinst.h"
#include "lu_families.h"
#include "lu_test.h"
#include "platform/winspool.h"

class LuMedia {
 public:
  LuMedia() { std::filesystem::create_directories(env_.root()); }

  std::string folder(const std::string& name) const {
    const std::string path = env_.dir() / ("media/" + name);
    std::filesystem::create_directories(path);
    return path;
  }
  // Writes a file of the medium; its path.
  std::string put(const std::string& name, const std::string& text) const {
    const std::string path = folder("") + name;
    put_file(path, text);
    return path;
  }
  // A medium made by the generator in folder `name`; empty when it failed.
  std::string generate(const std::string& name, const std::string& form, const std::string& more = "") const {
    const std::string out = env_.dir() / ("gen/" + name);
    const std::string cmd = "python3 " + quoted(PEL_LU_MEDIA) + " " + quoted(out) + " --form " + form + " " + more;
    int status = -1;
    run(cmd + " 2>&1", &status);
    return status == 0 ? out : std::string();
  }
  // (model, INF) of a generated medium, in INF order.
  static std::vector<std::pair<std::string, std::string>> models(const std::string& disk) {
    std::vector<std::pair<std::string, std::string>> out;
    std::ifstream f(disk + "/models.txt");
    for (std::string line; std::getline(f, line);) {
      const size_t tab = line.find('\t');
      if (tab != std::string::npos) out.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return out;
  }

  std::string driver_folder() const {
    WCHAR buf[TZLU_MAX_PATH] = {};
    DWORD needed = 0;
    GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(buf), sizeof buf, &needed);
    return n(buf);
  }
  std::string colour_folder() const {
    CDllCms cms;
    WCHAR buf[TZLU_MAX_PATH] = {};
    DWORD size = sizeof buf;
    cms.GetColorDirectoryW(nullptr, buf, &size);
    return n(buf);
  }

  // A small core INF of our own in the driver store, as a staged package
  // lies there, with its files on its "amd64" disk; the INF's path.
  std::string stage_core_inf() const {
    const std::string dir = env_.root() + "/spool/driverstore/ntprint.inf_0c0re";
    put_file(dir + "/ntprint.inf",
             "[Version]\nSignature=\"$Windows NT$\"\n"
             "[UNIDRV.OEM]\nCopyFiles=UNIDRV_FILES\n"
             "[UNIDRV_DATA]\nDriverFile=unidrv.dll\nConfigFile=unidrvui.dll\n"
             "[UNIDRV_FILES]\nunidrv.gpd\nunires.ini\n"
             "[SourceDisksNames.amd64]\n1 = %Disk%,,,amd64\n[SourceDisksNames]\n1 = %Disk%,,,x86\n"
             "[SourceDisksFiles]\nunidrv.gpd = 1\nunires.ini = 1\n");
    put_file(dir + "/amd64/unidrv.gpd", "core unidrv.gpd\n");
    put_file(dir + "/amd64/unires.ini", "core unires.ini\n");
    return dir + "/ntprint.inf";
  }

  const RootEnv& env() const { return env_; }

 private:
  RootEnv env_;
};

// Families 2 and 5 of `families` support "Two" and "Five".
inline void lu_two_and_five(CTzLuInst& e, ITzLuINIData* families) {
  e.SetSUTINIDataIntercace(families);
  CStringList two, five;
  two.AddTail(u"Two");
  five.AddTail(u"Five");
  e.SetSupportModelList(2, two);
  e.SetSupportModelList(5, five);
}

// Makes `model` of `inf` the engine's selected model without a search.
inline void lu_select(CTzLuInst& e, const std::string& model, const std::string& inf) {
  const std::u16string m = w(model), i = w(inf);
  std::copy(m.c_str(), m.c_str() + m.size() + 1, e.ModelName);
  std::copy(i.c_str(), i.c_str() + i.size() + 1, e.InfPath);
  const std::string dir = inf.substr(0, inf.find_last_of('/'));
  const std::u16string d = w(dir), f = w(inf.substr(inf.find_last_of('/') + 1));
  std::copy(d.c_str(), d.c_str() + d.size() + 1, e.InfDir);
  std::copy(f.c_str(), f.c_str() + f.size() + 1, e.InfFileName);
}
