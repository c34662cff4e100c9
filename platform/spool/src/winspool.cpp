// The Windows-named spooler calls over SpoolStore.
#include "platform/winspool.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <mutex>
#include <unordered_set>

#include "platform/lowio.h"
#include "platform/spool_store.h"
#include "platform/spoolerror.h"
#include "platform/winreg.h"
#include "platform/winsplp.h"
#include "platform/winsvc.h"
#include "platform/winmodule.h"
#include "port_monitor.h"
#include "printer_admin.h"
#include "service_gate.h"
#include "wsd_port_monitor.h"
#include "text_codec.h"

using pel::SpoolStore;
using pel::spool::to_utf16;
using pel::spool::to_utf8;

namespace {

constexpr uint32_t kHandleMagic = 0x50454C53;  // "PELS"

// The document a handle has open between StartDocPrinterW and EndDocPrinter, AbortPrinter or
// ClosePrinter. Its job is a private copy: pages and bytes are counted here, and the store learns
// the totals only when EndDocPrinter calls update_job.
struct OpenJob {
  pel::SpoolJob job;
  int fd = -1;
  bool in_page = false;
  // Set by the first WritePrinter that falls short and not cleared again, so later good writes
  // can't hide the gap; EndDocPrinter then files the job as an error instead of delivering it.
  bool failed = false;
};

// What a printer HANDLE points to. It keeps the printer's name, not its settings, so GetPrinterW,
// GetPrinterDriverW and StartDocPrinterW read the printer from the store on each call and can find
// it gone. The handle owns job, which close_job frees.
struct PrinterHandle {
  uint32_t magic = kHandleMagic;
  bool server = false;  // opened without a name: forms only
  std::string printer;
  bool administer = false;  // opened with rights to change the printer
  OpenJob* job = nullptr;
};

// Guards the set of live handles only. The fields of a PrinterHandle, including its open job, are
// read and changed without it.
std::mutex g_handles_mutex;
std::unordered_set<PrinterHandle*>& handles() {
  // Allocated once and not freed, so the set still exists if a printer call comes from a static
  // destructor while the process exits.
  static auto* set = new std::unordered_set<PrinterHandle*>();
  return *set;
}

// A handle the caller passes is looked up, never trusted.
PrinterHandle* lookup(HANDLE h, bool need_printer = true) {
  std::lock_guard<std::mutex> lock(g_handles_mutex);
  auto* p = static_cast<PrinterHandle*>(h);
  // The order matters: the pointer is first compared by value with the live handles, and its magic
  // and server fields are read only if it is one of them. Callers that accept a handle opened
  // without a printer name, namely the form calls and ClosePrinter, pass need_printer as false.
  if (!p || handles().count(p) == 0 || p->magic != kHandleMagic || (need_printer && p->server)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return p;
}

// Sets the error and gives the FALSE to return in one step. FALSE is 0, so StartDocPrinterW, which
// returns a job id, uses it as its "no job" result too.
BOOL fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

// The USER variable comes first, then the password database entry for the real user id, then a
// fixed word, so a job's user field is filled in even for an account without an entry.
std::string user_name() {
  const char* u = std::getenv("USER");
  if (u && *u) return u;
  if (passwd* pw = ::getpwuid(::getuid())) return pw->pw_name;
  return "unknown";
}

std::string machine_name() {
  char host[256] = {};
  // One byte less than the array is offered, because gethostname need not terminate a name it cuts
  // short; the zeroed last byte then ends the string.
  if (::gethostname(host, sizeof host - 1) != 0) return "localhost";
  return host;
}

// Lays out records the Windows way: fixed parts first, then the strings and
// device modes they point to. A first pass only measures.
class Packer {
 public:
  // Variable data starts right after the fixed records. With three records of 32 bytes, end_
  // starts at 96 and the first string goes there, while the caller fills bytes 0 to 95.
  Packer(BYTE* buf, DWORD cb, size_t fixed) : buf_(buf), cb_(cb), end_(fixed) {}
  void set_writing(bool w) { writing_ = w; }
  size_t needed() const { return end_; }

  // Adds one to the length so that the terminator std::u16string keeps after its last unit is
  // copied too. The result is null in the measuring pass, so a record built then holds no usable
  // pointers.
  LPWSTR str(const std::string& utf8) {
    std::u16string w = to_utf16(utf8);
    return raw(w.data(), w.size() + 1);
  }
  // Several strings each with its NUL, then one more NUL.
  LPWSTR multi(const std::vector<std::string>& items) {
    std::u16string w;
    for (const auto& s : items) {
      w += to_utf16(s);
      w.push_back(0);
    }
    w.push_back(0);
    // An empty list still takes two NULs, as a reader looks for a double terminator. The items "a"
    // and "bc" give a, NUL, b, c, NUL, NUL: six units, or 12 bytes.
    if (items.empty()) w.push_back(0);
    return raw(w.data(), w.size());
  }
  DEVMODEW* devmode(const std::string& bytes) {
    // Rounds the offset up to a multiple of 8 for the structure that follows, so 13 becomes 16 and
    // 16 stays. The offset counts from the start of the buffer, so the address is aligned only as
    // well as the caller's buffer is.
    end_ = (end_ + 7) & ~size_t(7);
    size_t at = end_;
    end_ += bytes.size();
    if (!writing_ || end_ > cb_) return nullptr;  // the measuring pass sized the buffer
    std::memcpy(buf_ + at, bytes.data(), bytes.size());
    return reinterpret_cast<DEVMODEW*>(buf_ + at);
  }

 private:
  LPWSTR raw(const char16_t* w, size_t count) {
    // A device mode may have an odd number of bytes, so the next string is moved up to an even
    // offset. end_ grows before the writing test below; that is how the measuring pass gets its
    // total.
    end_ = (end_ + 1) & ~size_t(1);
    size_t at = end_;
    end_ += count * sizeof(WCHAR);
    if (!writing_ || end_ > cb_) return nullptr;
    std::memcpy(buf_ + at, w, count * sizeof(WCHAR));
    return reinterpret_cast<LPWSTR>(buf_ + at);
  }

  BYTE* buf_;
  DWORD cb_;
  size_t end_;
  bool writing_ = false;
};

// Runs fill twice: to measure, then to write when the buffer holds it all.
template <typename Fill>
BOOL pack(BYTE* buf, DWORD cb, DWORD* needed, size_t fixed, Fill fill) {
  // Both passes must ask the packer for the same strings and device modes in the same order, or
  // the second would outgrow the size found by the first. A fill may therefore use its write flag
  // to skip plain numbers and the copy into the buffer, but not a call to str, multi or devmode.
  Packer measure(buf, cb, fixed);
  fill(measure, false);
  const size_t size = measure.needed();
  if (size > 0xFFFFFFFFu) return fail(ERROR_NOT_ENOUGH_MEMORY);
  // Stored before the buffer is judged, so a caller that gets ERROR_INSUFFICIENT_BUFFER knows what
  // to allocate for its second call. An empty list ends in success with 0 here, even with a null
  // buffer.
  if (needed) *needed = static_cast<DWORD>(size);
  if (size == 0) return TRUE;  // an empty list fits any buffer
  if (!buf || cb < size) return fail(ERROR_INSUFFICIENT_BUFFER);
  // Clears just the bytes that will be used, so alignment gaps hold zeros and not leftovers, and
  // whatever lies past the packed size in a larger buffer is untouched.
  std::memset(buf, 0, size);
  Packer write(buf, cb, fixed);
  write.set_writing(true);
  fill(write, true);
  return TRUE;
}

// Returns the stored device mode when it holds at least the whole fixed structure, and otherwise
// builds a minimal one from the printer's name. The loop stops one unit before the end of
// dmDeviceName, so a long name is cut and the zeroed last unit still terminates it.
std::string default_devmode(const pel::SpoolPrinter& p) {
  if (p.devmode.size() >= sizeof(DEVMODEW)) return p.devmode;
  DEVMODEW dm{};
  std::u16string name = to_utf16(p.name);
  for (size_t i = 0; i < name.size() && i + 1 < CCHDEVICENAME; ++i) dm.dmDeviceName[i] = name[i];
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmSize = sizeof(DEVMODEW);
  return std::string(reinterpret_cast<const char*>(&dm), sizeof dm);
}

// Size of one fixed record for a level. Zero means the level is not known, which EnumPrintersW and
// GetPrinterW report as ERROR_INVALID_LEVEL before they touch the buffer.
size_t printer_record_size(DWORD level) {
  switch (level) {
    case 1: return sizeof(PRINTER_INFO_1W);
    case 2: return sizeof(PRINTER_INFO_2W);
    case 4: return sizeof(PRINTER_INFO_4W);
    case 5: return sizeof(PRINTER_INFO_5W);
    case 8: return sizeof(PRINTER_INFO_8W);
    case 9: return sizeof(PRINTER_INFO_9W);
    default: return 0;
  }
}

// Counts whatever the store lists under exactly this name, whatever the job's status, so jobs in
// error count as well as those printing.
DWORD count_jobs(const std::string& printer) {
  DWORD n = 0;
  for (const auto& j : SpoolStore::jobs())
    if (j.printer == printer) ++n;
  return n;
}

// Builds each record in a local variable and copies it to its place at the end, so nothing is read
// or written through at while measuring, when it may be null. Every string is requested in both
// passes; only the copy depends on write.
void fill_printer(Packer& pk, bool write, BYTE* at, DWORD level, const pel::SpoolPrinter& p) {
  DWORD attributes = p.attributes | PRINTER_ATTRIBUTE_QUEUED;
  if (!SpoolStore::is_connection_name(p.name)) attributes |= PRINTER_ATTRIBUTE_LOCAL;
  // The default printer is looked up in the writing pass only: it changes a flag and not the size,
  // so the measuring pass can do without it. The job count at level 2 is treated the same way.
  if (write && pel::spool::PrinterAdmin::default_printer() == p.name) attributes |= PRINTER_ATTRIBUTE_DEFAULT;
  if (level == 1) {
    PRINTER_INFO_1W r{};
    r.Flags = 0x00800000;  // PRINTER_ENUM_ICON8: a printer, not a container
    r.pDescription = pk.str(p.name + "," + p.driver + "," + p.location);
    r.pName = pk.str(p.name);
    r.pComment = pk.str(p.comment);
    if (write) std::memcpy(at, &r, sizeof r);
  } else if (level == 2) {
    PRINTER_INFO_2W r{};
    r.pServerName = nullptr;
    r.pPrinterName = pk.str(p.name);
    r.pShareName = pk.str(p.share_name);
    r.pPortName = pk.str(p.port);
    r.pDriverName = pk.str(p.driver);
    r.pComment = pk.str(p.comment);
    r.pLocation = pk.str(p.location);
    // The calling user's own device mode when one is set, as a program
    // creating a DC without one gets it.
    auto mine = SpoolStore::user_devmode(p.name);
    r.pDevMode = pk.devmode(mine ? *mine : default_devmode(p));
    r.pSepFile = pk.str("");
    r.pPrintProcessor = pk.str("winprint");
    r.pDatatype = pk.str(p.datatype);
    r.pParameters = pk.str("");
    r.Attributes = attributes;
    r.Priority = 1;
    r.DefaultPriority = 1;
    r.cJobs = write ? count_jobs(p.name) : 0;
    if (write) std::memcpy(at, &r, sizeof r);
  } else if (level == 4) {
    PRINTER_INFO_4W r{};
    r.pPrinterName = pk.str(p.name);
    r.pServerName = nullptr;
    r.Attributes = attributes;
    if (write) std::memcpy(at, &r, sizeof r);
  } else if (level == 5) {
    PRINTER_INFO_5W r{};
    r.pPrinterName = pk.str(p.name);
    r.pPortName = pk.str(p.port);
    r.Attributes = attributes;
    r.DeviceNotSelectedTimeout = 15000;
    r.TransmissionRetryTimeout = 45000;
    if (write) std::memcpy(at, &r, sizeof r);
  }
}

void fill_form(Packer& pk, bool write, BYTE* at, const pel::SpoolForm& f) {
  FORM_INFO_1W r{};
  r.Flags = f.builtin ? FORM_BUILTIN : FORM_USER;
  r.pName = pk.str(f.name);
  r.Size = {f.width, f.height};
  r.ImageableArea = {f.left, f.top, f.right, f.bottom};
  if (write) std::memcpy(at, &r, sizeof r);
}

// Reads a caller's FORM_INFO_1W through a local copy, so the buffer needs no particular alignment.
// A null buffer or null name gives nullopt, which AddFormW and SetFormW turn into
// ERROR_INVALID_PARAMETER. The caller's Flags are not carried over into the form.
std::optional<pel::SpoolForm> form_from_info(const BYTE* p) {
  if (!p) return std::nullopt;
  FORM_INFO_1W r;
  std::memcpy(&r, p, sizeof r);
  if (!r.pName) return std::nullopt;
  pel::SpoolForm f;
  f.name = to_utf8(r.pName);
  f.width = r.Size.cx;
  f.height = r.Size.cy;
  f.left = r.ImageableArea.left;
  f.top = r.ImageableArea.top;
  f.right = r.ImageableArea.right;
  f.bottom = r.ImageableArea.bottom;
  return f;
}

// Walks the map from the start, since its own lookup is by exact key. If two keys differ only in
// case, the first in map order is found.
template <typename Map>
typename Map::const_iterator find_without_case(const Map& m, const std::string& name) {
  for (auto it = m.begin(); it != m.end(); ++it)
    if (strcasecmp(it->first.c_str(), name.c_str()) == 0) return it;
  return m.end();
}

// "May change machine-wide settings": asked of the registry (write rights
// on the machine hive), never tried with a write.
bool may_change_machine() {
  HKEY k = nullptr;
  const LONG r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_SET_VALUE, &k);
  if (r == ERROR_SUCCESS && k) RegCloseKey(k);
  return r != ERROR_ACCESS_DENIED;
}

// Lets go of this process's side only: the descriptor and the OpenJob. The job's record in the
// store stays, so a caller that still has to update or delete it must copy the id or the job
// before this call frees them.
void close_job(PrinterHandle* h) {
  if (!h->job) return;
  if (h->job->fd >= 0) ::close(h->job->fd);
  delete h->job;
  h->job = nullptr;
}

}  // namespace

