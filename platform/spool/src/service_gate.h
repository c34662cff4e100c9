// The spooler stand-in has no daemon; its calls are refused while the
// "Spooler" service is declared and not running, as a client of a stopped
// spooler sees it.
#pragma once

namespace pel::spool {

// False, with the last error RPC_S_SERVER_UNAVAILABLE, while the spooler
// service is not running.
bool spooler_up();

}  // namespace pel::spool
