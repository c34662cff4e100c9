/*
 * Reads the settings file beside the program into a CINIFile and answers questions from it.
 * LoadFile takes the general section first, then the web pack's driver, then one record per model,
 * since each stage uses values of the one before. A model record combines driver bits, paths and
 * software; where its software list yields nothing, the pack type decides instead. Driver names
 * become bits through one table, so masks from the web pack and from the models can be compared.
 * The free functions reach the loaded object through gINIFile and cope with it being null.
 */
#include "config/inifile.h"

#include <algorithm>

#include "app/localize.h"
#include "app/moduledir.h"
#include "app/osversion.h"
#include "platform/winnls.h"
#include "platform/winsysinfo.h"

CINIFile* gINIFile = nullptr;

namespace {

constexpr char16_t kGeneral[] = u"General Setting";
// The most driver entries "[WebPackInfo]" is read for.
constexpr int kMaxWebPackDrivers = 1024;

struct PdlRow {
  const char16_t* name;
  DWORD bit;
};
constexpr PdlRow kPdlTable[] = {
    {u"PCL", 0x0001},   {u"PS_COLOR", 0x0002}, {u"FAX", 0x0004},   {u"PCL_V4", 0x0010},
    {u"ART_EX", 0x0040}, {u"HB", 0x0100},       {u"PS_J2", 0x0200}, {u"PS_H2", 0x0400},
    {u"VPDL", 0x0800},   {u"PS_H3", 0x1000},    {u"TIFF", 0x2000},  {u"PS_J5", 0x4000},
};

// The index is the software kind, 1 to 9, and slot 0 stands for no match. The spellings are
// matched against the file's SoftwareList and also form its path keys, so correcting or reordering
// them would break the reading of existing settings.
constexpr const char16_t* kSoftwareNames[] = {nullptr,      u"IntergratedUtility", u"Tmere",     u"TIFFViewer",
                                              u"AddrBook",  u"FaxPhonebook",       u"Linkway",   u"ScanUtility",
                                              u"StampTool", u"Stockwatch"};

// Numbered keys from 0 up to the first empty value, at most `limit` (unsigned, so -1 has none).
std::vector<std::u16string> ReadNumbered(const CIniSectionReader& r, std::u16string_view prefix,
                                         unsigned long limit) {
  std::vector<std::u16string> out;
  // With the keys 0, 1 and 3 present and a limit of 4, two values are returned, because the gap at
  // 2 ends the list. A count of -1 turns into 4294967295, which leaves the first gap as the
  // practical end.
  for (unsigned long i = 0; i < limit; ++i) {
    std::u16string v = r.ReadString(std::u16string(prefix) + DecimalText(i), u"");
    if (v.empty()) break;
    out.push_back(std::move(v));
  }
  return out;
}

BYTE ProductType() {
  OSVERSIONINFOEXW info{};
  // The size has to be set before the call; it tells Windows that the extended structure, with
  // wProductType, is wanted. If the call fails the system is treated as a workstation.
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) return VER_NT_WORKSTATION;
  return info.wProductType;
}

SOFTWARE_ENTRY Entry(const CIniSectionReader& r, int kind) {
  // The kind must be 1 to 9, since slot 0 holds a null pointer. ScanUtility, for example, reads
  // its paths from the key ScanUtilityPath.
  std::u16string name = kSoftwareNames[kind];
  return SOFTWARE_ENTRY{name, ReadLangList(r, name + u"Path"), 0};
}

}  // namespace

DWORD GetPDLTypeFromName(std::u16string_view name) {
  if (EqualsNoCase(name, u"UFAX")) return 0x8000;
  for (const PdlRow& row : kPdlTable) {
    if (!EqualsNoCase(name, row.name)) continue;
    // Before Windows 8 the V4 driver gives 0, the same answer as an unknown name, so callers that
    // skip 0 leave it out.
    if (row.bit == 0x0010 && !IsWindows8OrLater()) return 0;
    return row.bit;
  }
  return 0;
}

std::u16string GetPDLNameFromType(DWORD type) {
  // This value has no row in the table and is named FAX, whereas the name FAX is looked up as
  // 0x0004. Names and types therefore do not convert back and forth for it.
  if (type == 0x8000) return u"FAX";
  // The match is on the whole value, so a mask of several bits such as 0x0401 gives an empty name.
  for (const PdlRow& row : kPdlTable)
    if (row.bit == type) return row.name;
  return {};
}