// Hands out three kinds of handle: a port monitor's for a name that starts with a comma, a server
// handle for a null or empty name, and otherwise one for a printer that must exist in the store.
// Like the other BOOL calls here it first asks spooler_up and returns FALSE at once if that says
// no.
BOOL OpenPrinterW(LPCWSTR pPrinterName, HANDLE* phPrinter, PRINTER_DEFAULTSW* pDefault) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (!phPrinter) return fail(ERROR_INVALID_PARAMETER);
  *phPrinter = nullptr;
  // ",XcvMonitor ..." and ",XcvPort ..." open a port monitor, not a printer.
  if (pPrinterName && pPrinterName[0] == u',') return pel::spool::PortMonitor::open(pPrinterName, phPrinter);
  // The handle joins the live set only after every check has passed, so the failure paths below
  // can simply delete it; no other call can have looked it up by then.
  auto* h = new PrinterHandle();
  if (!pPrinterName || !*pPrinterName) {
    h->server = true;
  } else {
    h->printer = to_utf8(pPrinterName);
    if (!SpoolStore::printer(h->printer)) {
      delete h;
      return fail(ERROR_INVALID_PRINTER_NAME);
    }
  }
  // Without defaults no special rights are asked for, and the handle can still print. The rights
  // are checked once, here, and remembered in administer; SetPrinterW later consults that flag and
  // does not ask the registry again.
  const DWORD asked = pDefault ? pDefault->DesiredAccess : 0;
  if (asked & (PRINTER_ACCESS_ADMINISTER | SERVER_ACCESS_ADMINISTER | PEL_PRINTER_OWNER_RIGHTS)) {
    if (!may_change_machine()) {
      delete h;
      return fail(ERROR_ACCESS_DENIED);
    }
    h->administer = true;
  }
  {
    std::lock_guard<std::mutex> lock(g_handles_mutex);
    handles().insert(h);
  }
  *phPrinter = h;
  return TRUE;
}

