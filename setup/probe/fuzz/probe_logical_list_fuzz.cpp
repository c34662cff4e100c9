// A model file as any bytes, its models found on the network: the device
// names its patterns make and the printer objects named from them always
// fit their record fields, terminated.
#include <cstddef>
#include <cstdint>
#include <string>

#include "printers/printer.h"
#include "testing/fuzz_input_file.h"

namespace {

template <size_t N>
void checkField(const char16_t (&field)[N]) {
  for (char16_t c : field)
    if (c == 0) return;
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string wide = setupfuzz::writeInput("drvmn.ini", data, size);
  if (wide.empty()) return 0;
  probe::CPrinter printer(u"/nonexistent/setup/pelinstall");
  printer.SetLocalPrinterSource([] { return std::vector<std::u16string>{}; });
  if (!printer.LoadModelFile(wide, u"ABC ")) return 0;
  std::vector<probe::FoundNetworkDevice> hits;
  for (const auto& [section, entry] : printer.Info().Models()) {
    probe::FoundNetworkDevice hit;
    hit.address = "192.0.2.1";
    hit.macAddress = "0011223344AB";
    hit.sysObjectId = std::string(entry.oids[0].begin(), entry.oids[0].end());
    hit.protocol = hits.size() % 2 ? 2 : 1;
    hits.push_back(hit);
    if (hits.size() == 8) break;
  }
  printer.EnumNetworkPrinterFromList(false, hits);
  printer.CreatePhysicalList(printer.GetFirstModelName(), u"USB001", u"", 4, 0, u"");
  printer.CreateLogicalListEx(0xFFFF);
  for (const auto& r : printer.PhysicalList()) {
    checkField(r.szDeviceName);
    checkField(r.szModelName);
  }
  for (const auto& l : printer.LogicalList()) {
    checkField(l.szPrinterName);
    checkField(l.szShareName);
    if (l.dwPhysicalIndex >= printer.PhysicalList().size()) __builtin_trap();
  }
  return 0;
}
