// What the discovery road's tests share: the stand-in as the plug-in of the
// test process, a configuration of models made in memory, device texts.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <string>

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/stringtables.h"
#include "classlib/module.h"
#include "rcparser.h"
#include "wizscript.h"
#include "app/setuputilityapp.h"
#include "apptest.h"
#include "config/answerxml.h"
#include "config/inifile.h"
#include "testdir.h"

namespace discoverytest {

// A device as the plug-in hands it out.
inline std::string Device(const std::string& model, const std::string& ip, const std::string& mac = "",
                          const std::string& v6 = "", const std::string& unc = "", const std::string& port = "",
                          const std::string& existing = "") {
  auto leaf = [](const char* name, const std::string& text) {
    return "<" + std::string(name) + "><string>" + text + "</string></" + name + ">";
  };
  return "<root><device><model>" + model + "</model>" + leaf("mac", mac) + leaf("ip", ip) + leaf("ipv6", v6) +
         leaf("unc_name", unc) + leaf("exist_port_name", existing) + "</device><other>" + leaf("port_name", port) +
         "</other></root>";
}

// Script lines that hand out the devices in turn, after a search whose
// request holds `match`.
inline std::string Hits(const std::string& match, const std::vector<std::string>& devices) {
  std::string s = "EnumTarget|" + match + "|result=" + std::to_string(devices.size()) + "\n";
  for (size_t i = 0; i < devices.size(); ++i)
    s += std::string(i == 0 ? "GetFirstTarget|" : "GetNextTarget|") + match + "|once;answer=" + devices[i] + "\n";
  return s;
}

// Models of one model section each; the keys as the configuration makes them.
inline void Configure(const std::vector<std::pair<std::string, DWORD>>& models, int wsdMode = 1) {
  delete gINIFile;
  gINIFile = new CINIFile;
  gINIFile->m_nWSDMode = wsdMode;
  gINIFile->m_nSupportNum = static_cast<int>(models.size());
  for (const auto& [name, mask] : models) {
    CModelSetting& m = gINIFile->m_mapModels[Wide(name)];
    m.m_strModelKey = Wide(name);
    m.m_dwDriverMask = mask;
    int count = 0;
    for (DWORD bit = 1; bit; bit <<= 1)
      if ((mask & bit) && bit != 8) ++count;
    m.m_nDriverCount = count + ((mask & 8) ? 1 : 0);
  }
}

// Resets what the discovery road keeps in the application object.
inline void ResetRoad() {
  theApp.m_vecFoundTargets.clear();
  theApp.m_vecSearchTargets.clear();
  theApp.m_vecManualTargets.clear();
  theApp.m_vecInstallTargets.clear();
  theApp.m_vecInstallTargetsPlain.clear();
  theApp.m_vecCheckedTargets.clear();
  theApp.m_mapListChecks.clear();
  theApp.m_bKeepListChecks = FALSE;
  theApp.m_bManualAddressSearch = FALSE;
  theApp.m_bCommunitySearch = FALSE;
  theApp.m_strCommunityName.clear();
  theApp.m_manualTarget = WIZARD_TARGET{};
  theApp.m_bBackPressed = TRUE;
  theApp.m_bReturnOnBack = FALSE;
  theApp.m_flow = 8;
  theApp.m_flowInstall = 0;
  theApp.m_vecDriverKinds.assign(1, 0);
}

// The stand-in as the process's plug-in, in a folder of its own.
class PlugIn {
 public:
  explicit PlugIn(const std::string& script) {
    std::filesystem::copy_file(PEL_WIZ_STANDIN, dir.path() + "/pelhub.so");
    dir.Write("standin.script", script);
    PluginClientSettings settings;
    settings.moduleDir = Wide(dir.path() + "/");
    settings.logEnabled = TRUE;
    settings.cmdLogPath = Wide(dir.path() + "/trace.log");
    theApp.m_pPluginClient = new CPluginClient(settings);
  }
  ~PlugIn() {
    delete theApp.m_pPluginClient;
    theApp.m_pPluginClient = nullptr;
  }
  void Script(const std::string& script) const { dir.Write("standin.script", script); }
  std::string Calls() const { return ReadFile(dir.path() + "/standin.calls"); }
  std::string Trace() const { return ReadFile(dir.path() + "/trace.log"); }
  // The request texts of the EnumTarget calls, one a line.
  std::string Searches() const {
    std::string out;
    std::istringstream in(Calls());
    for (std::string line; std::getline(in, line);)
      if (line.rfind("EnumTarget|", 0) == 0) out += line.substr(11, line.rfind("|cb=") - 11) + "\n";
    return out;
  }
  TestDir dir;
};

inline std::string Field(const char16_t* text) { return Narrow(std::u16string(text)); }

// The wizard's resources with the tests' pages as the resource module, the
// shipped string tables, a state root of its own; runs pages headless.
class Pages {
 public:
  Pages() {
    ::setenv("PEL_FAKE_TIME", "1700000000", 1);
    ::setenv("PEL_ROOT", (dir.path() + "/root").c_str(), 1);
    std::filesystem::create_directories(dir.path() + "/root/config");
    ::unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    const auto& compiled = CompiledTestPages();
    ok = compiled.first;
    EXPECT_TRUE(ok) << compiled.second;
    dir.Write("pages.res", ok ? compiled.second : std::string());
    module_ = LoadLibraryExA((dir.path() + "/pages.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(module_, nullptr);
    AfxSetResourceHandle(module_);
    SetStringResourceModule(module_);
    WizardStringTables().Clear();
    LoadStringTableFile(Wide(std::string(PEL_WIZARD_MEDIUM) + "/pelsetup.xml"), FALSE);
    theApp.m_rcLastPage = RECT{};
    theApp.m_bLastPageMinimized = FALSE;
    theApp.m_bSilentMode = FALSE;
    theApp.m_wUILanguage = 1033;
  }
  ~Pages() {
    pel_set_idle_script(nullptr);
    AfxSetResourceHandle(nullptr);
    SetStringResourceModule(nullptr);
    if (module_) FreeLibrary(module_);
    ::unsetenv("PEL_ROOT");
  }
  // Runs a modal window with the steps; what the script saw.
  template <typename Modal>
  std::string Run(Modal& window, const std::string& steps) {
    wizscript::Script script(steps);
    pel_set_idle_script([&](HWND modal) { return script.Turn(modal); });
    window.DoModal();
    pel_set_idle_script(nullptr);
    return script.seen;
  }
  TestDir dir;
  bool ok = false;

 private:
  HMODULE module_ = nullptr;
};

}  // namespace discoverytest