// Port monitor handles come from OpenPrinterW too, so they are offered to their own close first;
// lookup would reject them as unknown.
BOOL ClosePrinter(HANDLE hPrinter) {
  if (pel::spool::PortMonitor::close(hPrinter)) return TRUE;
  PrinterHandle* h = lookup(hPrinter, false);
  if (!h) return FALSE;
  // With the spooler gone only this process's side of the handle goes.
  const bool up = pel::spool::spooler_up();
  // close_job leaves job null, so the block below is skipped and the store isn't asked to delete
  // anything while the spooler is down.
  if (!up) close_job(h);
  // A document left open is ended as an abort would: its job is dropped.
  if (h->job) {
    // The id is copied out first because close_job frees the structure that holds it.
    uint32_t id = h->job->job.id;
    close_job(h);
    SpoolStore::delete_job(id);
  }
  {
    std::lock_guard<std::mutex> lock(g_handles_mutex);
    handles().erase(h);
  }
  h->magic = 0;
  delete h;
  // FALSE here still means the handle is gone. A caller that tries to close it again gets
  // ERROR_INVALID_HANDLE from lookup, if the spooler still can't be reached or not.
  return up ? TRUE : FALSE;
}

BOOL EnumPrintersW(DWORD Flags, LPCWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                   LPDWORD pcReturned) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (!pcbNeeded || !pcReturned) return fail(ERROR_INVALID_PARAMETER);
  *pcbNeeded = 0;
  *pcReturned = 0;
  const size_t fixed = printer_record_size(Level);
  if (fixed == 0 || Level == 9) return fail(ERROR_INVALID_LEVEL);
  // Only this machine's printers: a remote server name finds none.
  if (Name && *Name && (Flags & PRINTER_ENUM_NAME)) return fail(ERROR_INVALID_NAME);
  // This machine's printers, and the connections to other machines' printers
  // when asked for.
  std::vector<pel::SpoolPrinter> list;
  // The default flag overrides the others: the list then holds that one printer, or nothing if the
  // store doesn't know it, even when local printers or connections were asked for as well.
  if (Flags & PRINTER_ENUM_DEFAULT) {
    if (auto p = SpoolStore::printer(pel::spool::PrinterAdmin::default_printer())) list.push_back(*p);
  } else {
    // PRINTER_ENUM_NAME with no name means this machine, so it counts as a request for local
    // printers. Each printer then passes by its own kind: connections need the connections flag,
    // the rest need local.
    const bool local = Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME), connections = Flags & PRINTER_ENUM_CONNECTIONS;
    for (auto& p : SpoolStore::printers())
      if (SpoolStore::is_connection_name(p.name) ? connections : local) list.push_back(std::move(p));
  }
  // The list is taken once, before packing, so both passes see the same printers even if the store
  // changes meanwhile; reading it inside the fill could make the second pass larger than the
  // first.
  BOOL ok = pack(pPrinterEnum, cbBuf, pcbNeeded, fixed * list.size(), [&](Packer& pk, bool write) {
    for (size_t i = 0; i < list.size(); ++i)
      fill_printer(pk, write, write ? pPrinterEnum + i * fixed : nullptr, Level, list[i]);
  });
  if (ok) *pcReturned = static_cast<DWORD>(list.size());
  return ok;
}

BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (!pel::spool::spooler_up()) return FALSE;
  PrinterHandle* h = lookup(hPrinter);
  if (!h) return FALSE;
  if (!pcbNeeded) return fail(ERROR_INVALID_PARAMETER);
  const size_t fixed = printer_record_size(Level);
  if (fixed == 0) return fail(ERROR_INVALID_LEVEL);
  auto p = SpoolStore::printer(h->printer);
  if (!p) return fail(ERROR_INVALID_PRINTER_NAME);
  // The device mode levels differ in whose settings they show. Level 8 gives the printer's own,
  // built on the spot if none is stored; level 9 gives the user's, or a null pointer if there are
  // none; level 2 prefers the user's and falls back to the printer's.
  if (Level == 8) {
    return pack(pPrinter, cbBuf, pcbNeeded, fixed, [&](Packer& pk, bool write) {
      PRINTER_INFO_8W r{};
      r.pDevMode = pk.devmode(default_devmode(*p));
      if (write) std::memcpy(pPrinter, &r, sizeof r);
    });
  }
  if (Level == 9) {
    auto mine = SpoolStore::user_devmode(h->printer);
    return pack(pPrinter, cbBuf, pcbNeeded, fixed, [&](Packer& pk, bool write) {
      PRINTER_INFO_9W r{};
      if (mine) r.pDevMode = pk.devmode(*mine);
      if (write) std::memcpy(pPrinter, &r, sizeof r);
    });
  }
  return pack(pPrinter, cbBuf, pcbNeeded, fixed,
              [&](Packer& pk, bool write) { fill_printer(pk, write, pPrinter, Level, *p); });
}

