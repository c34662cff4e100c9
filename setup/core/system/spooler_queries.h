// Questions the engine asks the spooler about ports and printers.
#pragma once
#include <string>

namespace setupcore {

// A port of this machine whose name, not blank, equals `name` without
// regard to case ("lpt1:" finds "LPT1:").
bool PortExists(const std::u16string& name);
// A local printer of exactly this name.
bool PrinterExists(const std::u16string& name);
// Whether the spooler reports any local printer (the size of the list).
bool LocalPrintersPresent();

}  // namespace setupcore
