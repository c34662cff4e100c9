/*
 * Finds a printer, settles the names and flags of its queues, and has the core library install the
 * driver and create them. State travels in the caller's CPrinter: a search fills the physical
 * list, matching records are marked valid, CreateLogicalListEx makes the logical list, and
 * SetPrinterConfig names and selects its entries. MainLocalPrinterInstall then hands both lists to
 * core_, so it has to come last: it reads the bSelected, bDefault and names written before. Calls
 * to the system go through the function objects of machine_, each tested for being empty before
 * use.
 */
#include "install/install.h"

#include <algorithm>
#include <cstring>

#include "config/method_trace.h"
#include "install/library_path.h"
#include "platform/printadmin.h"
#include "platform/wintime.h"
#include "printers/installed_printers.h"
#include "printers/printer.h"
#include "printers/printer_naming.h"
#include "printers/spooler_ports.h"
#include "printers/wsd_printers.h"
#include "device/wsd_support.h"

namespace probe {

namespace {

// Compared with the whole driverTypes mask, not bit by bit: 0x4 is found, while 0x6 (0x2 and 0x4
// together) is not and so counts as several types.
constexpr uint32_t kSinglePdlTypes[] = {0x1,   0x2,   0x4,   0x10,   0x40,   0x100,  0x200,
                                        0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000};

// Changes A to Z only and ignores the locale; a letter such as "É" stays as it is, so names
// differing in its case count as different.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

std::u16string lowered(std::u16string s) {
  for (char16_t& c : s) c = lower(c);
  return s;
}

bool sameNoCase(const std::u16string& a, const std::u16string& b) { return lowered(a) == lowered(b); }

// A MAC text without its separators, so "02:00:5E:10:20:61" and
// "02005e102061" name one device.
std::u16string bareMac(const std::u16string& mac) {
  // Only colons and hyphens are dropped; any other character stays and takes part in the
  // comparison.
  std::u16string out;
  for (char16_t c : mac)
    if (c != u':' && c != u'-') out += lower(c);
  return out;
}

// An IPv6 zone suffix cut off: the text before a "%" past the first place.
std::u16string withoutZone(const std::u16string& address) {
  // "fe80::1%eth0" gives "fe80::1"; a text that starts with "%" is returned whole, so a non-empty
  // address never becomes empty.
  const size_t cut = address.find(u'%');
  return cut != std::u16string::npos && cut > 0 ? address.substr(0, cut) : address;
}

// Cuts the text to the field and always terminates it: "abcde" put into a field of 4 leaves "abc".
// N comes from the array type, so a plain pointer does not compile here.
template <size_t N>
void put(char16_t (&field)[N], const std::u16string& text) {
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n * sizeof(char16_t));
  field[n] = 0;
}

// Only the first model's value counts, with 60000 when there is no model. A negative value becomes
// 0 before the cast, as it would otherwise turn into a huge unsigned number and nearly endless
// loops. With 0 the callers' search loops do not run at all, and they work on the physical list as
// it stands.
uint32_t wsdTimeout(const CPrinter& printer) {
  const auto& models = printer.Info().Models();
  return models.empty() ? 60000u : static_cast<uint32_t>(std::max(models.begin()->second.wsdSearchTimeout, 0));
}

}  // namespace

CInstall::Machine CInstall::RealMachine(bool wsdPrograms) {
  Machine m;
  m.setDefaultPrinter = [](const std::u16string& name) { return SetDefaultPrinterW(name.c_str()); };
  m.checkExistPrinter = [](CPrinter& printer, const std::u16string& model, uint32_t mode) {
    return CInstalledPrinters(printer).CheckExistPrinter(model, mode);
  };
  // The flag is captured by value in both lambdas, because the returned Machine outlives this
  // call's parameter. The inner lambda is a factory: CWsdPrinters receives the means to make a
  // CWSDSupport, not a finished one.
  m.installWsdPrinter = [wsdPrograms](CPrinter& printer) {
    return CWsdPrinters(printer, [wsdPrograms] { return std::make_unique<CWSDSupport>(wsdPrograms); })
        .InstallWSDPrinter();
  };
  m.isNetworkPortInUse = [](const PhysicalPrinterInfo& record, int32_t os) { return IsNetworkPortInUse(record, os); };
  return m;
}