// Level 2 changes the printer's description through PrinterAdmin, and levels 8 and 9 replace a
// device mode. The first two need a handle opened with administer rights, while level 9 touches
// just the user's own setting and needs none.
BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  if (!pel::spool::spooler_up()) return FALSE;
  PrinterHandle* h = lookup(hPrinter);
  if (!h) return FALSE;
  if (Level == 2) {
    if (!pPrinter || Command != 0) return fail(ERROR_INVALID_PARAMETER);
    if (!h->administer) return fail(ERROR_ACCESS_DENIED);
    PRINTER_INFO_2W info;
    std::memcpy(&info, pPrinter, sizeof info);
    const DWORD rc = pel::spool::PrinterAdmin::set_level2(h->printer, info);
    return rc == ERROR_SUCCESS ? TRUE : fail(rc);
  }
  if (Level != 8 && Level != 9) return fail(ERROR_INVALID_LEVEL);
  if (!pPrinter || Command != 0) return fail(ERROR_INVALID_PARAMETER);
  // Levels 8 and 9 are both one device-mode pointer.
  PRINTER_INFO_9W r;
  std::memcpy(&r, pPrinter, sizeof r);
  // Stays empty when the caller passes a null device mode, and goes to the store like that instead
  // of being refused.
  std::string bytes;
  if (r.pDevMode) {
    // Only the fixed part is read before its sizes are known.
    const DEVMODEW& dm = *r.pDevMode;
    if (dm.dmSize != sizeof(DEVMODEW)) return fail(ERROR_INVALID_PARAMETER);
    // Driver data follows the fixed structure directly in memory, so both sizes are added and the
    // two parts are kept as one run of bytes. The sum is made in size_t.
    bytes.assign(reinterpret_cast<const char*>(r.pDevMode), size_t(dm.dmSize) + dm.dmDriverExtra);
  }
  if (Level == 8 && !h->administer) return fail(ERROR_ACCESS_DENIED);
  DWORD rc = Level == 8 ? SpoolStore::set_printer_devmode(h->printer, bytes)
                        : SpoolStore::set_user_devmode(h->printer, bytes);
  return rc == ERROR_SUCCESS ? TRUE : fail(rc);
}

BOOL EnumPortsW(LPWSTR pName, DWORD Level, LPBYTE pPort, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (!pcbNeeded || !pcReturned) return fail(ERROR_INVALID_PARAMETER);
  *pcbNeeded = 0;
  *pcReturned = 0;
  if (Level != 1 && Level != 2) return fail(ERROR_INVALID_LEVEL);
  if (pName && *pName) return fail(ERROR_INVALID_NAME);
  const size_t fixed = Level == 1 ? sizeof(PORT_INFO_1W) : sizeof(PORT_INFO_2W);
  auto list = SpoolStore::ports();
  BOOL ok = pack(pPort, cbBuf, pcbNeeded, fixed * list.size(), [&](Packer& pk, bool write) {
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& p = list[i];
      PORT_INFO_2W r{};
      r.pPortName = pk.str(p.name);
      if (Level == 2) {
        // The tests run from special to general: WSD wins over LPR, and LPR over plain TCP. A port
        // of kind "tcp" whose monitor is "LPR Port" is thus reported as LPR unless it is a WSD
        // port. One of kind "file" falls through to "Local Port" as its monitor, with "Print to
        // File" as its description.
        const bool tcp = p.kind == "tcp" || p.kind == "lpr" || p.kind == "unknown";
        const bool wsd = tcp && pel::spool::WsdPortMonitor::is_wsd_port(p.name);
        const bool lpr = p.monitor == "LPR Port";
        r.pMonitorName = pk.str(wsd ? "WSD Port" : lpr ? "LPR Port" : tcp ? "TCPMON.DLL" : "Local Port");
        r.pDescription = pk.str(wsd   ? "WSD Port"
                                : lpr ? "LPR Port"
                                : tcp ? "Standard TCP/IP Port"
                                      : p.kind == "file" ? "Print to File" : "Local Port");
        r.fPortType = PORT_TYPE_WRITE;
      }
      if (write) std::memcpy(pPort + i * fixed, &r, fixed);  // level 1 is the first field of level 2
    }
  });
  if (ok) *pcReturned = static_cast<DWORD>(list.size());
  return ok;
}

BOOL DeletePrinterDriverExW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName, DWORD dwDeleteFlag,
                            DWORD dwVersionFlag) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (pName && *pName) return fail(ERROR_INVALID_NAME);
  if (!pDriverName) return fail(ERROR_INVALID_PARAMETER);
  // Only version 3 drivers are kept.
  if ((dwDeleteFlag & DPD_DELETE_SPECIFIC_VERSION) && dwVersionFlag != 3) return fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  const std::string env = pEnvironment && *pEnvironment ? to_utf8(pEnvironment) : "Windows x64";
  // An empty directory is how the store says that it keeps no drivers for an environment;
  // AddMonitorW, DeleteMonitorW and environment_of use the same test.
  if (SpoolStore::driver_directory(env).empty()) return fail(ERROR_INVALID_ENVIRONMENT);
  // Either flag is enough to ask for the files to go as well, and the store isn't told which of
  // the two it was.
  const bool files = (dwDeleteFlag & (DPD_DELETE_UNUSED_FILES | DPD_DELETE_ALL_FILES)) != 0;
  const uint32_t code = SpoolStore::delete_driver(to_utf8(pDriverName), env, files);
  return code == ERROR_SUCCESS ? TRUE : fail(code);
}

BOOL DeletePrinterDriverW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName) {
  // With no flags, the version argument is not looked at and the driver's files are not asked to
  // be removed.
  return DeletePrinterDriverExW(pName, pEnvironment, pDriverName, 0, 0);
}

BOOL DeletePrinterConnectionW(LPWSTR pName) {
  if (!pel::spool::spooler_up()) return FALSE;
  const std::string name = pName ? to_utf8(pName) : std::string();
  // Only a connection goes this way; a local printer is deleted as a printer.
  if (!SpoolStore::is_connection_name(name) || !SpoolStore::printer(name)) return fail(ERROR_INVALID_PRINTER_NAME);
  std::string error;
  // The store's error text is dropped: every failed delete comes back as ERROR_ACCESS_DENIED,
  // whatever the cause.
  if (!SpoolStore::delete_printer(name, &error)) return fail(ERROR_ACCESS_DENIED);
  return TRUE;
}

BOOL EnumMonitorsW(LPWSTR pName, DWORD Level, LPBYTE pMonitor, DWORD cbBuf, LPDWORD pcbNeeded,
                   LPDWORD pcReturned) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (!pcbNeeded || !pcReturned) return fail(ERROR_INVALID_PARAMETER);
  *pcbNeeded = 0;
  *pcReturned = 0;
  if (Level != 1 && Level != 2) return fail(ERROR_INVALID_LEVEL);
  if (pName && *pName) return fail(ERROR_INVALID_NAME);
  const size_t fixed = Level == 1 ? sizeof(MONITOR_INFO_1W) : sizeof(MONITOR_INFO_2W);
  auto list = SpoolStore::monitors();
  BOOL ok = pack(pMonitor, cbBuf, pcbNeeded, fixed * list.size(), [&](Packer& pk, bool write) {
    for (size_t i = 0; i < list.size(); ++i) {
      MONITOR_INFO_2W r{};
      r.pName = pk.str(list[i].name);
      // Level 1 has room for the name alone, so the other two strings are neither measured nor
      // written for it; otherwise the size reported would include text that no pointer reaches.
      if (Level == 2) {
        r.pEnvironment = pk.str("Windows x64");
        r.pDLLName = pk.str(list[i].dll);
      }
      if (write) std::memcpy(pMonitor + i * fixed, &r, fixed);  // level 1 is the first field of level 2
    }
  });
  if (ok) *pcReturned = static_cast<DWORD>(list.size());
  return ok;
}