std::u16string GetSoftwareKeyName(int kind) { return kind == kSoftwareStockwatch ? u"Stockwatch" : u""; }

std::u16string GetIniPath() { return gINIFile ? gINIFile->m_strIniPath : std::u16string(); }

DWORD GetWebPackPSType() {
  std::vector<std::u16string> tokens = SplitList(gINIFile ? gINIFile->m_strWebPackPDL : u"");
  static const PdlRow kPs[] = {
      {u"PS_COLOR", 0x0002}, {u"PS_J2", 0x0200}, {u"PS_H2", 0x0400}, {u"PS_H3", 0x1000}, {u"PS_J5", 0x4000}};
  // Just the first driver of the web pack counts. A list that starts with PCL gives the default
  // 0x0400 even if PS_H3 follows.
  if (!tokens.empty())
    for (const PdlRow& row : kPs)
      if (EqualsNoCase(tokens.front(), row.name)) return row.bit;
  return 0x0400;
}

std::u16string CINIFile::BaseFolder() const { return GetFolderOfPath(m_strIniPath); }

BOOL CINIFile::BuildIniPath() {
  std::u16string program = GetModulePath();
  if (program.empty()) return FALSE;
  // Without a separator find_last_of gives npos, and adding one wraps to 0, so the whole text is
  // taken as the name. From "setup.exe" the settings name becomes "setup.ini".
  std::u16string name = program.substr(program.find_last_of(u"/\\") + 1);
  // The program may carry its Windows name or none; the settings are "<name>.ini".
  if (name.size() > 4 && name.compare(name.size() - 4, 4, u".exe") == 0) name.resize(name.size() - 4);
  std::u16string path;
  if (!AppendPath(GetFolderOfPath(program), name + u".ini", path)) return FALSE;
  // The path is stored before the file is tested, so after a failure it still shows where the file
  // was expected.
  m_strIniPath = path;
  return PathExists(m_strIniPath) ? TRUE : FALSE;
}

BOOL CINIFile::Load() {
  if (!BuildIniPath()) return FALSE;
  return LoadFile(m_strIniPath);
}

BOOL CINIFile::LoadFile(const std::u16string& path) {
  m_strIniPath = path;
  if (!PathExists(m_strIniPath)) return FALSE;
  CIniSectionReader r(m_strIniPath, kGeneral);
  m_nSupportNum = r.ReadInt(u"SUPPORT_NUM", 0);
  m_vecSupportModels = ReadNumbered(r, u"SUPPORT_", static_cast<unsigned long>(static_cast<unsigned>(m_nSupportNum)));
  int langNum = r.ReadInt(u"SUPPORT_UTIL_LANG_NUM", 0);
  for (const std::u16string& v : ReadNumbered(r, u"UTIL_LANG_", static_cast<unsigned>(langNum))) {
    // Entries that are not numbers, or are zero or negative, are dropped without failing the load.
    std::optional<int> id = ParseDecimal(v);
    if (id && *id > 0) m_vecUtilLang.push_back(*id);
  }
  m_nTimeCountDown = r.ReadInt(u"TimeCountDown", -1000);
  m_strSupportManufacturer = r.ReadString(u"SUPPORT_MANUFACTURER", u"");
  m_strIntergratedUtilityStartupPath = r.ReadString(u"INTERGRATED_UTILITY_STARTUP_PATH", u"");
  m_strIntergratedUtilityInstaller = r.ReadString(u"INTERGRATED_UTILITY_INSTALLER", u"");
  m_strIntergratedUtilityName = r.ReadString(u"INTERGRATED_UTILITY_NAME", u"");
  m_strIntergratedUtilityIniFileName = r.ReadString(u"INTERGRATED_UTILITY_INI_FILE_NAME", u"");
  m_strMutexName = r.ReadString(u"MUTEX_NAME", u"");
  m_nAddInstallationNum = r.ReadInt(u"ADDITIONAL_INSTALLATION_NUM", -1000);
  m_nEnableManyModes = r.ReadInt(u"EnableManyModes", 0);
  m_vecIntergratedUtilitySource = ReadLangList(r, u"INTERGRATED_UTILITY_SOURCE");
  // This list has no count key, so the limit is the largest value and the first missing number
  // ends it.
  m_vecAdditionalSoftware = ReadNumbered(r, u"ADDITIONAL_SOFTWARE_", ~0ul);
  m_vecLicensePath = ReadLangList(r, u"LicensePath");
  m_vecFeaturesPath = ReadLangList(r, u"FeaturesPath");
  m_vecManualSetupUSBPath = ReadLangList(r, u"ManualSetupUSBPath");
  m_nVersion = r.ReadInt(u"VERSION", -1000);
  m_bWebPack = r.ReadInt(u"WebPack", -1000) > 0;
  m_nPackType = r.ReadInt(u"PACK_TYPE", -1);
  m_nAIO = r.ReadInt(u"AIO", -1);
  // Installation over USB stays on when the key is missing or holds anything but OFF.
  m_bUSBInstallation = !EqualsNoCase(TrimBlanks(r.ReadString(u"USBInstallation", u"")), u"OFF");
  m_nSearchTimeOut = r.ReadInt(u"SearchTimeOut", 120);
  if (m_nVersion == 2) m_nWSDMode = ReadWSDSetting();
  m_bDisableUPnP = r.ReadInt(u"DisableUPnP", -1000) > 0;
  // This must precede the models: it sets m_strWebPackPDL, which LoadModelSection uses in place of
  // the model's own PDL. A failure is kept in m_bWebPackValid and does not stop the load.
  if (m_bWebPack) m_bWebPackValid = ReadWebPackInfo();
  if (m_nSupportNum == 0 && m_bWebPack) {
    m_vecSupportModels.push_back(u"Unspecified Model");
    m_bUnspecifiedModel = TRUE;
  }
  // The loop walks a copy, so a change to m_vecSupportModels during a load could not invalidate
  // it.
  for (const std::u16string& name : std::vector<std::u16string>(m_vecSupportModels))
    if (!LoadModelSection(name)) return FALSE;
  return ReadLogging();
}

