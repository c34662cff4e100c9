// pellu: the tools library's functions for scripts and tests.
//   pellu os                    the OS kind
//   pellu text ID [--lang N]    text ID of LuRes in the user's language (or N)
//   pellu media PATH            the media kind of the path
//   pellu space PATH            free and total KiB of its file system
//   pellu network               1 when a network is there, else 0
//   pellu copy SOURCE TARGET    copies, expanding a compressed file, silently
//   pellu version FILE          the file's FileVersion (plain or compressed)
//   pellu models MEDIUM         the usable models of a setup medium, with their INFs
//   pellu files MEDIUM MODEL    a model's files: source, target folder, installed name
//   pellu check FAMILY [MEDIUM] the medium's driver against the family's installed ones
//   pellu restart-spooler       stops the spooler and its dependants, starts them again
//   pellu ports [FLAGS]         GetPortList: "PORT<TAB>DESCRIPTION" a line
//   pellu monitors [FLAGS]      GetPortMonitorList: "MONITOR<TAB>KIND" a line
//   pellu tcpip PORT            GetTcpipInfo: the port's settings, "NAME=VALUE" a line
//                               (a community is a secret: "(kept)" stands for it)
//   pellu save PRINTER FOLDER [--model MODEL]   SaveProperties, the counts in FOLDER/setup.ini
//   pellu load PRINTER FOLDER [--model MODEL]   LoadProperties with the counts of FOLDER/setup.ini
//   pellu regfile save|load KEY FILE   a registry key as a registry text file, and back
//   pellu remove-printer NAME KIND   DelPrinter of a printer of family KIND
//   pellu remove-driver NAME KIND    DelPrinterDriver of a driver of family KIND
//   pellu media-copy MEDIUM MODEL TARGET [--family]   the model's (or its family's) files
//   pellu media-size MEDIUM MODEL [--family]          the KiB they take
//   pellu install MEDIUM MODEL          InstallDriver of the model (before Vista), else the driver store
//   pellu create-printer NAME PORT [COMMENT] MEDIUM MODEL   CreatePrinter of the medium's model
//   pellu remake-printer NAME           RemakePrinter: the printer made again with its own settings
// The exit status is the library's exit code (its low 8 bits).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "lu/files.h"
#include "lu/state.h"
#include "lu/sutini.h"
#include "lu/tzluinst.h"
#include "platform/programpath.h"
#include "platform/utf.h"
#include "platform/winmodule.h"
#include "platform/winnls.h"

// pellu_settings.cpp, pellu_regfile.cpp
int pellu_settings(int argc, char** argv);
int pellu_regfile(int argc, char** argv);