// core_ and remote_ are built from hostProgram_ and coreName_, so the class must declare those two
// first: members are initialised in the order of declaration, whatever the order written here.
CInstall::CInstall(std::u16string hostProgram, std::u16string pluginModule)
    : hostProgram_(std::move(hostProgram)),
      coreName_(PluginString(pluginModule, 665, u"pelsetupcore.dll")),
      core_(std::make_unique<CDriverInstall>(hostProgram_, coreName_)),
      remote_(std::make_unique<CDriverRemoteInstall>(hostProgram_)),
      machine_(RealMachine(false)) {
  core_->Init();
}

// The pointer is kept as well as passed on, since ResetInstall has to give it to the next binding.
// It is not owned and must stay valid while it is set.
void CInstall::SetTraceLog(const CTraceLog* log) {
  log_ = log;
  core_->SetTraceLog(log);
}

void CInstall::SetLogFolder(const std::u16string& folder) {
  m_strLogFolder = folder;
  core_->SetLogFolder(folder);
}

void CInstall::ResetInstall() {
  // The binding owns the library: destroying it unloads it, so the new one
  // loads it afresh with empty lists.
  core_.reset();
  // hostProgram_ and coreName_ are kept as members for this rebuild. The log and folder set
  // earlier are then handed over again, since a new binding knows neither; the list of installed
  // printers is left as it is.
  core_ = std::make_unique<CDriverInstall>(hostProgram_, coreName_);
  core_->Init();
  core_->SetTraceLog(log_);
  core_->SetLogFolder(m_strLogFolder);
}

// Judges a core library result by its top four bits: 0x80000005 fails, 0x10000000 succeeds and
// asks for a restart, 0 succeeds without one. *restart is only ever raised to 1, never cleared, so
// one variable can collect the requests of several steps; the caller sets it to 0 first. It may be
// null.
bool CInstall::acceptResult(LONG result, int32_t* restart) const {
  const uint32_t r = static_cast<uint32_t>(result);
  if ((r & 0xF0000000u) == 0x10000000u) {
    if (restart) *restart = 1;
  } else if ((r & 0xF0000000u) == 0x80000000u) {
    return false;
  }
  // The value 10 also asks for a restart, though the core library never
  // gives it.
  if (r == 10 && restart) *restart = 1;
  return true;
}