// Returns 0 when the key for this kind of system holds something other than OFF. With OFF or no
// key, a workstation from version number 18 gives 2 and a server from 19 gives 1. Other systems,
// such as a server at 18, give 1 without a key being read.
int CINIFile::ReadWSDSetting() {
  if (!PathExists(m_strIniPath)) return 1;
  CIniSectionReader r(m_strIniPath, u"Using WSD");
  UINT os = GetOSVersion();
  BYTE type = ProductType();
  if (os >= 18 && type == VER_NT_WORKSTATION) return EqualsNoCase(r.ReadString(u"ClientOS", u"OFF"), u"OFF") ? 2 : 0;
  if (os >= 19 && type != VER_NT_WORKSTATION) return EqualsNoCase(r.ReadString(u"ServerOS", u"OFF"), u"OFF") ? 1 : 0;
  return 1;
}

BOOL CINIFile::ReadLogging() {
  if (!PathExists(m_strIniPath)) return FALSE;
  CIniSectionReader r(m_strIniPath, u"Logging");
  m_bLogEnabled = OnOnly(r, u"LogEnabled", u"OFF");
  m_strLogFile = r.ReadString(u"LogFile", u"log\\pelsetupx.log");
  return TRUE;
}

BOOL CINIFile::ReadSupportLPT() {
  // The value comes from a section of its own, not from the model's, so models loaded from the
  // same file share it.
  if (!PathExists(m_strIniPath)) return FALSE;
  return OnOnly(CIniSectionReader(m_strIniPath, u"LPT"), u"SUPPORT_LPT", u"OFF");
}