namespace {

std::u16string wide(const char* s) {
  std::u16string out;
  pel::utf8_to_utf16(s, out);
  return out;
}

std::string narrow(const WCHAR* s) {
  std::string out;
  pel::utf16_to_utf8(std::u16string(s, pel::wide_length(s)), out);
  return out;
}

int usage(FILE* out = stderr) {
  std::fprintf(out,
               "usage: pellu os\n"
               "       pellu text ID [--lang N]\n"
               "       pellu media PATH\n"
               "       pellu space PATH\n"
               "       pellu network\n"
               "       pellu copy SOURCE TARGET\n"
               "       pellu version FILE\n"

               "       pellu models MEDIUM\n"
               "       pellu files MEDIUM MODEL\n"
               "       pellu check FAMILY [MEDIUM]\n"
               "       pellu restart-spooler\n"
               "       pellu ports [FLAGS]\n"
               "       pellu monitors [FLAGS]\n"
               "       pellu tcpip PORT\n"
               "       pellu save PRINTER FOLDER [--model MODEL]\n"
               "       pellu load PRINTER FOLDER [--model MODEL]\n"
               "       pellu regfile save|load KEY FILE\n"
               "       pellu remove-printer NAME KIND\n"
               "       pellu remove-driver NAME KIND\n"
               "       pellu media-copy MEDIUM MODEL TARGET [--family]\n"
               "       pellu media-size MEDIUM MODEL [--family]\n"
               "       pellu install MEDIUM MODEL\n"
               "       pellu create-printer NAME PORT [COMMENT] MEDIUM MODEL\n"
               "       pellu remake-printer NAME\n");
  return 2;
}

bool number(const char* s, unsigned long max, unsigned long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoul(s, &end, 10);
  return *s && *s != '-' && !*end && errno == 0 && out <= max;
}

const char* media_name(TZLU_DRIVETYPE t) {
  static const char* const names[] = {"unknown", "floppy", "removable", "fixed", "remote", "cdrom", "ramdisk"};
  return names[t];
}

// An engine that runs as a tool started from the medium: its PATH.INI and
// driver folders, and its SUT.INI (else the one beside pellu) as the model
// catalogue, every family supporting the models its entries name.
class MediumEngine {
 public:
  explicit MediumEngine(const std::string& medium) {
    const std::string tool = medium + "/pellu";
    if (::access((medium + "/SUT.INI").c_str(), R_OK) == 0) pel_set_program_path(tool.c_str());
    sutini_ = LoadLibraryW(u"LuSUTINI.dll");
    auto create = sutini_ ? reinterpret_cast<PFN_CreateSUTINIData>(GetProcAddress(sutini_, "CreateSUTINIData"))
                          : nullptr;
    if (create && create(&data_) && data_->Initialize(0)) {
      engine.SetSUTINIDataIntercace(data_);
      for (int f = 0; f < static_cast<int>(data_->GetFamilyCount()); ++f) {
        ITzLuModelFamily* family = data_->GetFamily(f);
        if (!family) continue;
        CStringList models;
        for (int64_t e = 0; e < family->GetEntryCount(); ++e) {
          ITzLuModelEntry* entry = family->GetEntry(e);
          if (!entry) continue;
          if (entry->InfModel) models.AddTail(entry->InfModel);
          entry->Release();
        }
        family->Release();
        engine.SetSupportModelList(f, models);
      }
    }
    pel_set_program_path(tool.c_str());
    engine.SetSilentMode(1);
  }
  ~MediumEngine() {
    if (data_) data_->Terminate();
    if (sutini_) FreeLibrary(sutini_);
    pel_set_program_path(nullptr);
  }
  // The search and the model list; false when no usable INF was found.
  bool Search() {
    DWORD used = 0;
    if (!engine.SetDriverPath(0, &used)) return false;
    engine.GetModelNameList();
    return true;
  }

  CTzLuInst engine;

