// The WSD lab test's helper (setup/tests/lab/wsd_lab_test.sh):
//   wsd_lab_tool bridge MODULE WAIT MAKER FILE   WsdBridge.so's records into FILE
//   wsd_lab_tool devices WAIT                    a wsdp:Device probe: "ENDPOINT<TAB>FRIENDLYNAME"
//   wsd_lab_tool support FOLDER WAIT MAKER       the plug-in's support object in programs mode:
//                                                "NAME<TAB>ID<TAB>ADDRESS<TAB>MAC" a record
//   wsd_lab_tool find-port ID                    the port whose PnP-X identifier begins with ID
//   wsd_lab_tool plugin MODELFILE HOST           the plug-in's WSD steps in programs mode with the
//                                                helpers in HOST's ComDLL/SubDLL: the records
//                                                found, InstallWSDPrinter's answer, the objects
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "device/wsd_support.h"
#include "printers/printer.h"
#include "printers/wsd_printers.h"
#include "platform/utf.h"
#include "wsd/wsd_client.h"

namespace {

std::string narrow(const char16_t* s) {
  std::string out;
  pel::utf16_to_utf8(std::u16string(s), out);
  return out;
}

std::u16string wide(const char* s) {
  std::u16string out;
  pel::utf8_to_utf16(s, out);
  return out;
}

// Drives the module through its exported functions, in the order its callers need: set the maker,
// search, then walk the records.
int bridge(const char* module, uint32_t wait, const char* maker, const char* file) {
  // RTLD_NOW makes an unresolved function fail here with a message instead of at its first call.
  void* h = dlopen(module, RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    std::fprintf(stderr, "wsd_lab_tool: %s\n", dlerror());
    return 1;
  }
  using Enum = int (*)(int);
  using Maker = void (*)(const char16_t*);
  using Data = const wsd::WsdRecord* (*)();
  auto setMaker = reinterpret_cast<Maker>(dlsym(h, "SetSearchWSDManufacturer"));
  auto search = reinterpret_cast<Enum>(dlsym(h, "EnumWSDPrinter"));
  auto first = reinterpret_cast<Data>(dlsym(h, "GetFirstWSDData"));
  auto next = reinterpret_cast<Data>(dlsym(h, "GetNextWSDData"));
  // InstallWSDPrinter is looked up to prove that it is exported; it is not called.
  if (!setMaker || !search || !first || !next || !dlsym(h, "InstallWSDPrinter")) {
    std::fprintf(stderr, "wsd_lab_tool: an export is missing\n");
    return 1;
  }
  // The converted string lives until the end of this statement.
  setMaker(wide(maker).c_str());
  if (!search(static_cast<int>(wait))) return 1;
  // Opened after the search has succeeded, so a failed search leaves an existing file as it was.
  FILE* out = std::fopen(file, "wb");
  if (!out) return 1;
  // The records are written as raw structures with nothing between them, so a reader needs the
  // same WsdRecord layout. The walk ends at a null pointer, and no record at all gives an empty
  // file.
  for (const wsd::WsdRecord* r = first(); r; r = next()) std::fwrite(r, sizeof *r, 1, out);
  std::fclose(out);
  // Comes after the last use of a record, since the pointers were handed out by the module.
  dlclose(h);
  return 0;
}

}  // namespace

// Each command wants its exact number of arguments; anything else falls through to the usage text
// and status 2. Status 1 means that the command itself failed.
int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "bridge" && argc == 6)
    return bridge(argv[2], static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)), argv[4], argv[5]);
  if (what == "devices" && argc == 3) {
    for (wsd::FoundDevice& d :
         wsd::Probe(wsd::ProbeKind::kDevice, static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)))) {
      // The result is not checked, so a device without metadata is still listed by its endpoint.
      wsd::FetchMetadata(&d);
      std::printf("%s\t%s\n", d.endpoint.c_str(), d.metadata.friendlyName.c_str());
    }
    return 0;
  }
  if (what == "support" && argc == 5) {
    probe::CWSDSupport support(true);
    // The folder and the maker are set before the search that depends on them.
    support.Load(wide(argv[2]));
    support.SetManufacturer(wide(argv[4]));
    std::vector<probe::WsdDataRecord> records;
    if (!support.Search(static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)), &records)) return 1;
    for (const probe::WsdDataRecord& r : records)
      std::printf("%s\t%s\t%s\t%s\n", narrow(r.deviceName).c_str(), narrow(r.deviceId).c_str(),
                  narrow(r.address).c_str(), narrow(r.macAddress).c_str());
    return 0;
  }
  if (what == "find-port" && argc == 3) {
    std::u16string port;
    if (!probe::CWSDSupport::FindPortByPnPXID(wide(argv[2]), &port)) return 1;
    std::printf("%s\n", narrow(port.c_str()).c_str());
    return 0;
  }
  if (what == "plugin" && argc == 4) {
    // The host is the second argument and the model file the first, so they are used here in
    // reverse order.
    probe::CPrinter printer(wide(argv[3]));
    if (!printer.LoadModelFile(wide(argv[2]), u"")) return 1;
    // The WSD steps get a function that makes a support object, here in programs mode, instead of
    // a finished object.
    probe::CWsdPrinters wsd(printer, [] { return std::make_unique<probe::CWSDSupport>(true); });
    const size_t n = wsd.EnumWSDPrinterWithRetry();
    std::printf("found %zu\n", n);
    // Printed before the installation, so these lines show what the search left in the list.
    for (const PhysicalPrinterInfo& r : printer.PhysicalList())
      std::printf("record %s\t%s\t%s\t%s\t%u\n", narrow(r.szDeviceName).c_str(), narrow(r.szModelName).c_str(),
                  narrow(r.szIPv6Address).c_str(), narrow(r.szIPv4Address).c_str(), r.bPortExists);
    // The answer is printed and not judged: the exit status stays 0 whatever it is, so the calling
    // script has to read this line.
    std::printf("install %d\n", wsd.InstallWSDPrinter());
    // Ports and objects are listed after the installation, so its effect on them can be seen.
    for (const std::u16string& port : printer.PortNames()) std::printf("port %s\n", narrow(port.c_str()).c_str());
    for (const LogicalPrinterInfo& l : printer.ExistingObjectList())
      std::printf("object %s\n", narrow(l.szPrinterName).c_str());
    return 0;
  }
  std::fprintf(stderr, "usage: wsd_lab_tool bridge|devices|support|find-port|plugin ...\n");
  return 2;
}