BOOL CINIFile::ReadWebPackInfo() {
  if (!PathExists(m_strIniPath)) return FALSE;
  CIniSectionReader info(m_strIniPath, u"WebPackInfo");
  // Empty entries do not end the list, so the count alone bounds the reading:
  // past the cap it would read on for every key the file does not hold.
  const int n = std::min(info.ReadInt(u"DRIVER_NUM", -1000), kMaxWebPackDrivers);
  std::u16string chosen;
  // The search stops at the first driver whose PATH exists below the settings folder. A missing
  // DRIVER_NUM reads as -1000, so the loop does not run and the method fails.
  for (int i = 0; i < n && chosen.empty(); ++i) {
    std::u16string d = info.ReadString(u"DRIVER_" + DecimalText(i), u"");
    if (d.empty()) continue;
    std::u16string rel = CIniSectionReader(m_strIniPath, d).ReadString(u"PATH", u"NULL");
    if (PathExists(ResolveBelow(BaseFolder(), rel))) chosen = d;
  }
  if (chosen.empty()) return FALSE;
  CIniSectionReader d(m_strIniPath, chosen);
  m_nWebPackOSType = d.ReadInt(u"OSType", -1000);
  // The chosen driver's languages replace those of the general section. They are cleared only now,
  // so a web pack without a usable driver leaves the general list in place.
  m_vecUtilLang.clear();
  for (const std::u16string& t : SplitList(d.ReadString(u"Language", u"NULL"))) {
    std::optional<int> id = ParseDecimal(t);
    if (id && *id > 0) m_vecUtilLang.push_back(*id);
  }
  if (m_vecUtilLang.empty()) return FALSE;
  m_wWebPackLanguage = static_cast<LANGID>(m_vecUtilLang.front());
  LANGID user = NormalizeLanguageId(GetUserDefaultLangID());
  // The first language is the default, and the user's wins if the driver lists it. With 1033 and
  // 1031 listed, a user language of 1031 is taken, while 1036 falls back to 1033.
  if (std::find(m_vecUtilLang.begin(), m_vecUtilLang.end(), user) != m_vecUtilLang.end()) m_wWebPackLanguage = user;
  m_strWebPackPDL = d.ReadString(u"PDL", u"");
  std::vector<std::u16string> tokens = SplitList(m_strWebPackPDL);
  int count = 0;
  // Without listed models, only a leading UFAX is recorded, and it has to be written in capitals.
  if (m_nSupportNum == 0) {
    if (!tokens.empty() && tokens.front() == u"UFAX") {
      m_dwWebPackDriverMask |= 0x8000;
      count = 1;
    }
  } else {
    for (const std::u16string& t : tokens) {
      DWORD type = GetPDLTypeFromName(t);
      // The V4 driver counts here even where the name table leaves it out.
      if (t == u"PCL_V4") type = 0x0010;
      if (type == 0) continue;
      m_dwWebPackDriverMask |= type;
      // Recognised names are counted as they come: PCL and PS_H2 add 0x0401 to the mask and make
      // the count 2, which marks a pack with several drivers.
      ++count;
    }
  }
  m_bWebPackMultiDriver = count > 1;
  return TRUE;
}