 private:
  HMODULE sutini_ = nullptr;
  ITzLuINIData* data_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    usage(stdout);
    return 0;
  }
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  TzLu_SetAppName(u"pellu");
  if (cmd == "save" || cmd == "load") return pellu_settings(argc, argv);
  if (cmd == "regfile") return pellu_regfile(argc, argv);
  if (cmd == "os" && argc == 2) {
    std::printf("%d\n", TzLu_GetOS());
  } else if (cmd == "text" && (argc == 3 || (argc == 5 && std::strcmp(argv[3], "--lang") == 0))) {
    unsigned long id = 0, lang = GetUserDefaultLangID();
    if (!number(argv[2], 0xFFFF, id) || (argc == 5 && !number(argv[4], 0xFFFF, lang))) return usage();
    HMODULE res = LoadLibraryExW(u"LuRes.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!res) {
      std::fprintf(stderr, "pellu: LuRes.res cannot be loaded\n");
      return 1;
    }
    std::printf("%s\n", narrow(TzLu_GetResString(res, static_cast<WORD>(lang), static_cast<UINT>(id))).c_str());
    FreeLibrary(res);
  } else if (cmd == "media" && argc == 3) {
    TZLU_DRIVETYPE t = TzLu_CheckMedia(wide(argv[2]).c_str());
    std::printf("%d %s\n", static_cast<int>(t), media_name(t));
  } else if (cmd == "network" && argc == 2) {
    std::printf("%d\n", TzLu_CheckNetworkAvailable());
  } else if (cmd == "space" && argc == 3) {
    DWORD free = 0, total = 0;
    if (!TzLu_GetDiskFreeSpace(wide(argv[2]).c_str(), &free) || !TzLu_GetDiskTotalSpace(wide(argv[2]).c_str(), &total)) {
      std::fprintf(stderr, "pellu: no file system answers for %s\n", argv[2]);
      return 1;
    }
    std::printf("%u %u\n", free, total);
  } else if (cmd == "copy" && argc == 4) {
    std::u16string source = wide(argv[2]), target = wide(argv[3]);
    if (source.size() >= TZLU_MAX_PATH || target.size() >= TZLU_MAX_PATH) {
      std::fprintf(stderr, "pellu: path too long\n");
      return 1;
    }
    WCHAR src[TZLU_MAX_PATH];
    std::memcpy(src, source.c_str(), (source.size() + 1) * sizeof(WCHAR));
    HMODULE res = LoadLibraryExW(u"LuRes.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!TzLu_CopyFile(src, target.c_str(), res, GetUserDefaultLangID(), TRUE))
      std::fprintf(stderr, "pellu: copy of %s failed (exit code %d)\n", argv[2], TzLu_GetExitCode());
    if (res) FreeLibrary(res);
  } else if (cmd == "version" && argc == 3) {
    std::u16string file = wide(argv[2]);
    if (file.size() >= TZLU_MAX_PATH) {
      std::fprintf(stderr, "pellu: path too long\n");
      return 1;
    }
    CTzLuInst engine;
    engine.SetSilentMode(1);
    WCHAR version[TZLU_MAX_PATH];
    if (engine.GetDriverVersion(file.c_str(), version))
      std::printf("%s\n", narrow(version).c_str());
    else
      std::fprintf(stderr, "pellu: no version of %s (exit code %d)\n", argv[2], TzLu_GetExitCode());
  } else if (cmd == "models" && argc == 3) {
    MediumEngine m(argv[2]);
    if (!m.Search()) {
      std::fprintf(stderr, "pellu: no usable driver INF on %s (exit code %d)\n", argv[2], TzLu_GetExitCode());
    } else {
      const CStringList& names = *CTzLuInst::ModelNameList();
      for (size_t i = 0; i < names.GetCount(); ++i)
        std::printf("%s\t%s\n", narrow(names.GetAt(i).c_str()).c_str(),
                    narrow(CTzLuInst::ModelInfList()->GetAt(i).c_str()).c_str());
    }
  } else if (cmd == "files" && argc == 4) {
    MediumEngine m(argv[2]);
    if (!m.Search()) {
      std::fprintf(stderr, "pellu: no usable driver INF on %s (exit code %d)\n", argv[2], TzLu_GetExitCode());
    } else if (!m.engine.SelectModelName(wide(argv[3]).c_str())) {
      std::fprintf(stderr, "pellu: the medium has no model \"%s\"\n", argv[3]);
      TzLu_SetExitCode(TZLU_EXIT_MISSING_FILE);
    } else {
      CStringList sources, folders, installed;
      const int ok = m.engine.GetCopyFiles(m.engine.InfPath, m.engine.ModelName, sources, folders, installed);
      if (!ok) {
        std::fprintf(stderr, "pellu: the file lists of \"%s\" cannot be read (exit code %d)\n", argv[3],
                     TzLu_GetExitCode());
        if (TzLu_GetExitCode() == 0) TzLu_SetExitCode(TZLU_EXIT_MISSING_FILE);
      } else {
        for (size_t i = 0; i < sources.GetCount(); ++i)
          std::printf("%s\t%s\t%s\n", narrow(sources.GetAt(i).c_str()).c_str(),
                      narrow(folders.GetAt(i).c_str()).c_str(), narrow(installed.GetAt(i).c_str()).c_str());
      }
    }
  } else if (cmd == "check" && (argc == 3 || argc == 4)) {
    unsigned long family = 0;
    if (!number(argv[2], 255, family)) return usage();
    // Without MEDIUM the tool runs from its own folder, as on a setup disk.
    std::string medium = argc == 4 ? argv[3] : std::string();
    if (medium.empty()) {
      std::error_code ec;
      medium = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
    }
    MediumEngine m(medium);
    m.Search();  // a medium without a usable INF answers code 4 below
    int code = 0;
    if (!m.engine.CheckUplift(static_cast<int>(family), &code, nullptr))
      std::fprintf(stderr, "pellu: the check of family %lu failed (exit code %d)\n", family, TzLu_GetExitCode());
    std::printf("%d\n", code);
  } else if (cmd == "restart-spooler" && argc == 2) {
    CTzLuInst engine;
    engine.SetSilentMode(1);
    if (!engine.RebootSpooler())
      std::fprintf(stderr, "pellu: the spooler was not restarted (exit code %d)\n", TzLu_GetExitCode());
  } else if ((cmd == "ports" || cmd == "monitors") && (argc == 2 || argc == 3)) {
    unsigned long flags = 0;
    if (argc == 3 && !number(argv[2], 15, flags)) return usage();
    CTzLuInst engine;
    engine.SetSilentMode(1);
    CStringList names, descriptions;
    std::vector<int> kinds;
    const int ok = cmd == "ports" ? engine.GetPortList(static_cast<DWORD>(flags), names, descriptions)
                                  : engine.GetPortMonitorList(static_cast<DWORD>(flags), names, kinds);
    if (!ok) {
      std::fprintf(stderr, "pellu: the spooler did not list its %s\n", cmd.c_str());
      TzLu_SetExitCode(TZLU_EXIT_SYSTEM);
    }
    for (size_t i = 0; i < names.GetCount(); ++i) {
      if (cmd == "ports")
        std::printf("%s\t%s\n", narrow(names.GetAt(i).c_str()).c_str(), narrow(descriptions.GetAt(i).c_str()).c_str());
      else
        std::printf("%s\t%d\n", narrow(names.GetAt(i).c_str()).c_str(), kinds[i]);
    }
  } else if (cmd == "tcpip" && argc == 3) {
    CTzLuInst engine;
    engine.SetSilentMode(1);
    _TZLU_TCPIP_INFO info{};
    if (!engine.GetTcpipInfo(wide(argv[2]).c_str(), &info)) {
      std::fprintf(stderr, "pellu: no TCP/IP port \"%s\" with an address\n", argv[2]);
      TzLu_SetExitCode(TZLU_EXIT_PORT);
    } else {
      std::printf("IPAddress=%s\nHostName=%s\nProtocol=%d\nPortNumber=%d\nQueue=%s\nDoubleSpool=%d\n"
                  "SNMPEnabled=%d\nSNMPCommunity=%s\nSNMPIndex=%d\nHWAddress=%s\n",
                  narrow(info.IPAddress).c_str(), narrow(info.HostName).c_str(), info.Protocol, info.PortNumber,
                  narrow(info.Queue).c_str(), info.DoubleSpool, info.SNMPEnabled, info.SNMPCommunity[0] ? "(kept)" : "",
                  info.SNMPIndex, narrow(info.HWAddress).c_str());
    }
  } else if ((cmd == "remove-printer" || cmd == "remove-driver") && argc == 4) {
    unsigned long kind = 0;
    if (!number(argv[3], 255, kind)) return usage();
    // The catalogue beside pellu tells the family's kind.
    std::error_code ec;
    MediumEngine m(std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string());
    const std::u16string name = wide(argv[2]);
    const int ok = cmd == "remove-printer" ? m.engine.DelPrinter(name.c_str(), static_cast<int>(kind))
                                           : m.engine.DelPrinterDriver(name.c_str(), static_cast<int>(kind), 0);
    if (!ok) {
      std::fprintf(stderr, "pellu: \"%s\" was not removed (exit code %d)\n", argv[2], TzLu_GetExitCode());
      if (TzLu_GetExitCode() == 0) TzLu_SetExitCode(TZLU_EXIT_SYSTEM);
    }
  } else if ((cmd == "media-copy" && (argc == 5 || argc == 6)) || (cmd == "media-size" && (argc == 4 || argc == 5))) {
    const int plain = cmd == "media-copy" ? 5 : 4;
    const bool family = argc == plain + 1;
    if (family && std::strcmp(argv[plain], "--family") != 0) return usage();
    MediumEngine m(argv[2]);
    if (!m.Search() || !m.engine.SelectModelName(wide(argv[3]).c_str())) {
      std::fprintf(stderr, "pellu: no model \"%s\" on the medium\n", argv[3]);
      if (TzLu_GetExitCode() == 0) TzLu_SetExitCode(TZLU_EXIT_MISSING_FILE);
    } else if (cmd == "media-copy") {
      const std::u16string target = wide(argv[4]);
      const int ok = family ? m.engine.CopyAllDriverFiles(target.c_str()) : m.engine.CopyDriverFiles(target.c_str());
      if (!ok) std::fprintf(stderr, "pellu: the files were not all copied (exit code %d)\n", TzLu_GetExitCode());
    } else {
      DWORD kib = 0;
      const int ok = family ? m.engine.GetAllDriverFilesSize(&kib) : m.engine.GetDriverFilesSize(&kib);
      if (ok) std::printf("%u\n", static_cast<unsigned>(kib));
      else std::fprintf(stderr, "pellu: the size was not measured (exit code %d)\n", TzLu_GetExitCode());
    }
  } else if (cmd == "install" && argc == 4) {
    MediumEngine m(argv[2]);
    if (!m.Search() || !m.engine.SelectModelName(wide(argv[3]).c_str())) {
      std::fprintf(stderr, "pellu: no model \"%s\" on the medium\n", argv[3]);
      if (TzLu_GetExitCode() == 0) TzLu_SetExitCode(TZLU_EXIT_MISSING_FILE);
    } else {
      CTzLuInst& e = m.engine;
      // The two roads of the upgrade program: the engine's own before Vista,
      // the driver store after.
      const bool ok = TzLu_IsWinVistaOrLater()
                          ? e.RegisterDriverOnDriverStore() && e.InstallDriverFromPackage() && e.AddRegistry() &&
                                e.InstallLM() && e.InstallAndAssociateColorProfile() && e.SetUrl()
                          : e.InstallDriver() == 1;
      if (!ok) {
        std::fprintf(stderr, "pellu: \"%s\" was not installed (exit code %d)\n", argv[3], TzLu_GetExitCode());
        if (TzLu_GetExitCode() == 0) TzLu_SetExitCode(TZLU_EXIT_SYSTEM);
      }
    }
  } else if (cmd == "create-printer" && (argc == 6 || argc == 7)) {
    // NAME PORT [COMMENT] MEDIUM MODEL: the printer of the model a tool
    // selected on its medium, which names the driver and its profile.
    const int at = argc == 7 ? 5 : 4;
    MediumEngine m(argv[at]);
    if (!m.Search() || !m.engine.SelectModelName(wide(argv[at + 1]).c_str())) {
      std::fprintf(stderr, "pellu: no model \"%s\" on the medium\n", argv[at + 1]);
      if (TzLu_GetExitCode() == 0) TzLu_SetExitCode(TZLU_EXIT_MISSING_FILE);
    } else {
      const std::u16string name = wide(argv[2]), port = wide(argv[3]),
                           comment = argc == 7 ? wide(argv[4]) : std::u16string();
      m.engine.SetDrvKind(0);
      if (!m.engine.CreatePrinter(name.c_str(), port.c_str(), comment.c_str())) {
        std::fprintf(stderr, "pellu: the printer \"%s\" was not made (exit code %d)\n", argv[2], TzLu_GetExitCode());
        if (TzLu_GetExitCode() == 0) TzLu_SetExitCode(TZLU_EXIT_SYSTEM);
      }
    }
  } else if (cmd == "remake-printer" && argc == 3) {
    CTzLuInst engine;
    engine.SetSilentMode(1);
    if (!engine.RemakePrinter(wide(argv[2]).c_str())) {
      std::fprintf(stderr, "pellu: the printer \"%s\" was not made again (exit code %d)\n", argv[2],
                   TzLu_GetExitCode());
      if (TzLu_GetExitCode() == 0) TzLu_SetExitCode(TZLU_EXIT_SYSTEM);
    }
  } else {
    return usage();
  }
  return TzLu_ExitStatus(TzLu_GetExitCode());
}