BOOL CInstall::MainLocalPrinterInstall(int32_t* restart, const std::u16string& driverIniPath, int32_t mode,
                                       int32_t duplexMode, CPrinter& printer) {
  static const char16_t kName[] = u"CInstall::MainLocalPrinterInstall";
  MethodTrace t(log_, m_strLogFolder, kName);
  // The lists must be final here: selections and names have to be in place before the core library
  // is asked for its count and starts installing.
  core_->InitializePrinterInfo(printer.PhysicalList(), printer.LogicalList(), driverIniPath, mode);
  const BOOL server = serverSetup_ ? TRUE : FALSE;
  t.Value(server);
  core_->SetSetupMode(server);
  t.Stamped(u"    value: %d", duplexMode);
  // 0 means no choice was given, and the core library's own setting is left alone.
  if (duplexMode != 0) core_->SetDefaultDuplexMode(duplexMode);
  const int32_t n = core_->GetInstallNumber();
  // Ends the trace and yields FALSE, so that each failing step leaves with a single return.
  const auto fail = [&](const char16_t* step, const std::u16string& name, LONG code) {
    // Which step stopped the installation; the printers before it stay.
    t.Stamped(u"    %s failed%s: 0x%08X", step, name.empty() ? std::u16string() : u" for \"" + name + u"\"",
              static_cast<uint32_t>(code));
    t.Value(FALSE);
    t.End();
    return FALSE;
  };
  // Nothing to install counts as a failure, logged with code 0, and the driver is not touched.
  if (n <= 0) return fail(u"GetInstallNumber", {}, 0);
  // Runs once for all printers and before the first CreatePrinter.
  const LONG installed = core_->InstallPrinterDriver();
  if (!acceptResult(installed, restart)) return fail(u"InstallPrinterDriver", {}, installed);
  // The index runs over the core library's own count, which is why the name is asked of it and not
  // read from LogicalList().
  for (int32_t i = 0; i < n; ++i) {
    std::u16string name;
    core_->GetCreatePrinterName(i, name);
    t.Line(u"PrinterIndex: %u", static_cast<uint32_t>(i));
    t.Line(u"PrinterName: %s", name);
    t.Line(u"Start CreatePrinter");
    const LONG created = core_->CreatePrinter(i);
    if (!acceptResult(created, restart)) return fail(u"CreatePrinter", name, created);
  }
  // Reached only when every CreatePrinter succeeded. If the second of three fails, the first stays
  // on the system, but nothing is added to m_vecInstalledPrinter and no default is set.
  for (const LogicalPrinterInfo& record : printer.LogicalList()) {
    if (!record.bSelected) continue;
    m_vecInstalledPrinter.push_back(record);
    // Each later default printer replaces the one before.
    if (record.bDefault && machine_.setDefaultPrinter) machine_.setDefaultPrinter(record.szPrinterName);
  }
  t.Value(TRUE);
  t.End();
  return TRUE;
}

// Polls until a plugged-in printer gives both a physical and a logical entry, and blocks the
// calling thread meanwhile. The wait comes before each look, so success takes at least 5 s, and
// giving up takes 400 x 5 s = 2000 s or more.
BOOL CInstall::GetPnPPrinterList(CPrinter& printer, const std::u16string& driverIniPath, uint32_t driverTypes,
                                 uint32_t driverType) {
  MethodTrace t(log_, m_strLogFolder, u"CInstall::GetPnPPrinterList");
  uint32_t type = driverType;
  for (int attempt = 0; attempt < 400; ++attempt) {
    Sleep(5000);
    if (printer.CreatePhysicalList(0x42, driverIniPath, type) >= 1) {
      if (printer.CreateLogicalListEx(driverTypes) >= 1) return TRUE;
    } else if (machine_.checkExistPrinter && machine_.checkExistPrinter(printer, printer.CurrentModel(), 1)) {
      // Stays 0 for all later attempts; the caller's driverType is not tried again.
      type = 0;
    }
  }
  t.End();
  return FALSE;
}