BOOL CINIFile::LoadModelSection(const std::u16string& name) {
  if (m_mapModels.count(name)) return TRUE;
  if (!PathExists(m_strIniPath)) return FALSE;
  // A listed model without a section is passed over as a success and gets no record; a failure
  // here would end the whole load.
  if (ReadKeyNames(m_strIniPath, name).empty()) return TRUE;
  CIniSectionReader r(m_strIniPath, name);
  CModelSetting rec;
  rec.m_strModelKey = name;
  std::u16string display = name;
  if (m_nSupportNum != 0) display = m_strSupportManufacturer + u" " + name;
  rec.m_strFullModelName = r.ReadString(u"FullModelName", u"");
  if (!rec.m_strFullModelName.empty()) display = rec.m_strFullModelName;
  // This member belongs to the whole object, so after loading it reflects the last model read. The
  // record keeps its own name, with manufacturer and model as the fallback.
  m_strDefaultName = r.ReadString(u"DefaultName", u"");
  rec.m_strDefaultName = !m_strDefaultName.empty() ? m_strDefaultName : m_strSupportManufacturer + u" " + name;
  rec.m_nWaitingPrinterRestartTime = r.ReadInt(u"WAITING_PRINTER_RESTART_TIME", -1000);
  rec.m_bSupportWireless = OffUnless(r, u"SupportWireless", u"ON");
  rec.m_bDeviceAutoReportAfterIPSetting = OnOnly(r, u"DeviceAutoReportAfterIPSetting", u"OFF");

  // A missing QS_Scan reads as -1 and lets quick setup follow the scan support found below. The
  // value 1 puts the scan driver into quick setup in any case, and 0 keeps it out even if scanning
  // is supported.
  int qsScan = r.ReadInt(u"QS_Scan", -1);
  if (qsScan == 1) rec.m_dwQuickSetupDriverMask |= kDriverScan;
  std::u16string scan = r.ReadString(u"SupportScan", u"");
  bool scanSupported = false;
  // Without SupportScan the pack decides. Otherwise ON, NET and USB give the connection 0, 1 and
  // 2, and another value means that scanning is not supported.
  if (scan.empty()) {
    scanSupported = m_nAIO == 1 || m_nPackType == 2;
    rec.m_nScanConnection = 0;
  } else if (EqualsNoCase(scan, u"ON") || EqualsNoCase(scan, u"USB") || EqualsNoCase(scan, u"NET")) {
    scanSupported = true;
    rec.m_nScanConnection = EqualsNoCase(scan, u"ON") ? 0 : EqualsNoCase(scan, u"USB") ? 2 : 1;
  }
  if (scanSupported) {
    rec.m_dwDriverMask |= kDriverScan;
    if (qsScan == -1) rec.m_dwQuickSetupDriverMask |= kDriverScan;
  }
  rec.m_bSupportUSB = OffUnless(r, u"SupportUSB", u"ON");
  rec.m_bSupportEthernet = OffUnless(r, u"SupportEthernet", u"ON");
  rec.m_bSupportLPT = ReadSupportLPT();
  rec.m_vecDriverCreateToolPath = ReadLangList(r, u"DriverCreateToolPath");
  rec.m_vecDriverCreateToolPathVPDL = ReadLangList(r, u"DriverCreateToolPathVPDL");
  rec.m_vecScanUtilityQSPath = ReadLangList(r, u"ScanUtilityQSPath");

  rec.m_strStockwatchQSParameter = r.ReadString(u"StockwatchQSParameter", u"");
  // Only paths that exist below the settings folder are kept, and they are stored as written, not
  // resolved. Language 0 marks the key without a language suffix.
  auto keepExisting = [&](int lang, const std::u16string& key) {
    std::u16string v = r.ReadString(key, u"");
    if (!v.empty() && PathExists(ResolveBelow(BaseFolder(), v))) rec.m_vecStockwatchQSPath.push_back({lang, v});
  };
  keepExisting(0, u"StockwatchQSPath");
  for (int id : gLangVariantIDs) keepExisting(id, u"StockwatchQSPath." + DecimalText(id));
  rec.m_strScanUtilityQSParameter = r.ReadString(u"ScanUtilityQSParameter", u"");
  rec.m_vecModelSpecificManualPath = ReadLangList(r, u"ModelSpecificManualPath");
  rec.m_strScanUtilityDesPath = r.ReadString(u"ScanUtilityDesPath", u"");

  for (const std::u16string& t : SplitList(r.ReadString(u"SUPPORT_FEATURE", u""))) {
    if (EqualsNoCase(t, u"IP")) rec.m_bFeatureIP = TRUE;
    if (EqualsNoCase(t, u"Wireless")) rec.m_bFeatureWireless = TRUE;
    if (EqualsNoCase(t, u"FAX")) rec.m_bFeatureFax = TRUE;
    if (EqualsNoCase(t, u"Panel")) rec.m_bFeaturePanel = TRUE;
    if (EqualsNoCase(t, u"Num")) rec.m_bFeatureNum = TRUE;
  }
  for (const std::u16string& t : SplitList(r.ReadString(u"SUPPORT_CONNECTIONTYPE", u""))) {
    if (EqualsNoCase(t, u"USB")) rec.m_bConnectionUSB = TRUE;
    if (EqualsNoCase(t, u"NET")) rec.m_bConnectionNET = TRUE;
  }

  std::u16string pdl = m_bWebPack ? m_strWebPackPDL : r.ReadString(u"PDL", u"");
  std::vector<int> positions;
  for (const std::u16string& t : SplitList(r.ReadString(u"QS_PDL", u""))) positions.push_back(DecimalOrZero(t));
  // Without QS_PDL the first recognised driver goes into quick setup.
  if (positions.empty()) positions.push_back(1);
  int count = 0;
  for (const std::u16string& t : SplitList(pdl)) {
    DWORD type = GetPDLTypeFromName(t);
    if (type == 0) continue;
    ++count;
    rec.m_dwDriverMask |= type;
    // Positions start at 1 and count recognised names only. With the drivers PCL, XYZ and PS_H2
    // and a QS_PDL of 2, XYZ is skipped before the count, so PS_H2 is chosen.
    if (std::find(positions.begin(), positions.end(), count) != positions.end()) rec.m_dwQuickSetupDriverMask |= type;
  }
  // The scan driver counts as one more driver, but only after the loop, so it does not shift the
  // positions used by QS_PDL.
  if (rec.m_dwDriverMask & kDriverScan) ++count;
  rec.m_nDriverCount = count;
  if (r.ReadInt(u"QS_Scan", 0) == 1) rec.m_dwQuickSetupDriverMask |= kDriverScan;

  if (!ReadSoftwareList(name, rec)) ApplyPackTypeRules(r, rec);
  rec.m_bShowWirelessIcon = OffUnless(r, u"SHOW_WIRELESS_ICON", u"ON");
  if (m_nVersion == 2) rec.m_bSupportUNC = OnOnly(r, u"SUPPORT_UNC", u"OFF");
  rec.m_bCheckNetFramework = ReadNetFrameworkCheck(name);
  // The key is the display name: FullModelName if given, else manufacturer and model, or the bare
  // section name when SUPPORT_NUM is 0. RemoveModelsNotIn and IsPDLSupported compare with this
  // key, while m_strModelKey keeps the section name. The record is moved, so nothing may use it
  // afterwards.
  m_mapModels[display] = std::move(rec);
  return TRUE;
}

