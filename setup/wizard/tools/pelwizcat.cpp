// Shows what the wizard's window-free parts read:
//   pelwizcat text NAME ID LANG   a localized text (tables beside this program)
//   pelwizcat xpath FILE PATH     the node at PATH of a reply or XML file
//   pelwizcat args ARG...         the parsed command line
//   pelwizcat resources [FILE]    the English string resources, as a ".res"
//                                 file, from the tables' English texts
//   pelwizcat config FILE [--keep NAME...]  the configuration the wizard
//                                 reads from FILE, its models and groups;
//                                 --keep names the models the plug-in lists
//   pelwizcat request KIND ARG...  one request text to the plug-in, as UTF-8:
//                                 title TITLE | enum SUBNET TYPE |
//                                 snmp SUBNET TYPE VERSION [NAME=VALUE...] |
//                                 device [FIELD=VALUE...] | is KIND TYPE [MODEL] |
//                                 language ID | driver MASK PORTTYPE [FIELD=VALUE...] |
//                                 software PATH | profile SSID
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <fstream>
#include <iterator>
#include <string>

#include "app/commandline.h"
#include "app/localize.h"
#include "app/moduledir.h"
#include "app/resourcenames.h"
#include "config/commoninifile.h"
#include "config/inifile.h"
#include "config/requestxml.h"
#include "config/xmldocument.h"
#include "platform/utf.h"

