// Shows what the wizard's window-free parts read:
//   pelwizcat text NAME ID LANG   a localized text (tables beside this program)
//   pelwizcat xpath FILE PATH     the node at PATH of a reply or XML file
//   pelwizcat args ARG...         the parsed command line
//   pelwizcat resources [FILE]    the English string resources, as a ".res"
//                                 file, from the tables' English texts
//   pelwizcat config FILE [--keep NAME...]  the configuration the wizard
//                                 reads from FILE, its models and groups;
//                                 --keep names the models the plug-in lists
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "app/commandline.h"
#include "app/localize.h"
#include "app/moduledir.h"
#include "app/resourcenames.h"
#include "config/commoninifile.h"
#include "config/inifile.h"
#include "config/xmldocument.h"
#include "platform/utf.h"

namespace {

std::string Utf8(const std::u16string& s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

int Usage() {
  std::fprintf(stderr,
               "usage: pelwizcat text NAME ID LANG\n"
               "       pelwizcat xpath FILE PATH\n"
               "       pelwizcat args [ARG...]\n"
               "       pelwizcat resources [FILE]\n"
               "       pelwizcat config FILE [--keep NAME...]\n");
  return 2;
}

bool ParseNumber(const char* text, unsigned long max, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return *text != '\0' && *end == '\0' && value <= max;
}

int Text(char** argv) {
  unsigned long id = 0, lang = 0;
  std::u16string name;
  if (!ParseNumber(argv[3], 0xFFFFFFFFul, id) || !ParseNumber(argv[4], 0xFFFF, lang) ||
      !pel::utf8_to_utf16(argv[2], name)) {
    std::fprintf(stderr, "pelwizcat: ID and LANG are decimal numbers, NAME is UTF-8\n");
    return 2;
  }
  LoadStringTables();
  // The wizard's English string resources, when they lie beside the tables.
  HMODULE res = LoadLibraryExW((GetModuleDirectory() + u"pelsetup.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  SetStringResourceModule(res);
  std::u16string text;
  BOOL found = LoadLocalizedString(name, static_cast<UINT>(id), &text, static_cast<LANGID>(lang));
  if (res) FreeLibrary(res);
  if (!found) {
    std::fprintf(stderr, "pelwizcat: no text for %s (%lu) in %lu\n", argv[2], id, lang);
    return 1;
  }
  std::printf("%s\n", Utf8(text).c_str());
  return 0;
}

int XPath(char** argv) {
  std::ifstream file(argv[2], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "pelwizcat: cannot read %s\n", argv[2]);
    return 1;
  }
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  if (size < 0 || static_cast<unsigned long long>(size) > pel::xml::kMaxDocumentBytes) {
    std::fprintf(stderr, "pelwizcat: %s is larger than %zu bytes\n", argv[2], pel::xml::kMaxDocumentBytes);
    return 1;
  }
  file.seekg(0);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::u16string text, path;
  // A reply travels as UTF-16; a file may also be UTF-8.
  bool utf16 = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '<' && bytes[1] == 0));
  if (utf16) {
    if (bytes.size() % 2 != 0) bytes.pop_back();
    for (size_t i = 0; i < bytes.size(); i += 2)
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  } else if (!pel::utf8_to_utf16(bytes, text)) {
    std::fprintf(stderr, "pelwizcat: %s is neither UTF-16 nor UTF-8\n", argv[2]);
    return 1;
  }
  if (!pel::utf8_to_utf16(argv[3], path)) return Usage();
  CXmlDocument doc;
  if (!doc.LoadXml(text)) {
    std::fprintf(stderr, "pelwizcat: %s is not a well-formed XML document\n", argv[2]);
    return 1;
  }
  XML_NODE node = doc.SelectNode(path);
  if (node.name.empty()) {
    std::fprintf(stderr, "pelwizcat: nothing at %s\n", argv[3]);
    return 3;
  }
  std::printf("name: %s\ntext: %s\nxml: %s\n", Utf8(node.name).c_str(), Utf8(node.text).c_str(),
              Utf8(node.xml).c_str());
  for (const auto& [n, v] : node.attributes) std::printf("attribute: %s=%s\n", Utf8(n).c_str(), Utf8(v).c_str());
  return 0;
}

int Args(int argc, char** argv) {
  WizardCommandLine v;
  CCommandLineInfoEx(v).ParseArguments(argc - 1, argv + 1);
  std::printf("start=%d\nflow=%d\nsilent=%d\nsupport_tools=%d\ndp=%d\n", v.startDlg, v.flow, v.silentMode,
              v.supportToolsRequest, v.defaultPrinter);
  const std::pair<const char*, const std::u16string*> values[] = {
      {"mn", &v.modelName},   {"ip", &v.ipAddress},       {"pn", &v.portName},    {"un", &v.uncPath},
      {"dt", &v.driverType},  {"cm", &v.communityName},   {"na", &v.printerName}, {"l", &v.logPath},
  };
  for (const auto& [key, value] : values) std::printf("%s=%s\n", key, Utf8(*value).c_str());
  return 0;
}

// Every named id with an English text, one "ID<tab>TEXT" line each; a text
// that would break the line is escaped as the resource reader expects.
int Resources(const char* path) {
  LoadStringTables();
  std::string out = "# The wizard's English string resources, made from pelsetup.xml.\n";
  for (const auto& [id, name] : BuildResourceNameMap()) {
    const std::u16string text = LookupLocalizedString(name, kLangEnglish);
    if (text.empty()) continue;
    out += std::to_string(id) + "\t";
    for (char c : Utf8(text)) {
      if (c == '\\') out += "\\\\";
      else if (c == '\n') out += "\\n";
      else if (c == '\t') out += "\\t";
      else out += c;
    }
    out += "\n";
  }
  if (!path) return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!(file << out) || !file.flush()) {
    std::fprintf(stderr, "pelwizcat: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

std::string Hex(DWORD v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned>(v));
  return text;
}

std::string LangList(const LangValueList& list) {
  std::string out;
  for (const LANG_VALUE& v : list) out += (out.empty() ? "" : ",") + std::to_string(v.nLangID) + ":" + Utf8(v.strValue);
  return out;
}

std::string Names(const std::vector<std::u16string>& names) {
  std::string out;
  for (const std::u16string& n : names) out += (out.empty() ? "" : "|") + Utf8(n);
  return out;
}

// One "key=value" line per setting, then a block per model and per group.
int Config(int argc, char** argv) {
  std::u16string path;
  if (!pel::utf8_to_utf16(argv[2], path)) return Usage();
  CINIFile ini;
  gINIFile = &ini;
  BOOL loaded = ini.LoadFile(path);
  std::printf("loaded=%d\n", loaded);
  std::string langs;
  for (int l : ini.m_vecUtilLang) langs += (langs.empty() ? "" : ",") + std::to_string(l);
  std::printf("support_num=%d\nsupport_models=%s\nutil_lang=%s\nmanufacturer=%s\nmutex=%s\n", ini.m_nSupportNum,
              Names(ini.m_vecSupportModels).c_str(), langs.c_str(), Utf8(ini.m_strSupportManufacturer).c_str(),
              Utf8(ini.m_strMutexName).c_str());
  std::printf("license=%s\nfeatures=%s\nmanual_usb=%s\n", LangList(ini.m_vecLicensePath).c_str(),
              LangList(ini.m_vecFeaturesPath).c_str(), LangList(ini.m_vecManualSetupUSBPath).c_str());
  std::printf("version=%d\nwsd_mode=%d\nsearch_timeout=%d\nusb_installation=%d\nlog_enabled=%d\nlog_file=%s\n",
              ini.m_nVersion, ini.m_nWSDMode, ini.m_nSearchTimeOut, ini.m_bUSBInstallation, ini.m_bLogEnabled,
              Utf8(ini.m_strLogFile).c_str());
  std::printf("many_modes=%d\npack_type=%d\naio=%d\nquick_setup=%d\nno_software_list=%d\n", ini.m_nEnableManyModes,
              ini.m_nPackType, ini.m_nAIO, ini.m_bQuickSetupEnabled, ini.m_bNoSoftwareList);
  std::printf("webpack=%d\nwebpack_valid=%d\nwebpack_language=%d\nwebpack_mask=%s\nwebpack_multi=%d\nunspecified=%d\n",
              ini.m_bWebPack, ini.m_bWebPackValid, ini.m_wWebPackLanguage, Hex(ini.m_dwWebPackDriverMask).c_str(),
              ini.m_bWebPackMultiDriver, ini.m_bUnspecifiedModel);
  std::vector<std::u16string> keep;
  const bool filter = argc > 3;
  if (filter && std::string(argv[3]) != "--keep") return Usage();
  for (int i = 4; i < argc; ++i) {
    std::u16string k;
    if (!pel::utf8_to_utf16(argv[i], k)) return Usage();
    keep.push_back(k);
  }
  if (filter) ini.RemoveModelsNotIn(keep);
  for (const auto& [display, m] : ini.m_mapModels) {
    std::printf("model %s\n  key=%s default=%s mask=%s qs_mask=%s drivers=%d scan_connection=%d net_check=%d\n",
                Utf8(display).c_str(), Utf8(m.m_strModelKey).c_str(), Utf8(m.m_strDefaultName).c_str(),
                Hex(m.m_dwDriverMask).c_str(), Hex(m.m_dwQuickSetupDriverMask).c_str(), m.m_nDriverCount,
                m.m_nScanConnection, m.m_bCheckNetFramework);
    for (const auto& [kind, name] : m.m_mapQuickSetupSoftware) std::printf("  qs_software %d=%s\n", kind, Utf8(name).c_str());
    for (const SOFTWARE_ENTRY& e : m.m_vecSoftware)
      std::printf("  software %s paths=%s\n", Utf8(e.strName).c_str(), LangList(e.vecPaths).c_str());
  }
  LoadStringTables();
  CCommonINIFile groups;
  groups.m_strIniPath = path;
  groups.m_strOtherModelText = LookupLocalizedString(u"IDS_TEXT_OTHER_MODEL", kLangEnglish);
  groups.m_strModelNoneText = LookupLocalizedString(u"IDS_TEXT_MODEL_NONE", kLangEnglish);
  groups.Load();
  if (filter) groups.FilterByPluginModels(keep, ini.m_strSupportManufacturer);
  std::printf("groups code=%d\n", groups.GetErrorCode());
  for (const MODEL_GROUP& g : groups.m_vecGroups)
    std::printf("group %s order=%d members=%s\n", Utf8(g.strName).c_str(), g.nOrder, Names(g.vecMembers).c_str());
  gINIFile = nullptr;
  return loaded ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  if (command == "text" && argc == 5) return Text(argv);
  if (command == "xpath" && argc == 4) return XPath(argv);
  if (command == "args") return Args(argc, argv);
  if (command == "config" && argc >= 3) return Config(argc, argv);
  if (command == "resources" && argc <= 3) return Resources(argc == 3 ? argv[2] : nullptr);
  return Usage();
}