BOOL CINIFile::ReadSoftwareList(const std::u16string& name, CModelSetting& rec) {
  if (!PathExists(m_strIniPath)) return FALSE;
  CIniSectionReader r(m_strIniPath, name);
  std::vector<std::u16string> list = SplitList(r.ReadString(u"SoftwareList", u""));
  std::vector<int> selected;
  for (const std::u16string& t : SplitList(r.ReadString(u"QS_Software", u""))) selected.push_back(DecimalOrZero(t));
  // One model with QS_Enable 0 turns quick setup off for the whole object, and this method does
  // not turn it on again for a later model.
  if (r.ReadInt(u"QS_Enable", -1000) == 0) m_bQuickSetupEnabled = FALSE;
  int position = 0;
  for (const std::u16string& token : list) {
    // Unknown names take up a position too, unlike in the PDL list. If the second of three names
    // is unknown, a QS_Software of 3 still means the third.
    ++position;
    m_bNoSoftwareList = FALSE;
    int kind = 0;
    for (int k = 1; k <= 9 && kind == 0; ++k)
      if (EqualsNoCase(token, kSoftwareNames[k])) kind = k;
    if (kind == 0) continue;
    bool chosen = std::find(selected.begin(), selected.end(), position) != selected.end();
    // Without QS_Software the kinds 1, 7 and 9 are preselected: IntergratedUtility, ScanUtility
    // and Stockwatch.
    if (chosen || (selected.empty() && (kind == 1 || kind == 7 || kind == 9)))
      rec.m_mapQuickSetupSoftware[kind] = kSoftwareNames[kind];
    SOFTWARE_ENTRY entry = Entry(r, kind);
    if (kind == kSoftwareScanUtility) rec.m_strScanUtilityDesPath = r.ReadString(u"ScanUtilityDesPath", u"");
    if (kind == kSoftwareStockwatch) {
      LangValueList kept;
      for (const LANG_VALUE& v : entry.vecPaths)
        if (!v.strValue.empty() && PathExists(ResolveBelow(BaseFolder(), v.strValue))) kept.push_back(v);
      // Stockwatch enters the software list only if at least one of its paths exists; the other
      // kinds are listed without that test.
      if (kept.empty()) continue;
      entry.vecPaths = std::move(kept);
    }
    rec.m_vecSoftware.push_back(std::move(entry));
  }
  // FALSE makes the caller fall back to ApplyPackTypeRules, also when names were listed but none
  // gave an entry.
  return rec.m_vecSoftware.empty() ? FALSE : TRUE;
}