BOOL AddMonitorW(LPWSTR pName, DWORD Level, LPBYTE pMonitors) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (pName && *pName) return fail(ERROR_INVALID_NAME);
  // Only level 2 carries the DLL name, without which there would be nothing to record.
  if (Level != 2) return fail(ERROR_INVALID_LEVEL);
  const auto* m = reinterpret_cast<const MONITOR_INFO_2W*>(pMonitors);
  if (!m || !m->pName || !m->pDLLName) return fail(ERROR_INVALID_PARAMETER);
  // The monitor is recorded for the machine; it must be meant for a system
  // whose drivers this spooler keeps.
  if (m->pEnvironment && *m->pEnvironment && SpoolStore::driver_directory(to_utf8(m->pEnvironment)).empty())
    return fail(ERROR_INVALID_ENVIRONMENT);
  const uint32_t code = SpoolStore::add_monitor(to_utf8(m->pName), to_utf8(m->pDLLName));
  return code == ERROR_SUCCESS ? TRUE : fail(code);
}

BOOL DeleteMonitorW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pMonitorName) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (pName && *pName) return fail(ERROR_INVALID_NAME);
  if (!pMonitorName) return fail(ERROR_INVALID_PARAMETER);
  if (pEnvironment && *pEnvironment && SpoolStore::driver_directory(to_utf8(pEnvironment)).empty())
    return fail(ERROR_INVALID_ENVIRONMENT);
  const uint32_t code = SpoolStore::delete_monitor(to_utf8(pMonitorName));
  return code == ERROR_SUCCESS ? TRUE : fail(code);
}

namespace {

// The built-in monitors' dialogs lie beside this library, as in a system
// folder; nothing is looked for where a program or a user could put it.
std::string port_dialogs_module() {
  // Asks the dynamic linker which file holds AddPortW and swaps the file name: /a/b/spool.so gives
  // /a/b/pelportui.so. If the path has no slash there is no folder to go by, and the empty result
  // makes AddPortW report ERROR_MOD_NOT_FOUND.
  Dl_info self{};
  if (!dladdr(reinterpret_cast<void*>(&AddPortW), &self) || !self.dli_fname) return "";
  const std::string own = self.dli_fname;
  const size_t slash = own.find_last_of('/');
  return slash == std::string::npos ? "" : own.substr(0, slash + 1) + "pelportui.so";
}

}  // namespace

// Shows the dialog for adding a port. The monitor must be one of the built-in ones; its dialog
// module is loaded for the length of this call, asked for its table of functions, and released on
// each path after that.
BOOL AddPortW(LPWSTR pName, HWND hWnd, LPWSTR pMonitorName) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (pName && *pName) return fail(ERROR_INVALID_NAME);
  if (!pMonitorName) return fail(ERROR_INVALID_PARAMETER);
  const std::string monitor = to_utf8(pMonitorName);
  std::string builtin;
  // The name is matched without case, but the store's spelling is kept and passed to the dialog.
  // Monitors added through AddMonitorW do not count unless the store marks them builtin.
  for (const auto& m : SpoolStore::monitors())
    if (m.builtin && strcasecmp(m.name.c_str(), monitor.c_str()) == 0) builtin = m.name;
  if (builtin.empty()) return fail(ERROR_UNKNOWN_PRINT_MONITOR);
  const std::string path = port_dialogs_module();
  HMODULE module = path.empty() ? nullptr : LoadLibraryA(path.c_str());
  if (!module) return fail(ERROR_MOD_NOT_FOUND);
  auto init = reinterpret_cast<PFN_INITIALIZEPRINTMONITORUI>(GetProcAddress(module, "InitializePrintMonitorUI"));
  const MONITORUI* ui = init ? init() : nullptr;
  // The size is checked before pfnAddPortUI is read, because a module with a smaller table might
  // not have that field at all.
  if (!ui || ui->dwMonitorUISize < sizeof(MONITORUI) || !ui->pfnAddPortUI) {
    FreeLibrary(module);
    return fail(ERROR_PROC_NOT_FOUND);
  }
  const std::u16string name = to_utf16(builtin);
  const BOOL added = ui->pfnAddPortUI(nullptr, hWnd, name.c_str());
  // Read before FreeLibrary, which may set an error of its own. A dialog that reports failure
  // without any code is taken as cancelled by the user.
  const DWORD code = GetLastError();
  FreeLibrary(module);
  if (added) return TRUE;
  return fail(code ? code : ERROR_CANCELLED);
}

namespace {

// The environment a call names: null or empty is the one whose drivers load.
bool environment_of(LPCWSTR given, std::string* env) {
  *env = given && *given ? to_utf8(given) : "Windows x64";
  // Sets the last error itself, so callers return FALSE directly. The name is written to env even
  // when it is refused.
  if (!SpoolStore::driver_directory(*env).empty()) return true;
  SetLastError(ERROR_INVALID_ENVIRONMENT);
  return false;
}

// Fills the larger level 3 record for both levels and copies as much as the level asks for. The
// strings that only level 3 has must be skipped at level 2, or the reported size would include
// them.
void fill_driver(Packer& pk, bool write, BYTE* at, DWORD level, const pel::SpoolDriver& d) {
  DRIVER_INFO_3W r{};
  r.cVersion = 3;
  r.pName = pk.str(d.name);
  r.pEnvironment = pk.str(d.environment);
  r.pDriverPath = pk.str(d.driver_path);
  r.pDataFile = pk.str(d.data_file);
  r.pConfigFile = pk.str(d.config_file);
  if (level == 3) {
    r.pHelpFile = pk.str(d.help_file);
    r.pDependentFiles = pk.multi(d.dependent_files);
    r.pMonitorName = pk.str(d.monitor);
    r.pDefaultDataType = pk.str(d.default_datatype);
  }
  // Level 2 is the first part of level 3.
  if (write) std::memcpy(at, &r, level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W));
}

}  // namespace

BOOL GetPrinterDriverW(HANDLE hPrinter, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded) {
  if (!pel::spool::spooler_up()) return FALSE;
  PrinterHandle* h = lookup(hPrinter);
  if (!h) return FALSE;
  if (!pcbNeeded) return fail(ERROR_INVALID_PARAMETER);
  if (Level != 2 && Level != 3) return fail(ERROR_INVALID_LEVEL);
  std::string env;
  if (!environment_of(pEnvironment, &env)) return FALSE;
  auto p = SpoolStore::printer(h->printer);
  // A printer deleted since the handle was opened and a printer with no driver for this
  // environment end the same way, in ERROR_UNKNOWN_PRINTER_DRIVER.
  auto d = p ? SpoolStore::driver(p->driver, env) : std::nullopt;
  if (!d) return fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  const size_t fixed = Level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W);
  return pack(pDriverInfo, cbBuf, pcbNeeded, fixed,
              [&](Packer& pk, bool write) { fill_driver(pk, write, pDriverInfo, Level, *d); });
}