namespace {

std::string Utf8(const std::u16string& s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

// Returns 2, the exit code for wrong arguments, so that callers can print the help and leave in
// one statement.
int Usage(FILE* out = stderr) {
  std::fprintf(out,
               "usage: pelwizcat text NAME ID LANG\n"
               "       pelwizcat xpath FILE PATH\n"
               "       pelwizcat args [ARG...]\n"
               "       pelwizcat resources [FILE]\n"
               "       pelwizcat config FILE [--keep NAME...]\n"
               "       pelwizcat request KIND [ARG...]\n");
  return 2;
}

// Decimal only, and the whole text must be used up: "12a" stops at the a and "0x10" at the x, so
// both are refused. Empty text needs its own test, because there the end pointer also rests on the
// terminating zero.
bool ParseNumber(const char* text, unsigned long max, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return *text != '\0' && *end == '\0' && value <= max;
}

// Exit codes: 0 with the text on stdout, 1 when no text is found, 2 for bad arguments. The limits
// given to ParseNumber are those of UINT and LANGID, so the casts further down lose nothing.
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
  // The handle is null when the library could not be loaded; the lookup is made all the same.
  SetStringResourceModule(res);
  std::u16string text;
  BOOL found = LoadLocalizedString(name, static_cast<UINT>(id), &text, static_cast<LANGID>(lang));
  // The library may go only after the lookup, which can read from it; the text found is held in
  // its own string and is printed afterwards.
  if (res) FreeLibrary(res);
  if (!found) {
    std::fprintf(stderr, "pelwizcat: no text for %s (%lu) in %lu\n", argv[2], id, lang);
    return 1;
  }
  std::printf("%s\n", Utf8(text).c_str());
  return 0;
}

// Prints the node at a path. Exit code 3 means the document was read but holds nothing there,
// which keeps that case apart from 1, a file that cannot be read or parsed.
int XPath(char** argv) {
  std::ifstream file(argv[2], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "pelwizcat: cannot read %s\n", argv[2]);
    return 1;
  }
  // The size is taken by seeking to the end, before anything is read, so an oversized file is
  // turned away without being loaded into memory. tellg gives -1 on failure, hence the test for a
  // negative size.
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
  // UTF-16 is recognised by the bytes FF FE or, without a mark, by a "<" followed by a zero byte.
  // A mark is not removed here: it reaches LoadXml as the first character.
  if (utf16) {
    // An odd last byte is dropped, because the loop reads bytes in pairs and would otherwise run
    // past the end.
    if (bytes.size() % 2 != 0) bytes.pop_back();
    // The low byte comes first: 3C 00 gives 0x003C. Going through unsigned char keeps bytes from
    // 0x80 up from turning negative and filling the high half with ones.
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
  // SelectNode reports no match through an empty name.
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
  // The arguments are shifted by one, so the word "args" takes the place the program name has in
  // an ordinary command line. The parser object lives for this statement only; the results are
  // read from v.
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
  // The tables have to be loaded before the lookups below.
  LoadStringTables();
  std::string out = "# The wizard's English string resources, made from pelsetup.xml.\n";
  for (const auto& [id, name] : BuildResourceNameMap()) {
    const std::u16string text = LookupLocalizedString(name, kLangEnglish);
    // An id without an English text is left out entirely, not written with an empty text.
    if (text.empty()) continue;
    out += std::to_string(id) + "\t";
    // Working byte by byte is fine in UTF-8, since the bytes of a longer character are all 0x80 or
    // above and cannot be mistaken for a backslash, line end or tab. The backslash is doubled so
    // that a reader can tell a real one from the start of an escape.
    for (char c : Utf8(text)) {
      if (c == '\\') out += "\\\\";
      else if (c == '\n') out += "\\n";
      else if (c == '\t') out += "\\t";
      else out += c;
    }
    out += "\n";
  }
  // Without a path the result goes to stdout, and a short write gives exit code 1.
  if (!path) return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // The stream buffers its output, so a full disk may show only at the flush; testing the
  // insertion alone could report success for a file that was cut short.
  if (!(file << out) || !file.flush()) {
    std::fprintf(stderr, "pelwizcat: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

// Pads to four digits but does not cut: 5 becomes 0x0005 and 0x12345 stays whole. Eight digits,
// the prefix and the final zero take 11 of the 16 characters.
std::string Hex(DWORD v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned>(v));
  return text;
}

// Joins the entries as ID:TEXT with commas: 1033 with "a" and 1041 with "b" give "1033:a,1041:b".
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
  // Anything after the file name must start with "--keep". With no names behind it the filter
  // still runs, with an empty list.
  const bool filter = argc > 3;
  if (filter && std::string(argv[3]) != "--keep") return Usage();
  CINIFile ini;
  // The global points at a local object, so it is set before the load and cleared again at the end
  // of the function.
  gINIFile = &ini;
  // A failed load does not stop the run: "loaded=0" is printed, the settings follow as they stand,
  // and the exit code becomes 1.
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
  for (int i = 4; i < argc; ++i) {
    std::u16string k;
    if (!pel::utf8_to_utf16(argv[i], k)) return Usage();
    keep.push_back(k);
  }
  // The settings above are already printed, so support_models shows the list as read, while the
  // model blocks below show what remains after the filter.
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
  // The two texts given to the groups come from these tables, so they must be loaded first.
  LoadStringTables();
  CCommonINIFile groups;
  // The path and both texts are filled in before Load runs.
  groups.m_strIniPath = path;
  groups.m_strOtherModelText = LookupLocalizedString(u"IDS_TEXT_OTHER_MODEL", kLangEnglish);
  groups.m_strModelNoneText = LookupLocalizedString(u"IDS_TEXT_MODEL_NONE", kLangEnglish);
  groups.Load();
  // The groups are filtered with the same names as the models, plus the manufacturer read by the
  // first object.
  if (filter) groups.FilterByPluginModels(keep, ini.m_strSupportManufacturer);
  std::printf("groups code=%d\n", groups.GetErrorCode());
  for (const MODEL_GROUP& g : groups.m_vecGroups)
    std::printf("group %s order=%d members=%s\n", Utf8(g.strName).c_str(), g.nOrder, Names(g.vecMembers).c_str());
  gINIFile = nullptr;
  // Only the first load decides the exit code; the error code of the groups is just printed.
  return loaded ? 0 : 1;
}

// Decimal, or hexadecimal after "0x".
bool Number(const char* text, unsigned long& value) {
  char* end = nullptr;
  // Base 0 lets the prefix choose: "0x1F" is 31 and "31" is 31, but a leading zero alone means
  // octal, so "010" is 8.
  value = std::strtoul(text, &end, 0);
  return *text != '\0' && *end == '\0' && value <= 0xFFFFFFFFul;
}

// "name=value" arguments; FALSE when one has no '=' or is no UTF-8.
bool Fields(int argc, char** argv, int from, std::vector<std::pair<std::string, std::u16string>>& fields) {
  for (int i = from; i < argc; ++i) {
    // The split is at the first "=", so later ones belong to the value: "port=a=b" gives the name
    // "port" and the value "a=b".
    const char* eq = std::strchr(argv[i], '=');
    std::u16string value;
    if (!eq || !pel::utf8_to_utf16(eq + 1, value)) return false;
    fields.emplace_back(std::string(argv[i], static_cast<size_t>(eq - argv[i])), value);
  }
  return true;
}

// Copies into a fixed array whose size the compiler deduces. At most N - 1 characters are taken
// and a zero is added, so the field is terminated even when the value is too long; the rest is
// dropped without an error. With N = 4, "abcde" becomes "abc".
template <size_t N>
void Put(char16_t (&field)[N], const std::u16string& value) {
  size_t n = std::min(value.size(), N - 1);
  std::copy(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(n), field);
  field[n] = u'\0';
}

// Picks one builder by kind. Each condition also checks the argument count and parses the numbers
// and fields, so a known kind with bad arguments falls through to the final branch and ends in the
// usage text. A builder that refuses its values gives exit code 1 instead.
int Request(int argc, char** argv) {
  const std::string kind = argv[2];
  std::u16string xml, a;
  unsigned long n1 = 0, n2 = 0;
  std::vector<std::pair<std::string, std::u16string>> fields;
  BOOL built = FALSE;
  // Converted up front for all kinds, because several use it as their first value. For the kinds
  // that parse argv[3] in another way, text that is not UTF-8 is refused here too.
  if (argc > 3 && !pel::utf8_to_utf16(argv[3], a)) return Usage();
  if (kind == "title" && argc == 4) {
    xml = BuildTitleOnlyXml(a);
    // This builder returns its text directly, so success is set by hand; the others report it in
    // their result.
    built = TRUE;
  } else if (kind == "enum" && argc == 5 && Number(argv[4], n1)) {
    built = BuildEnumTargetXml(xml, a, n1);
  } else if (kind == "snmp" && argc >= 6 && Number(argv[4], n1) && Fields(argc, argv, 6, fields)) {
    ENUM_TARGET_SNMP_INFO info;
    info.dwConnection = n1;
    std::u16string version;
    if (!pel::utf8_to_utf16(argv[5], version)) return Usage();
    Put(info.szVersion, version);
    // The name is widened byte by byte, which keeps ASCII names as they are; the value has already
    // been converted from UTF-8.
    for (auto& [name, value] : fields) info.options[std::u16string(name.begin(), name.end())] = value;
    built = BuildEnumTargetCommunityNameXml(xml, a, info);
  } else if (kind == "device" && Fields(argc, argv, 3, fields)) {
    // The braces clear the structure, so fields not named on the command line stay empty or zero.
    WIZARD_TARGET t{};
    // An unknown name ends in the usage text instead of being ignored. A name given twice keeps
    // its last value, and "wsd" is on for exactly "1", so "true" or "01" leave it off.
    for (auto& [name, value] : fields) {
      if (name == "model") Put(t.szModel, value);
      else if (name == "mac") Put(t.szMacAddress, value);
      else if (name == "ip") Put(t.szIPv4Address, value);
      else if (name == "ipv6") Put(t.szIPv6Address, value);
      else if (name == "usb") Put(t.szUsbPortName, value);
      else if (name == "node") Put(t.szNodeName, value);
      else if (name == "unc") Put(t.szUncName, value);
      else if (name == "exist") Put(t.szExistPortName, value);
      else if (name == "port") Put(t.szPortName, value);
      else if (name == "wsd") t.bUseWSD = value == u"1";
      else return Usage();
    }
    built = BuildDeviceXml(xml, t);
  } else if (kind == "is" && (argc == 5 || argc == 6) && Number(argv[3], n1) && Number(argv[4], n2)) {
    IS_REQUEST r{};
    r.dwKind = n1;
    r.dwConnection = n2;
    // The model is optional; without it the field gets an empty string.
    std::u16string model;
    if (argc == 6 && !pel::utf8_to_utf16(argv[5], model)) return Usage();
    Put(r.szModel, model);
    built = BuildIsRequestXml(xml, r);
  } else if (kind == "language" && argc == 4 && ParseNumber(argv[3], 0xFFFF, n1)) {
    // Uses the decimal parser with a 16-bit limit, so "0x411" is refused here although masks and
    // types accept that form.
    built = BuildInstallationLanguageXml(xml, static_cast<LANGID>(n1));
  } else if (kind == "driver" && argc >= 5 && Number(argv[3], n1) && Number(argv[4], n2) &&
             Fields(argc, argv, 5, fields)) {
    INSTALL_DRIVER_SETTINGS s;
    s.dwDriverMask = n1;
    s.dwPortType = n2;
    for (auto& [name, value] : fields) {
      if (name == "name") s.strPrinterName = value;
      else if (name == "community") s.strCommunityName = value;
      else if (name == "port") s.strPortName = value;
      else if (name == "share") s.strShareName = value;
      else return Usage();
    }
    built = BuildInstallPrinterDriverXml(xml, s);
  } else if (kind == "software" && argc == 4) {
    built = BuildInstallSoftwareXml(xml, a);
  } else if (kind == "profile" && argc == 4) {
    built = BuildSetWirelessNetworkProfileXml(xml, a);
  } else {
    return Usage();
  }
  if (!built) {
    std::fprintf(stderr, "pelwizcat: no %s request for these values\n", kind.c_str());
    return 1;
  }
  std::printf("%s\n", Utf8(xml).c_str());
  return 0;
}

}  // namespace

// The argument counts include the program and the command, and they guard the functions, which
// index argv without checking again: Text reads up to argv[4], hence 5. A known command with the
// wrong count reaches the last line and gets the usage text with exit code 2; only "--help" prints
// it to stdout and succeeds.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    Usage(stdout);
    return 0;
  }
  if (argc < 2) return Usage();
  std::string command = argv[1];
  if (command == "text" && argc == 5) return Text(argv);
  if (command == "xpath" && argc == 4) return XPath(argv);
  if (command == "args") return Args(argc, argv);
  if (command == "request" && argc >= 3) return Request(argc, argv);
  if (command == "config" && argc >= 3) return Config(argc, argv);
  if (command == "resources" && argc <= 3) return Resources(argc == 3 ? argv[2] : nullptr);
  return Usage();
}