void CINIFile::ApplyPackTypeRules(const CIniSectionReader& r, CModelSetting& rec) {
  if (m_nAIO == 1 || m_nPackType == 2) {
    rec.m_mapQuickSetupSoftware[kSoftwareIntergratedUtility] = kSoftwareNames[kSoftwareIntergratedUtility];
    rec.m_vecSoftware.push_back(Entry(r, kSoftwareIntergratedUtility));
    rec.m_vecSoftware.push_back(Entry(r, kSoftwareAddrBook));
  }
  m_nAIO = m_nPackType == 3 ? 1 : 0;
  if (m_nAIO == 1) {
    rec.m_mapQuickSetupSoftware[kSoftwareIntergratedUtility] = kSoftwareNames[kSoftwareIntergratedUtility];
    rec.m_vecSoftware.push_back(Entry(r, kSoftwareIntergratedUtility));
  }
  // Types 0 and 1 install the same programs, except that only type 0 adds FaxPhonebook. A missing
  // PACK_TYPE is -1 and matches neither.
  if (m_nPackType == 0 || m_nPackType == 1) {
    rec.m_mapQuickSetupSoftware[kSoftwareScanUtility] = kSoftwareNames[kSoftwareScanUtility];
    rec.m_vecSoftware.push_back(Entry(r, kSoftwareTmere));
    rec.m_vecSoftware.push_back(Entry(r, kSoftwareTIFFViewer));
    if (m_nPackType == 0) rec.m_vecSoftware.push_back(Entry(r, kSoftwareFaxPhonebook));
    rec.m_vecSoftware.push_back(Entry(r, kSoftwareLinkway));
    rec.m_vecSoftware.push_back(Entry(r, kSoftwareScanUtility));
    rec.m_strScanUtilityDesPath = r.ReadString(u"ScanUtilityDesPath", u"");
  }
}

BOOL CINIFile::ReadNetFrameworkCheck(const std::u16string& name) {
  if (!PathExists(m_strIniPath)) return TRUE;
  CIniSectionReader r(m_strIniPath, name);
  UINT os = GetOSVersion();
  BYTE type = ProductType();
  // Workstations from version number 20 and the group of 18 and servers have separate keys. A
  // workstation at 19 matches neither test and gets TRUE without a key being read.
  if (type == VER_NT_WORKSTATION && os >= 20) return OffUnless(r, u"CHECK_NET_FRAMEWORK_7", u"ON");
  if (os == 18 || type != VER_NT_WORKSTATION) return OffUnless(r, u"CHECK_NET_FRAMEWORK_VISTA_SERVER", u"ON");
  return TRUE;
}

void CINIFile::RemoveModelsNotIn(const std::vector<std::u16string>& models) {
  if (m_nSupportNum <= 0) return;
  std::vector<std::u16string> gone;
  // The keys are collected first and erased afterwards, because erasing the current entry inside
  // this loop would invalidate its iterator. Case is ignored, and an empty list of models removes
  // all records.
  for (const auto& entry : m_mapModels) {
    const std::u16string& key = entry.first;
    bool known = std::any_of(models.begin(), models.end(), [&](const std::u16string& m) { return EqualsNoCase(m, key); });
    if (!known) gone.push_back(key);
  }
  for (const std::u16string& key : gone) m_mapModels.erase(key);
}

BOOL CINIFile::IsPDLSupported(const std::u16string& model, const std::vector<std::u16string>& pdlNames) const {
  // For a web pack the model is ignored, as one mask covers the whole pack. An unknown name has
  // type 0, shares no bit with a mask and so cannot match.
  if (m_bWebPack) {
    for (const std::u16string& p : pdlNames)
      if (GetPDLTypeFromName(p) & m_dwWebPackDriverMask) return TRUE;
    return FALSE;
  }
  for (const auto& [key, rec] : m_mapModels) {
    if (!EqualsNoCase(key, model)) continue;
    for (const std::u16string& p : pdlNames)
      if (GetPDLTypeFromName(p) & rec.m_dwDriverMask) return TRUE;
  }
  return FALSE;
}

int PrinterRestartSeconds(int configured) {
  // A missing restart time is stored as -1000 and so means no wait; large values are cut to the
  // maximum.
  if (configured < 0) return 0;
  return configured > kMaxPrinterRestartSeconds ? kMaxPrinterRestartSeconds : configured;
}

int SearchTimeOutSeconds() {
  // Zero and negative values count as not set, as does a settings object that was never created.
  if (!gINIFile || gINIFile->m_nSearchTimeOut <= 0) return kDefaultSearchSeconds;
  return gINIFile->m_nSearchTimeOut;
}