BOOL EnumPrinterDriversW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                         LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (!pcbNeeded || !pcReturned) return fail(ERROR_INVALID_PARAMETER);
  *pcbNeeded = 0;
  *pcReturned = 0;
  if (Level != 2 && Level != 3) return fail(ERROR_INVALID_LEVEL);
  if (pName && *pName) return fail(ERROR_INVALID_NAME);  // only this machine
  std::string env;
  // The word "all" is not an environment of its own, so it bypasses environment_of, which would
  // look for its driver directory. It is matched exactly, in lower case.
  const bool all = pEnvironment && to_utf8(pEnvironment) == "all";
  if (!all && !environment_of(pEnvironment, &env)) return FALSE;
  const auto list = SpoolStore::drivers(env);
  const size_t fixed = Level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W);
  BOOL ok = pack(pDriverInfo, cbBuf, pcbNeeded, fixed * list.size(), [&](Packer& pk, bool write) {
    for (size_t i = 0; i < list.size(); ++i)
      fill_driver(pk, write, write ? pDriverInfo + i * fixed : nullptr, Level, list[i]);
  });
  if (ok) *pcReturned = static_cast<DWORD>(list.size());
  return ok;
}

BOOL GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                DWORD cbBuf, LPDWORD pcbNeeded) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (!pcbNeeded) return fail(ERROR_INVALID_PARAMETER);
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  if (pName && *pName) return fail(ERROR_INVALID_NAME);
  std::string env;
  if (!environment_of(pEnvironment, &env)) return FALSE;
  const std::string folder = SpoolStore::driver_directory(env);
  // The folder is always there on Windows; programs copy into it unasked.
  std::error_code ec;
  // The error code overload keeps a failure from throwing through this C-style call. The code is
  // not examined, so the path is returned even if the folder could not be made.
  std::filesystem::create_directories(folder, ec);
  const std::u16string dir = to_utf16(folder);
  // Counts bytes, terminator included: a path of 10 units needs 22. The result is one bare string
  // with no record before it, so pack isn't used.
  const DWORD need = static_cast<DWORD>((dir.size() + 1) * sizeof(WCHAR));
  *pcbNeeded = need;
  if (!pDriverDirectory || cbBuf < need) return fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(pDriverDirectory, dir.c_str(), need);
  return TRUE;
}

BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (!pel::spool::spooler_up()) return FALSE;
  // Forms belong to the whole spooler, not to one printer, so a handle opened without a name will
  // do here and in the other form calls.
  if (!lookup(hPrinter, false)) return FALSE;
  if (!pcbNeeded || !pcReturned) return fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  auto list = SpoolStore::forms();
  BOOL ok = pack(pForm, cbBuf, pcbNeeded, sizeof(FORM_INFO_1W) * list.size(), [&](Packer& pk, bool write) {
    // A size query passes no buffer: no address is formed from it then.
    for (size_t i = 0; i < list.size(); ++i)
      fill_form(pk, write, write ? pForm + i * sizeof(FORM_INFO_1W) : nullptr, list[i]);
  });
  if (ok) *pcReturned = static_cast<DWORD>(list.size());
  return ok;
}

BOOL GetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (!lookup(hPrinter, false)) return FALSE;
  if (!pcbNeeded || !pFormName) return fail(ERROR_INVALID_PARAMETER);
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  const auto f = SpoolStore::form(to_utf8(pFormName));
  if (!f) return fail(ERROR_INVALID_FORM_NAME);
  return pack(pForm, cbBuf, pcbNeeded, sizeof(FORM_INFO_1W),
              [&](Packer& pk, bool write) { fill_form(pk, write, pForm, *f); });
}

BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (!lookup(hPrinter, false)) return FALSE;
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  auto f = form_from_info(pForm);
  if (!f) return fail(ERROR_INVALID_PARAMETER);
  DWORD rc = SpoolStore::add_form(*f);
  return rc == ERROR_SUCCESS ? TRUE : fail(rc);
}

BOOL SetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (!lookup(hPrinter, false)) return FALSE;
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  auto f = form_from_info(pForm);
  if (!f || !pFormName) return fail(ERROR_INVALID_PARAMETER);
  // Two names are in play: pFormName picks the form to change, while the record brings its own
  // name along in f.
  DWORD rc = SpoolStore::set_form(to_utf8(pFormName), *f);
  return rc == ERROR_SUCCESS ? TRUE : fail(rc);
}

BOOL DeleteFormW(HANDLE hPrinter, LPCWSTR pFormName) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (!lookup(hPrinter, false)) return FALSE;
  if (!pFormName) return fail(ERROR_INVALID_PARAMETER);
  DWORD rc = SpoolStore::delete_form(to_utf8(pFormName));
  return rc == ERROR_SUCCESS ? TRUE : fail(rc);
}

// The printer data calls return their error code directly instead of a BOOL, so a caller should
// test the result and not GetLastError.
DWORD GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData,
                        DWORD nSize, LPDWORD pcbNeeded) {
  if (!pel::spool::spooler_up()) return RPC_S_SERVER_UNAVAILABLE;
  PrinterHandle* h = lookup(hPrinter);
  if (!h) return ERROR_INVALID_HANDLE;
  if (!pKeyName || !*pKeyName || !pValueName || !pcbNeeded) return ERROR_INVALID_PARAMETER;
  auto data = SpoolStore::printer_data(h->printer);
  // Key and value names compare without case, as the registry's do.
  auto k = find_without_case(data, to_utf8(pKeyName));
  if (k == data.end()) return ERROR_FILE_NOT_FOUND;
  auto v = find_without_case(k->second, to_utf8(pValueName));
  if (v == k->second.end()) return ERROR_FILE_NOT_FOUND;
  *pcbNeeded = static_cast<DWORD>(v->second.bytes.size());
  if (pType) *pType = v->second.type;
  // Size and type are already stored at this point, so a first call with a null buffer learns
  // both. A null buffer gets ERROR_MORE_DATA even for a value of zero bytes; with any buffer such
  // a value succeeds.
  if (!pData || nSize < v->second.bytes.size()) return ERROR_MORE_DATA;
  std::memcpy(pData, v->second.bytes.data(), v->second.bytes.size());
  return ERROR_SUCCESS;
}

DWORD GetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                      LPDWORD pcbNeeded) {
  if (!pel::spool::spooler_up()) return RPC_S_SERVER_UNAVAILABLE;
  // The short form works on one fixed key, as SetPrinterDataW, DeletePrinterDataW and
  // EnumPrinterDataW do, so values set through one are seen by the others.
  return GetPrinterDataExW(hPrinter, PEL_PRINTER_DRIVER_DATA_KEY, pValueName, pType, pData, nSize, pcbNeeded);
}