// Returns the number of logical printers, or 0 when no found device has the given MAC.
int32_t CInstall::InstallWSD(CPrinter& printer, const std::u16string& driverIniPath, const std::u16string& address,
                             const std::u16string& mac, uint32_t driverTypes) {
  MethodTrace t(log_, m_strLogFolder, u"CInstall::InstallWSD");
  const uint32_t timeout = wsdTimeout(printer);
  // A timeout of 60000 gives 6 searches with 3 s after each failed one, up to 18 s besides the
  // searches themselves. Running out is no error yet: the match below decides.
  for (uint32_t left = timeout / 10000; left > 0; --left) {
    if (printer.CreatePhysicalList(0xA0, driverIniPath, 1) >= 1) break;
    t.Line(u"Create Physical list fail {%d}", static_cast<int32_t>(left));
    Sleep(3000);
  }
  // Emptied first, so that only ports of the matching device are in the list afterwards.
  printer.PortNames().clear();
  t.Line(u"Target printer mac: %s", mac);
  t.Line(u"Target printer IPAddress: %s", address);
  bool matched = false, portExists = false;
  for (size_t i = 0; i < printer.PhysicalList().size(); ++i) {
    // A copy: the changed flags reach the printer only through SetPhysicalData at the end of the
    // pass.
    PhysicalPrinterInfo record = printer.PhysicalList()[i];
    const std::u16string id = record.szDeviceId;
    // The test for an empty id matters when mac is empty too: both would reduce to "" and a device
    // without an id would match.
    if (!id.empty() && bareMac(id) == bareMac(mac)) {
      record.bValid = 1;
      matched = true;
      portExists = record.bPortExists != 0;
      if (portExists) printer.PortNames().push_back(record.szIPv6Address);
    } else {
      record.bValid = 0;
    }
    printer.SetPhysicalData(i, record);
  }
  if (!matched) {
    t.Line(u"Target printer not found");
    return 0;
  }
  if (!portExists) {
    // A timeout of 60000 allows 2 attempts. Results 0 and 2 end the loop, others are retried after
    // 1 s; a missing function counts as 1. The logical list is built whatever the last result was.
    for (uint32_t attempt = 0; attempt < timeout / 30000; ++attempt) {
      const int32_t r = machine_.installWsdPrinter ? machine_.installWsdPrinter(printer) : 1;
      if (r == 0 || r == 2) break;
      Sleep(1000);
    }
  }
  return static_cast<int32_t>(printer.CreateLogicalListEx(driverTypes));
}

// Marks the records with the given address valid and the others invalid. TRUE needs both a match
// and at least one logical printer.
BOOL CInstall::CreatePrinterListFromNetWork(CPrinter& printer, const std::u16string& driverIniPath,
                                            const std::u16string& address, const std::u16string& portName,
                                            const std::u16string& mac, uint32_t driverTypes) {
  (void)mac;
  MethodTrace t(log_, m_strLogFolder, u"CInstall::CreatePrinterListFromNetWork");
  const uint32_t timeout = wsdTimeout(printer);
  t.Stamped(u"    value: %d", static_cast<int32_t>(timeout));
  for (uint32_t left = timeout / 10000; left > 0; --left) {
    if (printer.CreatePhysicalList(0x91, driverIniPath, 1) >= 1) break;
    // No wait after the last search: 6 searches have 5 pauses, 15 s in all.
    if (left > 1) Sleep(3000);
  }
  // Both sides are compared without their zone, so a chosen "fe80::1%eth0" finds a record holding
  // "fe80::1".
  const std::u16string target = withoutZone(address);
  t.Stamped(u"Target IPAddr: %s", address);
  bool matched = false;
  for (size_t i = 0; i < printer.PhysicalList().size(); ++i) {
    PhysicalPrinterInfo record = printer.PhysicalList()[i];
    const std::u16string candidate = withoutZone(record.szIPv4Address);
    t.Stamped(u"Printer IPTemp: %s", candidate);
    if (sameNoCase(candidate, target)) {
      if (!portName.empty() && !sameNoCase(portName, record.szPortName)) {
        put(record.szPortName, portName);
        // The flag found by the search described the old port, so it is worked out again, after
        // the new name is in the record that is checked.
        record.bPortExists = machine_.isNetworkPortInUse && machine_.isNetworkPortInUse(record, printer.OSVersion()) ? 1 : 0;
      }
      // The port connects to the address: a link-local one keeps the zone
      // it was chosen with, which the search's record has not kept.
      if (target != address) put(record.szIPv4Address, address);
      record.bValid = 1;
      matched = true;
    } else {
      t.Stamped(u"Target Printer not found");
      record.bValid = 0;
    }
    printer.SetPhysicalData(i, record);
  }
  const size_t logical = printer.CreateLogicalListEx(driverTypes);
  t.Value(matched ? TRUE : FALSE);
  t.End();
  return logical > 0 && matched ? TRUE : FALSE;
}