DWORD SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData,
                        DWORD cbData) {
  if (!pel::spool::spooler_up()) return RPC_S_SERVER_UNAVAILABLE;
  PrinterHandle* h = lookup(hPrinter);
  if (!h) return ERROR_INVALID_HANDLE;
  if (!pKeyName || !*pKeyName || !pValueName || (!pData && cbData > 0)) return ERROR_INVALID_PARAMETER;
  pel::SpoolValue v;
  v.type = Type;
  if (cbData) v.bytes.assign(reinterpret_cast<const char*>(pData), cbData);
  // The store answers just yes or no, and each no is reported as ERROR_ACCESS_DENIED.
  return SpoolStore::set_printer_data(h->printer, to_utf8(pKeyName), to_utf8(pValueName), v) ? ERROR_SUCCESS
                                                                                              : ERROR_ACCESS_DENIED;
}

DWORD SetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  if (!pel::spool::spooler_up()) return RPC_S_SERVER_UNAVAILABLE;
  return SetPrinterDataExW(hPrinter, PEL_PRINTER_DRIVER_DATA_KEY, pValueName, Type, pData, cbData);
}

DWORD DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName) {
  if (!pel::spool::spooler_up()) return RPC_S_SERVER_UNAVAILABLE;
  PrinterHandle* h = lookup(hPrinter);
  if (!h) return ERROR_INVALID_HANDLE;
  if (!pKeyName || !pValueName) return ERROR_INVALID_PARAMETER;
  return SpoolStore::delete_printer_data(h->printer, to_utf8(pKeyName), to_utf8(pValueName)) ? ERROR_SUCCESS
                                                                                              : ERROR_FILE_NOT_FOUND;
}

DWORD DeletePrinterDataW(HANDLE hPrinter, LPCWSTR pValueName) {
  if (!pel::spool::spooler_up()) return RPC_S_SERVER_UNAVAILABLE;
  return DeletePrinterDataExW(hPrinter, PEL_PRINTER_DRIVER_DATA_KEY, pValueName);
}

DWORD EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName, LPDWORD pcbValueName,
                       LPDWORD pType, LPBYTE pData, DWORD cbData, LPDWORD pcbData) {
  if (!pel::spool::spooler_up()) return RPC_S_SERVER_UNAVAILABLE;
  PrinterHandle* h = lookup(hPrinter);
  if (!h) return ERROR_INVALID_HANDLE;
  if (!pcbValueName || !pcbData) return ERROR_INVALID_PARAMETER;
  auto data = SpoolStore::printer_data(h->printer);
  auto k = data.find(to_utf8(PEL_PRINTER_DRIVER_DATA_KEY));
  if (k == data.end() || dwIndex >= k->second.size()) return ERROR_NO_MORE_ITEMS;
  auto it = k->second.begin();
  // The index is simply a position in the map, which is read anew on each call. A value added or
  // deleted between two calls shifts those behind it, so a loop that deletes as it goes should
  // stay at index 0.
  std::advance(it, dwIndex);
  std::u16string name = to_utf16(it->first);
  const DWORD name_bytes = static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR));
  *pcbValueName = name_bytes;
  *pcbData = static_cast<DWORD>(it->second.bytes.size());
  if (pType) *pType = it->second.type;
  // Name and data are delivered together or not at all. Both sizes are set by now, so one call
  // with null buffers is enough to size the two; a name of 4 units needs 10 bytes.
  if (!pValueName || cbValueName < name_bytes || !pData || cbData < it->second.bytes.size()) return ERROR_MORE_DATA;
  std::memcpy(pValueName, name.c_str(), name_bytes);
  std::memcpy(pData, it->second.bytes.data(), it->second.bytes.size());
  return ERROR_SUCCESS;
}

// Opens a document on the handle and returns its job id, or 0 on failure. It creates the job in
// the store, opens the file that will take the bytes, and leaves both with the handle for
// WritePrinter and EndDocPrinter.
DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  if (!pel::spool::spooler_up()) return 0;
  PrinterHandle* h = lookup(hPrinter);
  if (!h) return 0;
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  if (!pDocInfo) return fail(ERROR_INVALID_PARAMETER);
  // A handle holds one document at a time; starting another would overwrite the pointer and lose
  // the first one's descriptor and memory.
  if (h->job) return fail(ERROR_INVALID_PRINTER_STATE);
  DOC_INFO_1W doc;
  std::memcpy(&doc, pDocInfo, sizeof doc);
  auto p = SpoolStore::printer(h->printer);
  if (!p) return fail(ERROR_INVALID_PRINTER_NAME);
  pel::SpoolJob job;
  job.printer = h->printer;
  job.document = to_utf8(doc.pDocName);
  job.output = to_utf8(doc.pOutputFile);
  job.datatype = doc.pDatatype && *doc.pDatatype ? to_utf8(doc.pDatatype) : p->datatype;
  job.user = user_name();
  job.machine = machine_name();
  job.status = JOB_STATUS_SPOOLING;
  job.status_text = "spooling";
  // Tested after the printer's own datatype has stood in for a missing one, so a printer whose
  // default isn't RAW refuses documents that name no type. The test comes before create_job, so
  // there is no job to undo yet.
  if (job.datatype != "RAW") return fail(ERROR_INVALID_DATATYPE);
  std::string bytes_path, error;
  auto made = SpoolStore::create_job(job, &bytes_path, &error);
  if (!made) return fail(ERROR_CAN_NOT_COMPLETE);
  // No O_CREAT: create_job must have made the file already. O_CLOEXEC keeps the descriptor out of
  // programs the caller starts while the document is open.
  int fd = ::open(bytes_path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    // Without this the store would keep a job in the spooling state that no handle could ever
    // finish.
    SpoolStore::delete_job(made->id);
    return fail(ERROR_CAN_NOT_COMPLETE);
  }
  h->job = new OpenJob{*made, fd};
  return made->id;
}

BOOL StartPagePrinter(HANDLE hPrinter) {
  if (!pel::spool::spooler_up()) return FALSE;
  PrinterHandle* h = lookup(hPrinter);
  if (!h) return FALSE;
  if (!h->job) return fail(ERROR_SPL_NO_STARTDOC);
  h->job->in_page = true;
  return TRUE;
}

BOOL EndPagePrinter(HANDLE hPrinter) {
  if (!pel::spool::spooler_up()) return FALSE;
  PrinterHandle* h = lookup(hPrinter);
  if (!h) return FALSE;
  if (!h->job) return fail(ERROR_SPL_NO_STARTDOC);
  // A page counts when it ends, and only if one was begun. Start, start, end, end therefore makes
  // one page: the second start changes nothing and the second end finds in_page already false.
  if (h->job->in_page) ++h->job->job.pages;
  h->job->in_page = false;
  return TRUE;
}

// Appends bytes to the open job. No page has to be open, only a document. The count is zeroed
// before the other checks, so a caller that ignores the result doesn't read an old number, and a
// partial write is reported as 0 written.
BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  if (!pel::spool::spooler_up()) return FALSE;
  if (pcWritten) *pcWritten = 0;
  PrinterHandle* h = lookup(hPrinter);
  if (!h) return FALSE;
  if (!pcWritten || (!pBuf && cbBuf > 0)) return fail(ERROR_INVALID_PARAMETER);
  if (!h->job) return fail(ERROR_SPL_NO_STARTDOC);
  if (_write(h->job->fd, pBuf, cbBuf) != static_cast<ptrdiff_t>(cbBuf)) {
    // A job that lost bytes must not be delivered as if whole.
    h->job->failed = true;
    return fail(ERROR_WRITE_FAULT);
  }
  h->job->job.size += cbBuf;
  *pcWritten = cbBuf;
  return TRUE;
}

namespace {

// Decides how EndDocPrinter sends a job: true delivers it within the call, false tries a detached
// sender first. It holds for the whole process, and being atomic it may be switched while other
// threads print.
std::atomic<bool> g_wait_for_delivery{true};

// Delivers the job from a process of its own, detached from the caller (a
// grandchild, so nobody has to reap it). The sender owns the job before the
// caller goes on, so the caller's end never reads as a sender that died;
// false when it could not start, and then nobody sends.
bool start_sender(uint32_t id) {
  // The pipe carries one byte, from the sender to the caller, to say that the job has been
  // adopted.
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return false;
  }
  if (child == 0) {
    ::close(ready[0]);
    const pid_t sender = ::fork();
    // The middle process leaves at once, so the caller's waitpid is short and the sender passes to
    // another parent. _exit is used so that the copies don't run the caller's exit handlers or
    // flush its buffered output a second time.
    if (sender != 0) ::_exit(sender > 0 ? 0 : 1);
    ::setsid();
    // The sender may outlive the caller, so it gives up the inherited standard streams; otherwise
    // someone reading the caller's output through a pipe would wait until delivery was over.
    int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    // Adoption must come before the byte is sent. If it fails, the process ends, the pipe closes
    // without a byte, and the caller knows that the job is still its own to deliver.
    if (!SpoolStore::adopt_job(id)) ::_exit(1);
    const char taken = 1;
    if (::write(ready[1], &taken, 1) != 1) ::_exit(1);
    ::close(ready[1]);
    std::string error;
    SpoolStore::deliver_job(id, std::string(), &error);
    ::_exit(0);
  }
  ::close(ready[1]);
  // The caller closed its own write end just above. If it had not, the read below could wait for
  // ever when the sender dies without writing, as end of file comes only once every write end is
  // closed.
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  char taken = 0;
  ssize_t got;
  while ((got = ::read(ready[0], &taken, 1)) < 0 && errno == EINTR) {
  }
  ::close(ready[0]);
  // True needs both signs: the middle process exited with 0, so the second fork worked, and
  // exactly one byte arrived, so the job was adopted. A read of 0 means the sender ended first.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 1;
}

}  // namespace

BOOL EndDocPrinter(HANDLE hPrinter) {
  if (!pel::spool::spooler_up()) return FALSE;
  PrinterHandle* h = lookup(hPrinter);
  if (!h) return FALSE;
  if (!h->job) return fail(ERROR_SPL_NO_STARTDOC);
  OpenJob* open = h->job;
  // A page still open at the end of the document is counted as if EndPagePrinter had been called.
  if (open->in_page) ++open->job.pages;
  bool closed = ::fsync(open->fd) == 0;
  // close stands first in the condition so that it runs even after fsync failed. Either failure
  // may mean lost bytes, and both lead to the error branch below.
  closed = ::close(open->fd) == 0 && closed;
  // Marks the descriptor as closed so that close_job doesn't close the number again; by then it
  // might belong to another file.
  open->fd = -1;
  // Copied because close_job frees the original, while the final status and totals still have to
  // be stored.
  pel::SpoolJob job = open->job;
  const bool failed = open->failed || !closed;
  close_job(h);
  if (failed) {
    job.status = JOB_STATUS_ERROR;
    job.status_text = "error: the job's bytes could not be stored";
    // The damaged job is kept in the store with its error text and not deleted, so GetJobW can
    // still show what happened. The handle is free for a new document either way.
    SpoolStore::update_job(job);
    return fail(ERROR_WRITE_FAULT);
  }
  job.status = JOB_STATUS_PRINTING;
  job.status_text = "printing";
  // The store must have the final page and byte counts before anything is sent, because the sender
  // and deliver_job are given only the job's id.
  SpoolStore::update_job(job);
  // The spooler has the job now: a port that fails leaves it in error for a
  // resend, which GetJobW shows; the document itself ended well.
  if (!g_wait_for_delivery.load() && start_sender(job.id)) return TRUE;
  std::string error;
  SpoolStore::deliver_job(job.id, std::string(), &error);
  return TRUE;
}

void PelSpoolWaitForDelivery(BOOL wait) { g_wait_for_delivery.store(wait != FALSE); }

BOOL AbortPrinter(HANDLE hPrinter) {
  if (!pel::spool::spooler_up()) return FALSE;
  PrinterHandle* h = lookup(hPrinter);
  if (!h) return FALSE;
  if (!h->job) return fail(ERROR_SPL_NO_STARTDOC);
  // As in ClosePrinter, the id has to be saved before close_job frees the job. The record is then
  // deleted, so unlike a failed document an aborted one leaves no job to look up.
  uint32_t id = h->job->job.id;
  close_job(h);
  SpoolStore::delete_job(id);
  return TRUE;
}

BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (!pel::spool::spooler_up()) return FALSE;
  PrinterHandle* h = lookup(hPrinter);
  if (!h) return FALSE;
  if (!pcbNeeded) return fail(ERROR_INVALID_PARAMETER);
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  std::optional<pel::SpoolJob> job;
  // While this handle's document is open, its own copy is the one that is up to date: pages and
  // size grow there and reach the store only at the end. Another handle asking for the same job
  // sees the stored counts.
  if (h->job && h->job->job.id == JobId) {
    job = h->job->job;
  } else {
    job = SpoolStore::job(JobId);
  }
  // A job of another printer is refused with the same error as an unknown id, so a handle shows
  // only its own printer's jobs.
  if (!job || job->printer != h->printer) return fail(ERROR_INVALID_PARAMETER);
  return pack(pJob, cbBuf, pcbNeeded, sizeof(JOB_INFO_1W), [&](Packer& pk, bool write) {
    JOB_INFO_1W r{};
    r.JobId = job->id;
    r.pPrinterName = pk.str(job->printer);
    r.pMachineName = pk.str(job->machine);
    r.pUserName = pk.str(job->user);
    r.pDocument = pk.str(job->document);
    r.pDatatype = pk.str(job->datatype);
    r.pStatus = pk.str(job->status_text);
    r.Status = job->status;
    r.Priority = 1;
    r.Position = 1;
    r.TotalPages = job->pages;
    // Splits milliseconds into whole seconds and the rest: 1700000000123 gives 1700000000 seconds
    // and 123 milliseconds. The time is given in UTC. tm counts years from 1900 and months from 0,
    // hence the two additions, and the weekday comes before the day of the month.
    std::time_t t = static_cast<std::time_t>(job->submitted_ms / 1000);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    r.Submitted = {static_cast<WORD>(tm.tm_year + 1900), static_cast<WORD>(tm.tm_mon + 1),
                   static_cast<WORD>(tm.tm_wday),        static_cast<WORD>(tm.tm_mday),
                   static_cast<WORD>(tm.tm_hour),        static_cast<WORD>(tm.tm_min),
                   static_cast<WORD>(tm.tm_sec),         static_cast<WORD>(job->submitted_ms % 1000)};
    if (write) std::memcpy(pJob, &r, sizeof r);
  });
}