BOOL CInstall::SetPrinterConfig(CPrinter& printer, const std::u16string& model, const InstallInfo* settings,
                                int32_t connectionKind) {
  MethodTrace t(log_, m_strLogFolder, u"CInstall::SetPrinterConfig");
  if (!settings) return FALSE;
  // A given name can serve one queue only. With several driver types it would go to each of them,
  // so generated names are used instead.
  const bool single = std::find(std::begin(kSinglePdlTypes), std::end(kSinglePdlTypes), settings->driverTypes) !=
                      std::end(kSinglePdlTypes);
  // An empty given name names nothing: the generated one is used then.
  const bool useShare = single && !settings->shareName.empty();
  const bool namedKind = connectionKind == 1 || connectionKind == 2 || connectionKind == 3 || connectionKind == 6 ||
                         connectionKind == 7;
  // A given name equal to the model, whatever its case, counts as not given. The share name above
  // depends on neither this nor the connection kind.
  const bool usePrinter = single && namedKind && !settings->printerName.empty() &&
                          !sameNoCase(settings->printerName, model);
  for (size_t i = 0; i < printer.LogicalList().size(); ++i)
    ConfigLogicalPrinter(printer, model, *settings, i, useShare, usePrinter);
  t.Value(TRUE);
  t.End();
  return TRUE;
}

void CInstall::ConfigLogicalPrinter(CPrinter& printer, const std::u16string& model, const InstallInfo& settings,
                                    size_t index, bool useShareName, bool usePrinterName) {
  MethodTrace t(log_, m_strLogFolder, u"CInstall::ConfigLogicalPrinter");
  LogicalPrinterInfo record;
  // An index past the list's end leaves an all-zero record in place of an uninitialised one.
  std::memset(&record, 0, sizeof record);
  if (index < printer.LogicalList().size()) record = printer.LogicalList()[index];
  const uint32_t type = record.dwDriverType;
  record.bDefault = settings.DefaultPrinter ? IsDefaultDriverType(1, settings.driverTypes, type) : 0;
  if (printer.ModelHasDriver(type)) {
    // Only a printer that already exists has an old name to keep; for a new one it stays empty.
    std::u16string old = record.bExistingObject ? std::u16string(record.szPrinterName) : std::u16string();
    // Every bit of the type must be in the mask: type 0x4 is selected by 0x6, but not by 0x3.
    record.bSelected = (settings.driverTypes & type) == type ? 1 : 0;
    std::u16string device;
    // Without a valid physical index the device name stays empty, and the names are generated from
    // that.
    if (record.dwPhysicalIndex < printer.PhysicalList().size())
      device = printer.PhysicalList()[record.dwPhysicalIndex].szDeviceName;
    std::u16string name, share;
    if (usePrinterName) name = settings.printerName;
    else printer.MakePrinterName(type, name, model, device);
    if (useShareName) share = settings.shareName;
    else printer.MakeDriverShareName(type, share, model, device);
    put(record.szShareName, share);
    // The old name survives only if it contains the wanted one, ignoring case: "Model X (2)" is
    // kept for "Model X" and dropped for "Model Y".
    if (lowered(old).find(lowered(name)) == std::u16string::npos) old.clear();
    std::u16string unique;
    MakeUniquePrinterName(name, unique, model, old, true, usePrinterName ? 0 : type);
    put(record.szPrinterName, unique);
  } else {
    record.bSelected = 0;
  }
  // Set for unselected records too; bSelected alone decides what is recorded as installed.
  record.bShared = settings.share ? 1 : 0;
  t.Line(u"printerObject.bDefault = %d", static_cast<int32_t>(record.bDefault));
  printer.SetLogicalData(index, record);
  t.End();
}

// Passes the core library's BOOL on unchanged: acceptResult is not applied, so no restart request
// can come from here.
BOOL CInstall::CopyDriverFile(const std::u16string& driverIniPath, const std::u16string& model, uint32_t driverTypes) {
  MethodTrace t(log_, m_strLogFolder, u"CInstall::CopyDriverFile");
  const BOOL result = core_->CopyDriverFile(driverIniPath, model, driverTypes);
  t.Value(result);
  t.End();
  return result;
}

}  // namespace probe
