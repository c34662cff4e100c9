/*
 * Keeps printers, ports, drivers, forms and device modes in the registry and print jobs as files
 * in the spool folder, and sends a job's bytes out through its printer's port. Registry reads go
 * through read() and machine-wide changes through machine_edit(), whose callback checks for
 * clashes and use in the same step as the write. A job is a text record "<id>.job" beside its
 * bytes "<id>.spl", and records change under store_lock(). create_job starts a job, and
 * deliver_job deletes it on success or records why it failed. A job also names its owning process,
 * so one left by a dead program is settled when next read.
 */
#include "platform/spool_store.h"
#include "platform/staging.h"

#include <fcntl.h>
#include <signal.h>
#include <arpa/inet.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "form_table.h"
#include "platform/file_lock.h"
#include "text_codec.h"
#include "platform/regtree.h"
#include "platform/root.h"
#include "lpr_sender.h"
#include "port_sender.h"
#include "platform/winerror.h"
#include "platform/port_community.h"
#include "platform/printadmin.h"
#include "platform/winspool.h"

namespace fs = std::filesystem;

namespace pel {

namespace {

// A driver's files land in "<environment>/3/.staging-<pid>-XXXXXX" first.
constexpr const char* kStagingPrefix = ".staging-";



using Record = std::map<std::string, std::string>;

// Percent-codes the characters that would break a record's one-line key=value form. A document
// named "a=b%" is stored as "a%3Db%25" and a newline as "%0A", so the first '=' on a line is its
// separator and the line end closes the value. The loop takes unsigned char, since a negative char
// would compare below 0x20 and UTF-8 text would be coded too.
std::string escape(const std::string& s) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == '\t') {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reverses escape(): "%3D" gives 3 * 16 + 13 = 61, which is '='. A '%' without two hex digits
// after it is kept as it stands, so such text still reads.
std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() + 0 && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Gives none when the file cannot be opened, but an empty string when it is empty; create_job
// takes none as a counter that has not been written yet.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Lands a whole file at once: a reader sees the old or the new content.
bool write_file(const std::string& path, const std::string& content, mode_t mode = 0644) {
  // The temporary file lies beside the target so that the rename stays within one filesystem; a
  // rename across two would fail.
  std::string temp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  const char* p = content.data();
  size_t n = content.size();
  bool ok = true;
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ok = false;
      break;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  // mkstemp makes the file with mode 0600, so the wanted mode is set before the rename shows it to
  // readers. Each call stands before "&& ok" so that it runs even after a failed write: the
  // descriptor is closed in either case, and an error reported by close still stops the rename.
  ok = ::fchmod(fd, mode) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// Copies a file into a fresh one with MODE, in the kernel where it can: a
// driver's modules run to hundreds of megabytes and never pass through memory.
bool copy_file(const std::string& from, const std::string& to, mode_t mode) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // O_EXCL fails on a name that is there already, so the unlink after a failed copy removes a file
  // that this call made.
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true, in_kernel = true;
  for (;;) {
    ssize_t n = -1;
    if (in_kernel) {
      // With null offsets the kernel uses and advances both descriptors' own positions, so a
      // switch to read and write after some chunks goes on where the last chunk ended. One call
      // asks for at most 1 GiB, and 0 means the end of the file.
      n = ::copy_file_range(in, nullptr, out, nullptr, size_t{1} << 30, 0);
      // Filesystems that cannot copy between themselves take the plain path.
      if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
        in_kernel = false;
        continue;
      }
    } else {
      char buffer[1 << 16];
      n = ::read(in, buffer, sizeof buffer);
      // A write may take fewer bytes than asked, so the inner loop runs until the whole chunk is
      // out. A failed write sets n to -1, which ends the outer loop just as a failed read does.
      for (ssize_t done = 0; n > 0 && done < n;) {
        const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
          n = -1;
          break;
        }
        done += w;
      }
    }
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
  }
  // The mode is set here and not at open, where the process's umask could clear some of its bits.
  ok = ::fchmod(out, mode) == 0 && ok;
  ok = ::close(out) == 0 && ok;
  ::close(in);
  if (!ok) ::unlink(to.c_str());
  return ok;
}

// Lines without '=' are skipped, and a key that appears twice keeps its last value. The line is
// split before its halves are unescaped; the other way round, a coded '=' inside a key would be
// taken for the separator.
std::optional<Record> read_record(const std::string& path) {
  auto text = read_file(path);
  if (!text) return std::nullopt;
  Record r;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    r[unescape(line.substr(0, eq))] = unescape(line.substr(eq + 1));
  }
  return r;
}

bool write_record(const std::string& path, const Record& r) {
  std::string text;
  for (const auto& [k, v] : r) text += escape(k) + "=" + escape(v) + "\n";
  return write_file(path, text);
}

std::string get(const Record& r, const std::string& key) {
  auto it = r.find(key);
  return it == r.end() ? std::string() : it->second;
}

// Falls back when the key is absent or empty, when the number overflows, or when anything follows
// the digits: "12x" gives the fallback, not 12. errno is cleared first because strtoll sets it on
// overflow but does not reset it on success.
long long get_int(const Record& r, const std::string& key, long long fallback) {
  auto it = r.find(key);
  if (it == r.end() || it->second.empty()) return fallback;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(it->second.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return fallback;
  return v;
}

// The answer comes from is_directory and not from create_directories, whose false can also mean
// that the folder was there before.
bool ensure_dir(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

// Serialises every change across threads and processes.
pel::FileLock store_lock() {
  // The lock file lies in the spool folder, so the folder is made first; on a new machine there
  // would be nowhere to open the lock otherwise. The caller holds the lock through the returned
  // object and has to keep that alive while it works.
  const std::string dir = SpoolStore::folder();
  ensure_dir(dir);
  return pel::FileLock(dir + "/lock", 0644);
}

// Device files lie under PEL_DEV_ROOT, as the USB layer's do (tests give their own).
std::string dev_root() {
  const char* v = std::getenv("PEL_DEV_ROOT");
  return v && *v ? v : "";
}

std::string drivers_dir() { return SpoolStore::folder() + "/drivers"; }
std::string jobs_dir() { return SpoolStore::folder() + "/jobs"; }

// Returning false lets a bool method write "return set_error(...)"; in a comma expression the same
// call serves methods that return a code or a string. A null error pointer is allowed, and the
// text is then dropped.
bool set_error(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// ---- the machine hive's print keys ----------------------------------------

const std::string kPrint = "SYSTEM\\CurrentControlSet\\Control\\Print";
// These strings are built at start-up in the order they are defined, so kPrint has to stay above
// them and kMonitors above the two port keys made from it.
const std::string kPrinters = kPrint + "\\Printers";
const std::string kEnvironments = kPrint + "\\Environments";
const std::string kMonitors = kPrint + "\\Monitors";
const std::string kTcpPorts = kMonitors + "\\Standard TCP/IP Port\\Ports";
const std::string kLprPorts = kMonitors + "\\LPR Port\\Ports";
// The local port monitor's ports: one value each, as Windows keeps them.
const std::string kLocalPorts = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports";
const std::string kForms = kPrint + "\\Forms";
// Per-user device modes, in each user's own hive.
const std::string kUserDevModes = "Printers\\DevModePerUser";

// The "Protocol" numbers of a TCP/IP port: add_monitor_port writes them, and port_in turns them
// back into "tcp" and "lpr". Another number reads as "unknown".
constexpr uint32_t kRawProtocol = 1;
constexpr uint32_t kLprProtocol = 2;

// A connection's \\server\printer is a key name with "," for each backslash, as
// Windows writes it; a printer name never holds ",", so the key gives the
// name back.
std::string printer_key(const std::string& name) {
  // \\srv\laser becomes the key name ",,srv,laser". Left as they are, its backslashes would be
  // read as levels of the registry path.
  std::string key = name;
  std::replace(key.begin(), key.end(), '\\', ',');
  return kPrinters + "\\" + key;
}
std::string printer_of_key(std::string key) {
  std::replace(key.begin(), key.end(), ',', '\\');
  return key;
}
std::string port_key(const std::string& name) { return kTcpPorts + "\\" + name; }
std::string lpr_port_key(const std::string& name) { return kLprPorts + "\\" + name; }

// The port monitors every machine has, with the files Windows names them by.
struct BuiltinMonitor {
  const char* name;
  const char* dll;
};
// monitors() lists these even before their keys exist, and add_monitor and delete_monitor refuse
// their names.
constexpr BuiltinMonitor kBuiltinMonitors[] = {
    {"Local Port", "localspl.dll"}, {"Standard TCP/IP Port", "tcpmon.dll"}, {"LPR Port", "lprmon.dll"}};
// Each environment has its own list, so one name can stand for two drivers, one for x64 and one
// for x86.
std::string driver_key(const std::string& environment, const std::string& name) {
  return kEnvironments + "\\" + environment + "\\Drivers\\Version-3\\" + name;
}

// REG_SZ bytes: UTF-16LE with its terminator.
std::string sz(const std::string& utf8) {
  // Shifting writes the low byte first whatever the machine's own byte order: "A" gives 41 00 00
  // 00.
  std::u16string w = spool::to_utf16(utf8);
  std::string out;
  out.reserve((w.size() + 1) * 2);
  for (char16_t c : w) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  out.append(2, '\0');
  return out;
}

// An odd last byte is ignored. The bytes pass through unsigned char because a negative char would
// fill the upper bits of the unit with ones.
std::u16string utf16_of(const std::string& bytes) {
  std::u16string w;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    w.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8));
  return w;
}

// A string value's text up to its first NUL; what a program put there by hand
// may lack the terminator.
std::string text_of(const std::optional<RegValue>& v) {
  if (!v || (v->type != REG_SZ && v->type != REG_EXPAND_SZ)) return {};
  std::u16string w = utf16_of(v->data);
  auto nul = w.find(u'\0');
  if (nul != std::u16string::npos) w.resize(nul);
  return spool::to_utf8(w);
}

// Splits strings that each end in a NUL, with an empty string closing the list: a, NUL, b, NUL,
// NUL gives {a, b}. If the last terminator or the closing string is missing, the text is read to
// its end. A value of another type gives an empty list.
std::vector<std::string> texts_of(const std::optional<RegValue>& v) {
  std::vector<std::string> out;
  if (!v || v->type != REG_MULTI_SZ) return out;
  std::u16string w = utf16_of(v->data);
  size_t start = 0;
  while (start < w.size()) {
    size_t nul = w.find(u'\0', start);
    if (nul == std::u16string::npos) nul = w.size();
    if (nul == start) break;  // the closing empty string
    out.push_back(spool::to_utf8(w.substr(start, nul - start)));
    start = nul + 1;
  }
  return out;
}

// An empty list is two zero bytes. An empty item would read back in texts_of as the end of the
// list and hide those after it; add_driver refuses empty file names before they get here.
std::string multi_sz(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& s : items) out += sz(s);
  out.append(2, '\0');
  return out;
}

// "a.b.c.d" as Windows keeps a driver's version: 16 bits a part, a first; 0
// for text of another form.
uint64_t packed_version(const std::string& text) {
  uint64_t v = 0;
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    size_t end = at;
    while (end < text.size() && end - at < 5 && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == at) return 0;
    // stoul cannot throw here, since its text is one to five digits.
    const unsigned long n = std::stoul(text.substr(at, end - at));
    if (n > 0xFFFF) return 0;
    v = (v << 16) | n;
    if (part == 3) return end == text.size() ? v : 0;
    if (end >= text.size() || text[end] != '.') return 0;
    at = end + 1;
  }
  return v;
}

// A driver's version: the 64-bit value Windows keeps, or text stored before.
std::string version_of(const std::optional<RegValue>& v) {
  if (!v || v->type != REG_QWORD || v->data.size() != 8) return text_of(v);
  uint64_t n = 0;
  for (int i = 7; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(v->data[static_cast<size_t>(i)]);
  return std::to_string((n >> 48) & 0xFFFF) + "." + std::to_string((n >> 32) & 0xFFFF) + "." +
         std::to_string((n >> 16) & 0xFFFF) + "." + std::to_string(n & 0xFFFF);
}

// Low byte first on any machine: 515, which is 0x203, gives 03 02 00 00.
std::string dword(uint32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

// A value of another type or length counts as absent, so the default that a caller gives to
// value_or also covers a damaged value.
std::optional<uint32_t> dword_of(const std::optional<RegValue>& v) {
  if (!v || v->type != REG_DWORD || v->data.size() != 4) return std::nullopt;
  uint32_t x = 0;
  for (int i = 3; i >= 0; --i) x = x << 8 | static_cast<unsigned char>(v->data[i]);
  return x;
}

// A TCP/IP port's community that an older installation left in clear is
// sealed whenever the spooler writes the machine hive; on a machine without
// keys it stays as it is.
void seal_clear_communities(RegTree& t) {
  for (const auto& name : t.subkeys(kTcpPorts)) {
    const std::string k = port_key(name);
    std::string stored = text_of(t.value(k, "SNMP Community"));
    if (!port_community_is_clear(stored)) continue;
    // The clear text is wiped from this copy as soon as the sealed form is made. An empty result
    // means that it could not be sealed, and the stored value is then left alone.
    const std::string sealed = port_community_at_rest(stored);
    explicit_bzero(stored.data(), stored.size());
    if (!sealed.empty()) t.set_value(k, "SNMP Community", REG_SZ, sz(sealed));
  }
}

// Every change of the machine hive by the spooler.
LONG machine_edit(const std::function<LONG(RegTree&)>& change) {
  // Sealing runs in the same edit as the change and after it, so a community in clear is caught
  // whatever the change was about. A change that returned an error skips it, and its code is
  // passed back.
  return registry_edit(HKEY_LOCAL_MACHINE, [&](RegTree& t) -> LONG {
    const LONG r = change(t);
    if (r == ERROR_SUCCESS) seal_clear_communities(t);
    return r;
  });
}

// One registry step of the spooler; the error text when the hive refused it.
bool edit(const std::function<LONG(RegTree&)>& change, LONG* code = nullptr) {
  LONG r = machine_edit(change);
  if (code) *code = r;
  return r == ERROR_SUCCESS;
}

// Runs look over the hive and hands back its result. out starts default-made, so a caller gets an
// empty list or none if the hive could not be opened and look did not run. look returns by value
// so that nothing points into t once the callback has ended.
template <typename T>
T read(const std::function<T(const RegTree&)>& look, HKEY hive = HKEY_LOCAL_MACHINE) {
  T out{};
  registry_read(hive, [&](const RegTree& t) {
    out = look(t);
    return ERROR_SUCCESS;
  });
  return out;
}

std::string hive_error(LONG code) {
  if (code == ERROR_ACCESS_DENIED) return "the registry's machine hive may not be changed by this user";
  if (code == ERROR_BADDB) return "the registry's machine hive cannot be read";
  return "cannot write the registry (error " + std::to_string(code) + ")";
}

// Reads a printer's key and fills gaps with defaults: the name asked for, datatype RAW, and local
// plus queued as attributes. Port and driver are taken as bare names and not looked up, so a
// printer whose port is gone can still be listed and given another.
std::optional<SpoolPrinter> printer_in(const RegTree& t, const std::string& name) {
  const std::string k = printer_key(name);
  if (!t.has_key(k)) return std::nullopt;
  SpoolPrinter p;
  p.name = text_of(t.value(k, "Name"));
  if (p.name.empty()) p.name = name;
  p.port = text_of(t.value(k, "Port"));
  p.driver = text_of(t.value(k, "Printer Driver"));
  p.comment = text_of(t.value(k, "Description"));
  p.location = text_of(t.value(k, "Location"));
  p.datatype = text_of(t.value(k, "Datatype"));
  if (p.datatype.empty()) p.datatype = "RAW";
  p.share_name = text_of(t.value(k, "Share Name"));
  p.attributes = dword_of(t.value(k, "Attributes")).value_or(PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_QUEUED);
  auto dm = t.value(k, "Default DevMode");
  if (dm && dm->type == REG_BINARY) p.devmode = dm->data;
  return p;
}

// The community is opened only for callers that get the port.
std::optional<SpoolPort> port_in(const RegTree& t, const std::string& name, bool community = false) {
  // The lookup goes from local ports to LPR and then to TCP/IP, so a name in one list hides the
  // same name in the next; port_taken keeps newly added names apart across the three.
  if (name == "FILE:" || (SpoolStore::valid_local_port_name(name) && t.value(kLocalPorts, name))) {
    SpoolPort p;
    // The name as it was added, whatever case it is asked by.
    p.name = name == "FILE:" ? name : t.value(kLocalPorts, name)->name;
    p.kind = SpoolStore::local_port_kind(p.name);
    return p;
  }
  if (SpoolStore::valid_local_port_name(name) && t.has_key(lpr_port_key(name))) {
    // The LPR monitor's form: "Server Name", "Printer Name" and time-outs.
    const std::string k = lpr_port_key(name);
    SpoolPort p;
    p.name = name;
    // The port is reported by its key's own spelling, found here without regard to case, and not
    // by the spelling the caller used.
    for (const auto& sub : t.subkeys(kLprPorts))
      if (strcasecmp(sub.c_str(), name.c_str()) == 0) p.name = sub;
    p.kind = "lpr";
    p.monitor = "LPR Port";
    p.host = text_of(t.value(k, "Server Name"));
    p.queue = text_of(t.value(k, "Printer Name"));
    // The LPR monitor's key holds no port number, so the line printer protocol's usual one is
    // filled in.
    p.port = 515;
    const uint32_t timeout = dword_of(t.value(k + "\\Timeouts", "DataTimeout")).value_or(300);
    // A time-out of 0 or of more than an hour is replaced by the default and not clamped: 7200
    // becomes 300, not 3600.
    p.timeout_seconds = timeout > 0 && timeout <= 3600 ? static_cast<int>(timeout) : 300;
    return p;
  }
  const std::string k = port_key(name);
  if (!SpoolStore::valid_port_name(name) || !t.has_key(k)) return std::nullopt;
  SpoolPort p;
  p.name = name;
  p.monitor = "Standard TCP/IP Port";
  for (const auto& sub : t.subkeys(kTcpPorts))
    if (strcasecmp(sub.c_str(), name.c_str()) == 0) p.name = sub;
  const uint32_t protocol = dword_of(t.value(k, "Protocol")).value_or(kRawProtocol);
  // A port with another protocol number is still returned, so that it can be listed and deleted;
  // deliver_job has no transport for it.
  p.kind = protocol == kLprProtocol ? "lpr" : protocol == kRawProtocol ? "tcp" : "unknown";
  p.host = text_of(t.value(k, "IPAddress"));
  // add_monitor_port fills either "IPAddress" or "HostName" and writes the other empty, so the
  // name is read when there is no address.
  if (p.host.empty()) p.host = text_of(t.value(k, "HostName"));
  // The default follows the protocol found above, so p.kind has to be set before this line.
  p.port = static_cast<int>(dword_of(t.value(k, "PortNumber")).value_or(p.kind == "lpr" ? 515 : 9100));
  uint32_t timeout = dword_of(t.value(k, "Timeout")).value_or(30);
  p.timeout_seconds = timeout > 0 && timeout <= 3600 ? static_cast<int>(timeout) : 30;
  p.queue = text_of(t.value(k, "Queue"));
  p.byte_counting = dword_of(t.value(k, "Double Spool")).value_or(0) != 0;
  // An empty community in the result can also mean that it was not asked for.
  p.snmp_community = community ? port_community_in_clear(text_of(t.value(k, "SNMP Community"))) : std::string();
  p.snmp_enabled = dword_of(t.value(k, "SNMP Enabled")).value_or(0) != 0;
  p.snmp_index = dword_of(t.value(k, "SNMP Index")).value_or(1);
  return p;
}

// Printers are tied to drivers of this environment: adding or updating a printer looks its driver
// up here, and delete_driver checks for printers in use for this one alone.
const char* const kLoadedEnvironment = "Windows x64";

// The registry holds bare file names, and full() puts the driver's folder "<base>/3/<name>/"
// before each. An empty name stays empty, so a driver without a help file does not seem to have
// the folder itself as one. A bad name or an unknown environment gives none before that folder's
// path is put together.
std::optional<SpoolDriver> driver_in(const RegTree& t, const std::string& name, const std::string& env) {
  if (!SpoolStore::valid_name(name)) return std::nullopt;
  const std::string base = SpoolStore::driver_directory(env);
  const std::string k = driver_key(env, name);
  if (base.empty() || !t.has_key(k)) return std::nullopt;
  const std::string dir = base + "/3/" + name + "/";
  auto full = [&](const std::string& f) { return f.empty() ? f : dir + f; };
  SpoolDriver d;
  d.name = name;
  d.environment = env;
  d.driver_path = full(text_of(t.value(k, "Driver")));
  d.data_file = full(text_of(t.value(k, "Data File")));
  d.config_file = full(text_of(t.value(k, "Configuration File")));
  d.help_file = full(text_of(t.value(k, "Help File")));
  for (const auto& f : texts_of(t.value(k, "Dependent Files"))) d.dependent_files.push_back(full(f));
  d.monitor = text_of(t.value(k, "Monitor"));
  d.default_datatype = text_of(t.value(k, "Datatype"));
  d.version = version_of(t.value(k, "DriverVersion"));
  d.date = text_of(t.value(k, "DriverDate"));
  d.inf_path = text_of(t.value(k, "InfPath"));
  return d;
}

std::optional<SpoolDriver> driver_in(const RegTree& t, const std::string& name) {
  return driver_in(t, name, kLoadedEnvironment);
}

// A form's value: size, imageable area, its number in the list and its flags.
std::string form_bytes(const SpoolForm& f, uint32_t number) {
  // The layout is eight little-endian 32-bit numbers, 32 bytes in all: width at 0, height at 4,
  // the four edges from 8 to 23, the list number at 24 and the flags at 28. user_forms_in reads
  // the first 24 bytes and set_form copies bytes 24 to 27, so a change of layout has to be made in
  // all three.
  std::string out;
  for (int32_t v : {f.width, f.height, f.left, f.top, f.right, f.bottom})
    out += dword(static_cast<uint32_t>(v));
  out += dword(number);
  out += dword(FORM_USER);
  return out;
}

// The imageable area must be non-empty and lie within the sheet. On a sheet 2100 wide, left 100
// with right 2000 passes, while right 2101 does not, nor does left equal to right.
bool valid_form(const SpoolForm& f) {
  return SpoolStore::valid_name(f.name) && f.width > 0 && f.height > 0 && f.left >= 0 && f.top >= 0 &&
         f.left < f.right && f.top < f.bottom && f.right <= f.width && f.bottom <= f.height;
}

std::vector<SpoolForm> user_forms_in(const RegTree& t) {
  std::vector<SpoolForm> out;
  for (const auto& v : t.values(kForms)) {
    if (v.type != REG_BINARY || v.data.size() < 24) continue;
    SpoolForm f;
    f.name = v.name;
    // Field i is the 4 bytes at i * 4. At least 24 bytes are there, and the type and length are
    // given right here, so dword_of cannot return none and its result may be dereferenced.
    int32_t* fields[6] = {&f.width, &f.height, &f.left, &f.top, &f.right, &f.bottom};
    for (int i = 0; i < 6; ++i)
      *fields[i] = static_cast<int32_t>(*dword_of(RegValue{"", REG_DWORD, v.data.substr(size_t(i) * 4, 4)}));
    if (valid_form(f)) out.push_back(f);  // a hand-made value that is no form is passed over
  }
  return out;
}

// The comparison is exact, case included, as it is in form() and add_form().
bool is_builtin_form(const std::string& name) {
  int count = 0;
  const spool::BuiltinForm* table = spool::builtin_forms(&count);
  for (int i = 0; i < count; ++i)
    if (name == table[i].name) return true;
  return false;
}

// A data key's name: parts separated by '\', none empty.
bool valid_data_key(const std::string& key) {
  // The key is appended to the printer's own path, so an empty part would make a malformed
  // registry path: "A\B" passes, while "\A", "A\" and "A\\B" do not.
  if (key.empty() || key.front() == '\\' || key.back() == '\\' || key.find("\\\\") != std::string::npos)
    return false;
  for (unsigned char c : key)
    if (c < 0x20) return false;
  return true;
}

// Walks the keys below base depth first and enters each one's values in out under its path
// relative to base, such as "A\B". A key without values gets no entry of its own, but its subkeys
// are still visited.
void collect_data(const RegTree& t, const std::string& base, const std::string& rel,
                  std::map<std::string, std::map<std::string, SpoolValue>>& out) {
  const std::string k = base + "\\" + rel;
  auto values = t.values(k);
  if (!values.empty()) {
    auto& m = out[rel];
    for (auto& v : values) m[v.name] = SpoolValue{v.type, std::move(v.data)};
  }
  for (const auto& sub : t.subkeys(k)) collect_data(t, base, rel + "\\" + sub, out);
}

// job_from_record has to know the same keys. Each update writes the whole record anew, so a field
// written here but not read there would be lost at the first read and rewrite.
Record job_record(const SpoolJob& j) {
  return {{"id", std::to_string(j.id)},         {"printer", j.printer},
          {"document", j.document},             {"datatype", j.datatype},
          {"output", j.output},                 {"user", j.user},
          {"machine", j.machine},               {"status", std::to_string(j.status)},
          {"status_text", j.status_text},       {"pages", std::to_string(j.pages)},
          {"size", std::to_string(j.size)},     {"submitted", std::to_string(j.submitted_ms)},
          {"owner_pid", std::to_string(j.owner_pid)}, {"owner_start", std::to_string(j.owner_start)}};
}

// A missing or malformed number becomes 0. For the id this makes read_job refuse the record, since
// create_job hands out ids from 1 up.
SpoolJob job_from_record(const Record& r) {
  SpoolJob j;
  j.id = static_cast<uint32_t>(get_int(r, "id", 0));
  j.printer = get(r, "printer");
  j.document = get(r, "document");
  j.datatype = get(r, "datatype");
  j.output = get(r, "output");
  j.user = get(r, "user");
  j.machine = get(r, "machine");
  j.status = static_cast<uint32_t>(get_int(r, "status", 0));
  j.status_text = get(r, "status_text");
  j.pages = static_cast<uint32_t>(get_int(r, "pages", 0));
  j.size = static_cast<uint64_t>(get_int(r, "size", 0));
  j.submitted_ms = get_int(r, "submitted", 0);
  j.owner_pid = static_cast<int32_t>(get_int(r, "owner_pid", 0));
  j.owner_start = static_cast<uint64_t>(get_int(r, "owner_start", 0));
  return j;
}

// A process's start time in clock ticks since boot; none when it is gone or
// only a zombie. With the pid it names one process even after pids wrap.
std::optional<uint64_t> process_start(long pid) {
  if (pid <= 0) return std::nullopt;
  auto text = read_file("/proc/" + std::to_string(pid) + "/stat");
  if (!text) return std::nullopt;
  // The command name may hold blanks and ')': the fields follow its last ')'.
  auto close = text->rfind(')');
  if (close == std::string::npos || close + 2 >= text->size()) return std::nullopt;
  // Counting as /proc does, the text after the name starts with field 3, the state, and field 22
  // is the start time, which the loop leaves in field. For "42 (a) b) S 1 ..." the last ')' is the
  // one before S, and two characters on the text starts at "S".
  std::istringstream in(text->substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) {
    if (!(in >> field)) return std::nullopt;
    if (i == 3 && (field == "Z" || field == "X")) return std::nullopt;
  }
  char* end = nullptr;
  unsigned long long v = std::strtoull(field.c_str(), &end, 10);
  if (*end != '\0') return std::nullopt;
  return v;
}

// Only a job that is being spooled or printed needs its program; a paused or failed one may
// outlive it. The start time settles reused pids: if pid 500 was recorded with start 1000 and now
// runs with start 9000, it is another process and the owner is gone.
bool owner_gone(const SpoolJob& j) {
  if (j.status != JOB_STATUS_SPOOLING && j.status != JOB_STATUS_PRINTING) return false;
  if (j.owner_pid <= 0) return false;  // no owner recorded: nothing to judge by
  auto start = process_start(j.owner_pid);
  return !start || *start != j.owner_start;
}

std::string job_path(uint32_t id) { return jobs_dir() + "/" + std::to_string(id) + ".job"; }

}  // namespace

// Such names become folder names and registry keys, so separators and control characters are
// refused. Refusing a leading dot also keeps a driver's name clear of the ".staging-" folders that
// lie beside the drivers. The limit of 200 counts bytes, not characters.
bool SpoolStore::valid_name(const std::string& name) {
  if (name.empty() || name.size() > 200 || name == "." || name == ".." || name[0] == '.') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ',' || c == '!') return false;
  }
  return true;
}

namespace {

// Counts the bytes that do not continue a UTF-8 character (10xxxxxx), so the two bytes of "é"
// count as 1.
size_t characters(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

bool has_control(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// Digits only, at least one.
bool all_digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

namespace {

// A local printer's or a share's name.
bool local_printer_name(const std::string& name) {
  if (name.empty() || characters(name) > 220 || name == "." || name == ".." || name[0] == '.' || has_control(name))
    return false;
  // A comma would come back from printer_of_key as a backslash, and it also ends the name in the
  // user's default printer value.
  return name.find_first_of("/\\,!") == std::string::npos;
}

}  // namespace

bool SpoolStore::is_connection_name(const std::string& name) {
  if (name.size() < 5 || name.compare(0, 2, "\\\\") != 0 || characters(name) > 220) return false;
  const size_t slash = name.find('\\', 2);
  if (slash == std::string::npos) return false;
  return local_printer_name(name.substr(2, slash - 2)) && local_printer_name(name.substr(slash + 1));
}

bool SpoolStore::valid_printer_name(const std::string& name) {
  return local_printer_name(name) || is_connection_name(name);
}

// The name becomes a single key level below the TCP/IP monitor; a backslash in it would reach
// deeper keys.
bool SpoolStore::valid_port_name(const std::string& name) {
  if (name.empty() || characters(name) > 63 || name[0] == '.' || name[0] == ' ' || has_control(name)) return false;
  return name.find_first_of("\\/,") == std::string::npos;
}

// Slashes and backslashes pass, since a local port is a value's name and may be a share such as
// \\srv\q. Names that become keys are held to more: valid_port_name for TCP/IP, and a further test
// in add_lpr_port for LPR.
bool SpoolStore::valid_local_port_name(const std::string& name) {
  if (name.empty() || characters(name) > 240 || has_control(name)) return false;
  return name.find(',') == std::string::npos;
}

// deliver_job picks the transport by this word. "USB001" is "usb" (exactly three digits), "LPT1:"
// is "lpt" and \\srv\q is "unc". What fits none of these, such as "COM1:" or "LPT1" without its
// colon, is "local", for which deliver_job has no transport.
std::string SpoolStore::local_port_kind(const std::string& name) {
  if (name == "FILE:") return "file";
  if (name.size() == 6 && strncasecmp(name.c_str(), "USB", 3) == 0 && all_digits(name.substr(3))) return "usb";
  if (name.size() >= 5 && strncasecmp(name.c_str(), "LPT", 3) == 0 && name.back() == ':' &&
      all_digits(name.substr(3, name.size() - 4)))
    return "lpt";
  if (name.size() > 2 && name[0] == '\\' && name[1] == '\\') return "unc";
  return "local";
}

std::string SpoolStore::folder() { return root_folder() + "/spool"; }

namespace {

// A name taken by any port, whatever its case.
bool port_taken(const RegTree& t, const std::string& name) {
  // FILE: is built in and need not have a registry entry, so it is compared by name.
  if (strcasecmp(name.c_str(), "FILE:") == 0) return true;
  if (SpoolStore::valid_local_port_name(name) && t.value(kLocalPorts, name)) return true;
  if (SpoolStore::valid_local_port_name(name) && t.has_key(lpr_port_key(name))) return true;
  return SpoolStore::valid_port_name(name) && t.has_key(port_key(name));
}

// Each built-in monitor's key names its file, so whoever walks the monitors'
// keys finds every one complete.
bool record_builtin_monitors(RegTree& t) {
  // Writes just the missing ones, so a "Driver" value that is there already is kept and a second
  // call changes nothing.
  for (const auto& m : kBuiltinMonitors)
    if (!t.value(kMonitors + "\\" + m.name, "Driver") &&
        !t.set_value(kMonitors + "\\" + m.name, "Driver", REG_SZ, sz(m.dll)))
      return false;
  return true;
}

bool builtin_monitor(const std::string& name) {
  for (const auto& m : kBuiltinMonitors)
    if (strcasecmp(m.name, name.c_str()) == 0) return true;
  return false;
}

// Whether the monitor's record holds together; the reason when not.
std::string tcp_port_problem(const SpoolPort& p) {
  // Empty text means that the port is fine. add_port shows the reason while add_monitor_port turns
  // any reason into ERROR_INVALID_PARAMETER, so both accept the same ports.
  if (!SpoolStore::valid_port_name(p.name)) return "bad port name \"" + p.name + "\"";
  if (p.kind != "tcp" && p.kind != "lpr") return "a TCP/IP port is raw (tcp) or LPR (lpr)";
  if (p.host.empty() || p.host.size() > 253 || p.host.find_first_of(" \t\r\n/\\") != std::string::npos ||
      has_control(p.host))
    return "bad host \"" + p.host + "\"";
  if (p.port <= 0 || p.port > 65535) return "bad port number";
  if (p.timeout_seconds <= 0 || p.timeout_seconds > 3600) return "bad time-out";
  if (characters(p.queue) > 32 || has_control(p.queue) || characters(p.snmp_community) > 32 ||
      has_control(p.snmp_community))
    return "bad queue or SNMP community";
  if (p.kind == "lpr" && p.queue.find_first_of(" \t") != std::string::npos) return "bad LPR queue";
  return {};
}

}  // namespace

uint32_t SpoolStore::add_monitor_port(const SpoolPort& p) {
  if (!tcp_port_problem(p).empty()) return ERROR_INVALID_PARAMETER;
  in_addr v4{};
  // A dotted IPv4 address goes under "IPAddress"; anything else, a host name or an IPv6 address,
  // goes under "HostName". The other of the two is written empty, which port_in relies on.
  const bool numeric = ::inet_pton(AF_INET, p.host.c_str(), &v4) == 1;
  LONG code = machine_edit([&](RegTree& t) -> LONG {
    // Tested inside the edit, so that the test and the writes below see the same registry tree.
    if (port_taken(t, p.name)) return ERROR_ALREADY_EXISTS;
    if (!record_builtin_monitors(t)) return ERROR_INVALID_PARAMETER;
    const std::string k = port_key(p.name);
    const uint32_t protocol = p.kind == "lpr" ? kLprProtocol : kRawProtocol;
    // The chain stops at the first value that cannot be set, and the edit then returns an error
    // instead of reporting a port with some of its values missing.
    bool done = t.set_value(k, "Protocol", REG_DWORD, dword(protocol)) &&
                t.set_value(k, "Version", REG_DWORD, dword(1)) &&
                t.set_value(k, "HostName", REG_SZ, sz(numeric ? "" : p.host)) &&
                t.set_value(k, "IPAddress", REG_SZ, sz(numeric ? p.host : "")) &&
                t.set_value(k, "HWAddress", REG_SZ, sz("")) &&
                t.set_value(k, "PortNumber", REG_DWORD, dword(static_cast<uint32_t>(p.port))) &&
                t.set_value(k, "Queue", REG_SZ, sz(p.queue)) &&
                t.set_value(k, "Double Spool", REG_DWORD, dword(p.byte_counting ? 1 : 0)) &&
                t.set_value(k, "SNMP Enabled", REG_DWORD, dword(p.snmp_enabled ? 1 : 0)) &&
                t.set_value(k, "SNMP Community", REG_SZ, sz(port_community_at_rest(p.snmp_community))) &&
                t.set_value(k, "SNMP Index", REG_DWORD, dword(p.snmp_index)) &&
                t.set_value(k, "Timeout", REG_DWORD, dword(static_cast<uint32_t>(p.timeout_seconds)));
    return done ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  });
  // Codes that the callback can give pass through; another one comes from the hive and is reported
  // as access denied. Other changes below end the same way, so a new code returned inside a
  // callback also has to be added to the list after it, or callers will see it as access denied.
  if (code == ERROR_SUCCESS || code == ERROR_ALREADY_EXISTS || code == ERROR_INVALID_PARAMETER) return code;
  return ERROR_ACCESS_DENIED;
}

bool SpoolStore::add_port(const SpoolPort& p, std::string* error) {
  if (p.name == "FILE:") return set_error(error, "the port FILE: is built in");
  // The text is worked out here because add_monitor_port, which makes the same test, gives back a
  // bare code.
  const std::string problem = tcp_port_problem(p);
  if (!problem.empty()) return set_error(error, problem);
  const uint32_t code = add_monitor_port(p);
  if (code == ERROR_SUCCESS) return true;
  if (code == ERROR_ALREADY_EXISTS) return set_error(error, "a port \"" + p.name + "\" is there already");
  return set_error(error, hive_error(static_cast<LONG>(code)));
}

uint32_t SpoolStore::add_local_port(const std::string& name) {
  if (!valid_local_port_name(name)) return ERROR_INVALID_PARAMETER;
  LONG code = machine_edit([&](RegTree& t) -> LONG {
    if (port_taken(t, name)) return ERROR_ALREADY_EXISTS;
    // A local port is nothing but a value's name with empty data; its kind is worked out from that
    // name each time it is read.
    return t.set_value(kLocalPorts, name, REG_SZ, sz("")) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  });
  if (code == ERROR_SUCCESS || code == ERROR_ALREADY_EXISTS || code == ERROR_INVALID_PARAMETER) return code;
  return ERROR_ACCESS_DENIED;
}

uint32_t SpoolStore::add_lpr_port(const std::string& name) {
  if (!valid_local_port_name(name) || name.find_first_of("\\/") != std::string::npos) return ERROR_INVALID_PARAMETER;
  // "srv:lp" splits at its first colon into host "srv" and queue "lp". Without a colon find gives
  // npos, the whole name is the host and the queue is empty; deliver_job then sends to the queue
  // "lp".
  const size_t colon = name.find(':');
  const std::string host = name.substr(0, colon);
  const std::string queue = colon == std::string::npos ? std::string() : name.substr(colon + 1);
  if (host.empty() || host.size() > 253 || host.find_first_of(" \t") != std::string::npos ||
      queue.find_first_of(" \t") != std::string::npos)
    return ERROR_INVALID_PARAMETER;
  LONG code = machine_edit([&](RegTree& t) -> LONG {
    if (port_taken(t, name)) return ERROR_ALREADY_EXISTS;
    const std::string k = lpr_port_key(name);
    bool done = record_builtin_monitors(t) && t.set_value(k, "EnableBannerPage", REG_DWORD, dword(0)) &&
                t.set_value(k, "HpUxCompatibility", REG_DWORD, dword(0)) &&
                t.set_value(k, "OldSunCompatibility", REG_DWORD, dword(0)) &&
                t.set_value(k, "Printer Name", REG_SZ, sz(queue)) && t.set_value(k, "Server Name", REG_SZ, sz(host)) &&
                t.set_value(k + "\\Timeouts", "CommandTimeout", REG_DWORD, dword(120)) &&
                t.set_value(k + "\\Timeouts", "DataTimeout", REG_DWORD, dword(300));
    return done ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  });
  if (code == ERROR_SUCCESS || code == ERROR_ALREADY_EXISTS || code == ERROR_INVALID_PARAMETER) return code;
  return ERROR_ACCESS_DENIED;
}

std::vector<SpoolMonitor> SpoolStore::monitors() {
  return read<std::vector<SpoolMonitor>>([](const RegTree& t) {
    std::vector<SpoolMonitor> out;
    for (const auto& m : kBuiltinMonitors) out.push_back({m.name, m.dll, true});
    auto names = t.subkeys(kMonitors);
    std::sort(names.begin(), names.end());
    for (const auto& n : names) {
      // The built-in monitors were listed above, whether or not they have keys, so their keys are
      // skipped here.
      if (builtin_monitor(n)) continue;
      auto dll = t.value(kMonitors + "\\" + n, "Driver");
      if (dll && dll->type == REG_SZ) out.push_back({n, text_of(dll), false});
    }
    return out;
  });
}

uint32_t SpoolStore::add_monitor(const std::string& name, const std::string& dll) {
  // A file name alone: the system folder is where a monitor's file lies.
  if (!valid_name(name) || name.find_first_of("\\/") != std::string::npos || dll.empty() || characters(dll) > 255 ||
      has_control(dll) || dll.find_first_of("\\/") != std::string::npos || dll == "." || dll == "..")
    return ERROR_INVALID_PARAMETER;
  LONG code = machine_edit([&](RegTree& t) -> LONG {
    if (builtin_monitor(name) || t.value(kMonitors + "\\" + name, "Driver")) return ERROR_PRINT_MONITOR_ALREADY_INSTALLED;
    bool done = record_builtin_monitors(t) && t.set_value(kMonitors + "\\" + name, "Driver", REG_SZ, sz(dll));
    return done ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  });
  if (code == ERROR_SUCCESS || code == ERROR_PRINT_MONITOR_ALREADY_INSTALLED || code == ERROR_INVALID_PARAMETER)
    return code;
  return ERROR_ACCESS_DENIED;
}

uint32_t SpoolStore::delete_monitor(const std::string& name) {
  if (builtin_monitor(name)) return ERROR_PRINT_MONITOR_IN_USE;
  if (!valid_name(name) || name.find_first_of("\\/") != std::string::npos) return ERROR_UNKNOWN_PRINT_MONITOR;
  LONG code = machine_edit([&](RegTree& t) -> LONG {
    // A key without a "Driver" value does not count as a monitor and is left alone.
    if (!t.value(kMonitors + "\\" + name, "Driver")) return ERROR_UNKNOWN_PRINT_MONITOR;
    return t.delete_tree(kMonitors + "\\" + name) ? ERROR_SUCCESS : ERROR_UNKNOWN_PRINT_MONITOR;
  });
  if (code == ERROR_SUCCESS || code == ERROR_UNKNOWN_PRINT_MONITOR) return code;
  return ERROR_ACCESS_DENIED;
}

uint32_t SpoolStore::delete_port(const std::string& name) {
  if (name == "FILE:") return ERROR_ACCESS_DENIED;
  LONG code = machine_edit([&](RegTree& t) -> LONG {
    auto p = port_in(t, name);
    if (!p) return ERROR_UNKNOWN_PORT;
    // A port that a printer still names is not deleted. Names are compared without regard to case,
    // and the printers are read in the same edit as the deletion, so the answer fits the tree
    // being changed.
    for (const auto& n : t.subkeys(kPrinters))
      if (strcasecmp(text_of(t.value(printer_key(n), "Port")).c_str(), p->name.c_str()) == 0) return ERROR_BUSY;
    // The monitor is tested before the kind because a TCP/IP port that speaks LPR has the kind
    // "lpr" too, yet its key lies elsewhere. What gets past both tests is a local port, which is a
    // value and not a key.
    if (p->monitor == "LPR Port") return t.delete_tree(lpr_port_key(p->name)) ? 0 : ERROR_UNKNOWN_PORT;
    if (p->kind == "tcp" || p->kind == "lpr" || p->kind == "unknown") return t.delete_tree(port_key(name)) ? 0 : ERROR_UNKNOWN_PORT;
    return t.delete_value(kLocalPorts, name) ? ERROR_SUCCESS : ERROR_UNKNOWN_PORT;
  });
  if (code == ERROR_SUCCESS || code == ERROR_UNKNOWN_PORT || code == ERROR_BUSY) return code;
  return ERROR_ACCESS_DENIED;
}

std::optional<SpoolPort> SpoolStore::port(const std::string& name) {
  return read<std::optional<SpoolPort>>([&](const RegTree& t) { return port_in(t, name, true); });
}

std::vector<SpoolPort> SpoolStore::ports() {
  return read<std::vector<SpoolPort>>([](const RegTree& t) {
    // port_in answers for FILE: without asking the registry, so there is always a result to
    // dereference.
    std::vector<SpoolPort> out{*port_in(t, "FILE:")};
    std::vector<std::string> local;
    // FILE: already heads the list; a registry value of that name would show it twice.
    for (const auto& v : t.values(kLocalPorts))
      if (strcasecmp(v.name.c_str(), "FILE:") != 0) local.push_back(v.name);
    std::sort(local.begin(), local.end());
    for (const auto& n : local)
      if (auto p = port_in(t, n)) out.push_back(*p);
    auto names = t.subkeys(kTcpPorts);
    std::sort(names.begin(), names.end());
    for (const auto& n : names)
      if (auto p = port_in(t, n, true)) out.push_back(*p);
    // port_in finds a local port of the same name first, and that one is listed above already, so
    // a result that is not the LPR monitor's is dropped.
    auto lpr = t.subkeys(kLprPorts);
    std::sort(lpr.begin(), lpr.end());
    for (const auto& n : lpr)
      if (auto p = port_in(t, n); p && p->monitor == "LPR Port") out.push_back(*p);
    return out;
  });
}

// Other methods test for the empty result to refuse an unknown environment. The folder names are
// fixed here, so a caller's text does not become part of the path.
std::string SpoolStore::driver_directory(const std::string& environment) {
  if (environment == "Windows x64") return drivers_dir() + "/x64";
  if (environment == "Windows NT x86") return drivers_dir() + "/W32X86";
  return {};
}

void SpoolStore::remove_dead_staging(const std::string& environment) {
  const std::string base = driver_directory(environment);
  if (!base.empty()) pel::remove_dead_staging(base + "/3", kStagingPrefix);
}

// Makes the folder beside the drivers' final places, so that land_driver can put it there with a
// rename. The caller fills it and owns it until it hands it to land_driver. An empty result means
// failure, with the reason in error.
std::string SpoolStore::make_staging(const std::string& environment, std::string* error) {
  const std::string base = driver_directory(environment);
  if (base.empty()) return set_error(error, "unknown environment \"" + environment + "\""), std::string();
  if (!ensure_dir(base + "/3")) return set_error(error, "cannot write the spool folder"), std::string();
  std::string temp = make_owned_staging(base + "/3", kStagingPrefix);
  if (temp.empty()) return set_error(error, "cannot make a staging folder"), std::string();
  ::chmod(temp.c_str(), 0755);
  return temp;
}

// Checks the names and files that d lists before anything is copied, then stages the folder and
// leaves the rest to land_driver. The driver, data and configuration files are required, since an
// empty name fails valid_name; the help file may be left out. d holds bare file names within
// source_folder, not paths.
bool SpoolStore::add_driver(const SpoolDriver& d, const std::string& source_folder, std::string* error) {
  if (!valid_name(d.name)) return set_error(error, "bad driver name \"" + d.name + "\"");
  if (driver_directory(d.environment).empty()) return set_error(error, "bad environment \"" + d.environment + "\"");
  std::vector<std::string> files = {d.driver_path, d.data_file, d.config_file};
  if (!d.help_file.empty()) files.push_back(d.help_file);
  files.insert(files.end(), d.dependent_files.begin(), d.dependent_files.end());
  for (const auto& f : files) {
    if (!valid_name(f)) return set_error(error, "bad file name \"" + f + "\": name a file in the folder");
    std::error_code ec;
    if (!fs::is_regular_file(source_folder + "/" + f, ec))
      return set_error(error, "no file \"" + f + "\" in " + source_folder);
  }
  const std::string staged = make_staging(d.environment, error);
  if (staged.empty()) return false;
  // Copy the whole folder's regular files: modules find their neighbours beside them.
  std::error_code ec;
  // ec keeps the result of opening the folder: on failure the body does not run and the test after
  // the loop reports it. The permission lookup inside has an error code of its own so that it does
  // not overwrite this one.
  for (const auto& e : fs::directory_iterator(source_folder, ec)) {
    if (!e.is_regular_file()) continue;
    // A program of the driver's (the preview) stays runnable; nothing else is.
    std::error_code mode_ec;
    const bool program = (fs::status(e.path(), mode_ec).permissions() & fs::perms::owner_exec) != fs::perms::none;
    if (!copy_file(e.path().string(), staged + "/" + e.path().filename().string(), program ? 0755 : 0644)) {
      fs::remove_all(staged, ec);
      return set_error(error, "cannot copy " + e.path().string());
    }
  }
  if (ec) {
    fs::remove_all(staged, ec);
    return set_error(error, "cannot read " + source_folder);
  }
  return land_driver(d, staged, error);
}

// Takes over the staged folder: on failure abandon() removes it, and on success it has become the
// driver's folder or been swapped with the earlier one. The files are moved first and the registry
// record is written second, both under the store lock. If the record is refused the move is
// undone, so that files and record stay a pair.
bool SpoolStore::land_driver(const SpoolDriver& d, const std::string& staged, std::string* error) {
  std::error_code ec;
  auto abandon = [&](const std::string& text) {
    fs::remove_all(staged, ec);
    return set_error(error, text);
  };
  const std::string base = driver_directory(d.environment);
  if (!valid_name(d.name)) return abandon("bad driver name \"" + d.name + "\"");
  if (base.empty()) return abandon("bad environment \"" + d.environment + "\"");
  pel::FileLock lock = store_lock();
  if (!lock.ok()) return abandon("cannot write the spool folder");
  const std::string target = base + "/3/" + d.name;
  // One rename: a driver there before is exchanged and removed once recorded.
  bool exchanged = ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
  // The exchange fails when there is no driver of this name yet, and a plain rename then moves the
  // folder in.
  if (!exchanged && ::rename(staged.c_str(), target.c_str()) != 0)
    return abandon("cannot move the driver's files into place");
  LONG code = 0;
  bool ok = edit(
      [&](RegTree& t) -> LONG {
        const std::string k = driver_key(d.environment, d.name);
        // Without this, values that the new driver lacks, such as a version or date, would stay
        // behind from the earlier one.
        t.delete_tree(k);
        bool done = t.set_value(k, "Version", REG_DWORD, dword(3)) && t.set_value(k, "Driver", REG_SZ, sz(d.driver_path)) &&
                    t.set_value(k, "Data File", REG_SZ, sz(d.data_file)) &&
                    t.set_value(k, "Configuration File", REG_SZ, sz(d.config_file)) &&
                    t.set_value(k, "Help File", REG_SZ, sz(d.help_file)) &&
                    t.set_value(k, "Dependent Files", REG_MULTI_SZ, multi_sz(d.dependent_files)) &&
                    t.set_value(k, "Monitor", REG_SZ, sz(d.monitor)) &&
                    t.set_value(k, "Datatype", REG_SZ, sz(d.default_datatype));
        if (done && !d.version.empty()) {
          std::string qword(8, '\0');
          const uint64_t packed = packed_version(d.version);
          // Lowest byte first, the order that version_of reads back.
          for (int i = 0; i < 8; ++i) qword[static_cast<size_t>(i)] = static_cast<char>((packed >> (8 * i)) & 0xFF);
          done = packed ? t.set_value(k, "DriverVersion", REG_QWORD, qword)
                        : t.set_value(k, "DriverVersion", REG_SZ, sz(d.version));
        }
        if (done && !d.date.empty()) done = t.set_value(k, "DriverDate", REG_SZ, sz(d.date));
        if (done && !d.inf_path.empty()) done = t.set_value(k, "InfPath", REG_SZ, sz(d.inf_path));
        return done ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
      },
      &code);
  if (!ok) {
    // Back as it was: the earlier driver returns, the new files go.
    if (exchanged) ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
    else ::rename(target.c_str(), staged.c_str());
    return abandon(hive_error(code));
  }
  // After an exchange the staged path holds the earlier driver's files. They are kept until the
  // record is written because the way back needs them.
  if (exchanged) fs::remove_all(staged, ec);
  return true;
}

std::optional<SpoolDriver> SpoolStore::driver(const std::string& name) {
  return read<std::optional<SpoolDriver>>([&](const RegTree& t) { return driver_in(t, name); });
}

std::optional<SpoolDriver> SpoolStore::driver(const std::string& name, const std::string& environment) {
  return read<std::optional<SpoolDriver>>([&](const RegTree& t) { return driver_in(t, name, environment); });
}

std::vector<SpoolDriver> SpoolStore::drivers() { return drivers(""); }

std::vector<SpoolDriver> SpoolStore::drivers(const std::string& environment) {
  return read<std::vector<SpoolDriver>>([&](const RegTree& t) {
    std::vector<SpoolDriver> out;
    for (const char* env : {"Windows x64", "Windows NT x86"}) {
      // An empty environment selects both.
      if (!environment.empty() && environment != env) continue;
      auto names = t.subkeys(kEnvironments + "\\" + env + "\\Drivers\\Version-3");
      std::sort(names.begin(), names.end());
      for (const auto& n : names)
        if (auto d = driver_in(t, n, env)) out.push_back(*d);
    }
    return out;
  });
}

namespace {

// Share names are unique among printers without regard to case.
bool share_taken(const RegTree& t, const std::string& share, const std::string& except) {
  for (const auto& n : t.subkeys(kPrinters)) {
    // The printer itself is skipped, so saving it again with its own share name is no clash.
    if (strcasecmp(printer_of_key(n).c_str(), except.c_str()) == 0) continue;
    if (strcasecmp(text_of(t.value(printer_key(n), "Share Name")).c_str(), share.c_str()) == 0) return true;
  }
  return false;
}

// The attributes a printer keeps: local and queued always, the default mark never (it is per user).
// A connection is to another machine's shared printer: network and shared, never local.
uint32_t stored_attributes(uint32_t given, const std::string& name) {
  // Bits outside this mask are dropped from what the caller gives, and the fixed ones are added
  // below. A local printer given shared plus network is thus stored as shared, local and queued.
  constexpr uint32_t kKept = PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST | PRINTER_ATTRIBUTE_ENABLE_BIDI;
  if (SpoolStore::is_connection_name(name))
    return (given & kKept) | PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK | PRINTER_ATTRIBUTE_QUEUED;
  return (given & kKept) | PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_QUEUED;
}

}  // namespace

// Writes the settings of a printer that exists; its name, datatype and device mode are not
// touched. Port and driver must be there even when they do not change, so a printer whose driver
// is gone cannot be updated until it names another one.
uint32_t SpoolStore::update_printer(const SpoolPrinter& p) {
  if (!valid_printer_name(p.name)) return ERROR_INVALID_PRINTER_NAME;
  if (!p.share_name.empty() && !local_printer_name(p.share_name)) return ERROR_INVALID_SHARENAME;
  // A connection may do without a share name: stored_attributes marks each connection as shared,
  // so one that is read and saved again would be refused here otherwise.
  if ((p.attributes & PRINTER_ATTRIBUTE_SHARED) && p.share_name.empty() && !is_connection_name(p.name))
    return ERROR_INVALID_SHARENAME;
  LONG code = machine_edit([&](RegTree& t) -> LONG {
    const std::string k = printer_key(p.name);
    if (!t.has_key(k)) return ERROR_INVALID_PRINTER_NAME;
    if (!port_in(t, p.port)) return ERROR_UNKNOWN_PORT;
    if (!driver_in(t, p.driver)) return ERROR_UNKNOWN_PRINTER_DRIVER;
    if (!p.share_name.empty() && share_taken(t, p.share_name, p.name)) return ERROR_INVALID_SHARENAME;
    bool done = t.set_value(k, "Share Name", REG_SZ, sz(p.share_name)) && t.set_value(k, "Port", REG_SZ, sz(p.port)) &&
                t.set_value(k, "Printer Driver", REG_SZ, sz(p.driver)) &&
                t.set_value(k, "Description", REG_SZ, sz(p.comment)) &&
                t.set_value(k, "Location", REG_SZ, sz(p.location)) &&
                t.set_value(k, "Attributes", REG_DWORD, dword(stored_attributes(p.attributes, p.name)));
    return done ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  });
  if (code == ERROR_SUCCESS || code == ERROR_INVALID_PRINTER_NAME || code == ERROR_UNKNOWN_PORT ||
      code == ERROR_UNKNOWN_PRINTER_DRIVER || code == ERROR_INVALID_SHARENAME || code == ERROR_INVALID_PARAMETER)
    return static_cast<uint32_t>(code);
  return ERROR_ACCESS_DENIED;
}

bool SpoolStore::add_printer(const SpoolPrinter& p, std::string* error) {
  return add_printer_code(p, error, true) == ERROR_SUCCESS;
}

// With replace, an existing printer's values are overwritten in place and its printer data subkeys
// stay; without it the name has to be free. The comma expressions set the text and then return the
// code. A missing port or driver gives ERROR_INVALID_PARAMETER, unlike update_printer, which has a
// code for each.
uint32_t SpoolStore::add_printer_code(const SpoolPrinter& p, std::string* error, bool replace) {
  if (!valid_printer_name(p.name)) return set_error(error, "bad printer name \"" + p.name + "\""), ERROR_INVALID_PRINTER_NAME;
  if (!p.share_name.empty() && !local_printer_name(p.share_name))
    return set_error(error, "bad share name \"" + p.share_name + "\""), ERROR_INVALID_SHARENAME;
  if ((p.attributes & PRINTER_ATTRIBUTE_SHARED) && p.share_name.empty() && !is_connection_name(p.name))
    return set_error(error, "a shared printer needs a share name"), ERROR_INVALID_SHARENAME;
  if (!p.devmode.empty()) {
    DEVMODEW dm;
    if (p.devmode.size() < sizeof dm)
      return set_error(error, "a device mode has at least 220 bytes"), ERROR_INVALID_PARAMETER;
    // Copied into a DEVMODEW because the string's bytes need not be aligned for one. With 100
    // bytes of driver data the whole must be exactly 220 + 100 = 320 bytes long.
    std::memcpy(&dm, p.devmode.data(), sizeof dm);
    if (dm.dmSize != sizeof dm || p.devmode.size() != size_t(dm.dmSize) + dm.dmDriverExtra)
      return set_error(error, "the device mode's size is not dmSize 220 plus dmDriverExtra"), ERROR_INVALID_PARAMETER;
  }
  // The callback fills this when it knows the reason. If it is still empty after a failure, the
  // text is made from the code.
  std::string why;
  LONG code = machine_edit([&](RegTree& t) -> LONG {
    // Port and driver are looked up in the same step that adds the printer.
    if (!port_in(t, p.port)) {
      why = "no port \"" + p.port + "\"";
      return ERROR_INVALID_PARAMETER;
    }
    if (!driver_in(t, p.driver)) {
      why = "no driver \"" + p.driver + "\"";
      return ERROR_INVALID_PARAMETER;
    }
    if (!replace && t.has_key(printer_key(p.name))) {
      why = "a printer \"" + p.name + "\" is there already";
      return ERROR_ALREADY_EXISTS;
    }
    if (!p.share_name.empty() && share_taken(t, p.share_name, p.name)) {
      why = "the share name \"" + p.share_name + "\" is taken";
      return ERROR_INVALID_SHARENAME;
    }
    const std::string k = printer_key(p.name);
    bool done = t.set_value(k, "Name", REG_SZ, sz(p.name)) && t.set_value(k, "Share Name", REG_SZ, sz(p.share_name)) &&
                t.set_value(k, "Port", REG_SZ, sz(p.port)) && t.set_value(k, "Printer Driver", REG_SZ, sz(p.driver)) &&
                t.set_value(k, "Description", REG_SZ, sz(p.comment)) &&
                t.set_value(k, "Location", REG_SZ, sz(p.location)) &&
                t.set_value(k, "Datatype", REG_SZ, sz(p.datatype.empty() ? "RAW" : p.datatype)) &&
                t.set_value(k, "Print Processor", REG_SZ, sz("winprint")) &&
                t.set_value(k, "Parameters", REG_SZ, sz("")) && t.set_value(k, "Separator File", REG_SZ, sz("")) &&
                t.set_value(k, "Attributes", REG_DWORD, dword(stored_attributes(p.attributes, p.name))) &&
                t.set_value(k, "Priority", REG_DWORD, dword(1)) &&
                t.set_value(k, "Default Priority", REG_DWORD, dword(1)) &&
                t.set_value(k, "Status", REG_DWORD, dword(0));
    if (!done) return ERROR_INVALID_PARAMETER;
    if (!p.devmode.empty()) {
      if (!t.set_value(k, "Default DevMode", REG_BINARY, p.devmode)) return ERROR_INVALID_PARAMETER;
    } else {
      // A printer that is being replaced would keep its earlier device mode otherwise.
      t.delete_value(k, "Default DevMode");
    }
    return ERROR_SUCCESS;
  });
  if (code == ERROR_SUCCESS) return ERROR_SUCCESS;
  set_error(error, why.empty() ? hive_error(code) : why);
  // The spooler has a code of its own for a printer name that is taken.
  if (code == ERROR_ALREADY_EXISTS) return ERROR_PRINTER_ALREADY_EXISTS;
  if (code == ERROR_INVALID_SHARENAME || code == ERROR_INVALID_PARAMETER) return static_cast<uint32_t>(code);
  return ERROR_ACCESS_DENIED;
}

bool SpoolStore::delete_printer(const std::string& name, std::string* error) {
  if (!valid_printer_name(name)) return set_error(error, "no printer \"" + name + "\"");
  bool found = false;
  // A missing printer is no error of the edit: found carries the answer out of the callback, and
  // the last line turns it into the message.
  LONG code = machine_edit([&](RegTree& t) -> LONG {
    found = t.delete_tree(printer_key(name));  // its printer data go with it
    return ERROR_SUCCESS;
  });
  if (code != ERROR_SUCCESS) return set_error(error, hive_error(code));
  return found || set_error(error, "no printer \"" + name + "\"");
}

// recorded takes the registry's own spelling, because the folder on disk is found by exact case
// while the name asked for may differ in case. The files are removed after the entry is gone, so a
// refused edit leaves the driver as it was. An error while removing files does not change the
// result.
uint32_t SpoolStore::delete_driver(const std::string& name, const std::string& environment, bool files) {
  const std::string base = driver_directory(environment);
  if (!valid_name(name) || base.empty()) return ERROR_UNKNOWN_PRINTER_DRIVER;
  std::string recorded = name;
  LONG code = machine_edit([&](RegTree& t) -> LONG {
    const std::string versions = kEnvironments + "\\" + environment + "\\Drivers\\Version-3";
    bool found = false;
    for (const auto& sub : t.subkeys(versions))
      if (strcasecmp(sub.c_str(), name.c_str()) == 0) {
        recorded = sub;
        found = true;
      }
    if (!found) return ERROR_UNKNOWN_PRINTER_DRIVER;
    // Printers load the "Windows x64" driver of their name.
    if (environment == kLoadedEnvironment)
      for (const auto& n : t.subkeys(kPrinters))
        if (strcasecmp(text_of(t.value(printer_key(n), "Printer Driver")).c_str(), recorded.c_str()) == 0)
          return ERROR_PRINTER_DRIVER_IN_USE;
    return t.delete_tree(driver_key(environment, recorded)) ? ERROR_SUCCESS : ERROR_UNKNOWN_PRINTER_DRIVER;
  });
  if (code == ERROR_UNKNOWN_PRINTER_DRIVER || code == ERROR_PRINTER_DRIVER_IN_USE) return code;
  if (code != ERROR_SUCCESS) return ERROR_ACCESS_DENIED;
  // Each driver's files lie in a folder of its own, used by no other driver.
  std::error_code ec;
  if (files) std::filesystem::remove_all(base + "/3/" + recorded, ec);
  return ERROR_SUCCESS;
}

std::optional<SpoolPrinter> SpoolStore::printer(const std::string& name) {
  if (!valid_printer_name(name)) return std::nullopt;
  return read<std::optional<SpoolPrinter>>([&](const RegTree& t) { return printer_in(t, name); });
}

std::vector<SpoolPrinter> SpoolStore::printers() {
  return read<std::vector<SpoolPrinter>>([](const RegTree& t) {
    auto names = t.subkeys(kPrinters);
    // Sorting gives a steady order, which matters to SetDefaultPrinterW: it takes the first
    // printer when no name is given.
    std::sort(names.begin(), names.end());
    std::vector<SpoolPrinter> out;
    for (const auto& key : names) {
      const std::string n = printer_of_key(key);
      // A key whose name does not turn back into a valid printer name is passed over.
      if (valid_printer_name(n))
        if (auto p = printer_in(t, n)) out.push_back(*p);
    }
    return out;
  });
}

// Built-in forms come first, with right and bottom at the edges of the sheet. A user form stored
// under a built-in name is left out, so that the list agrees with form(), which finds the built-in
// one.
std::vector<SpoolForm> SpoolStore::forms() {
  int count = 0;
  const spool::BuiltinForm* table = spool::builtin_forms(&count);
  std::vector<SpoolForm> out;
  for (int i = 0; i < count; ++i) {
    SpoolForm f;
    f.name = table[i].name;
    f.width = f.right = table[i].width;
    f.height = f.bottom = table[i].height;
    f.builtin = true;
    out.push_back(f);
  }
  auto user = read<std::vector<SpoolForm>>(user_forms_in);
  for (const auto& f : user)
    if (!is_builtin_form(f.name)) out.push_back(f);
  return out;
}

std::optional<SpoolForm> SpoolStore::form(const std::string& name) {
  int count = 0;
  const spool::BuiltinForm* table = spool::builtin_forms(&count);
  for (int i = 0; i < count; ++i) {
    if (name != table[i].name) continue;
    SpoolForm f;
    f.name = table[i].name;
    f.width = f.right = table[i].width;
    f.height = f.bottom = table[i].height;
    f.builtin = true;
    return f;
  }
  // Not a built-in name, so no user form of it is passed over.
  for (const auto& f : read<std::vector<SpoolForm>>(user_forms_in))
    if (f.name == name) return f;
  return std::nullopt;
}

uint32_t SpoolStore::add_form(const SpoolForm& form) {
  if (!valid_form(form)) return ERROR_INVALID_PARAMETER;
  if (is_builtin_form(form.name)) return ERROR_FILE_EXISTS;
  int builtin = 0;
  // Called for the count alone. A new form's number follows on from the built-in forms: with 100
  // of them and 2 user forms, the new one gets 103.
  spool::builtin_forms(&builtin);
  LONG code = machine_edit([&](RegTree& t) -> LONG {
    auto user = user_forms_in(t);
    for (const auto& f : user)
      if (f.name == form.name) return ERROR_FILE_EXISTS;
    return t.set_value(kForms, form.name, REG_BINARY, form_bytes(form, uint32_t(builtin + user.size() + 1)))
               ? ERROR_SUCCESS
               : ERROR_INVALID_PARAMETER;
  });
  if (code == ERROR_FILE_EXISTS || code == ERROR_INVALID_PARAMETER || code == ERROR_SUCCESS) return code;
  return ERROR_ACCESS_DENIED;
}

uint32_t SpoolStore::set_form(const std::string& name, const SpoolForm& form) {
  // The name is the value's name in the registry, so a form cannot be renamed through this call.
  if (!valid_form(form) || form.name != name) return ERROR_INVALID_PARAMETER;
  if (is_builtin_form(name)) return ERROR_ACCESS_DENIED;  // built-in forms stay as they are
  LONG code = machine_edit([&](RegTree& t) -> LONG {
    auto old = t.value(kForms, name);
    if (!old) return ERROR_INVALID_FORM_NAME;
    // The number is written as 0 and then replaced by the old one. A stored value shorter than 32
    // bytes has no full tail to copy from, and the form is then left with 0.
    std::string bytes = form_bytes(form, 0);
    if (old->data.size() >= 32) bytes.replace(24, 4, old->data.substr(24, 4));  // keeps its number
    return t.set_value(kForms, name, REG_BINARY, bytes) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  });
  if (code == ERROR_INVALID_FORM_NAME || code == ERROR_INVALID_PARAMETER || code == ERROR_SUCCESS) return code;
  return ERROR_ACCESS_DENIED;
}

uint32_t SpoolStore::delete_form(const std::string& name) {
  if (is_builtin_form(name)) return ERROR_ACCESS_DENIED;
  LONG code = machine_edit([&](RegTree& t) -> LONG {
    return t.delete_value(kForms, name) ? ERROR_SUCCESS : ERROR_INVALID_FORM_NAME;
  });
  if (code == ERROR_INVALID_FORM_NAME || code == ERROR_SUCCESS) return code;
  return ERROR_ACCESS_DENIED;
}

std::map<std::string, std::map<std::string, SpoolValue>> SpoolStore::printer_data(const std::string& p) {
  using Data = std::map<std::string, std::map<std::string, SpoolValue>>;
  if (!valid_printer_name(p)) return {};
  return read<Data>([&](const RegTree& t) {
    Data out;
    const std::string k = printer_key(p);
    // The walk starts from the subkeys, so the printer's own values, such as "Port" and
    // "Attributes", are not reported as printer data.
    for (const auto& sub : t.subkeys(k)) collect_data(t, k, sub, out);
    return out;
  });
}

bool SpoolStore::set_printer_data(const std::string& p, const std::string& key, const std::string& name,
                                  const SpoolValue& value) {
  if (!valid_printer_name(p) || !valid_data_key(key)) return false;
  return edit([&](RegTree& t) -> LONG {
    const std::string k = printer_key(p);
    // set_value makes keys that are missing, so without this test writing data could bring a
    // deleted printer's key back.
    if (!t.has_key(k)) return ERROR_FILE_NOT_FOUND;
    return t.set_value(k + "\\" + key, name, value.type, value.bytes) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  });
}

bool SpoolStore::delete_printer_data(const std::string& p, const std::string& key, const std::string& name) {
  if (!valid_printer_name(p) || !valid_data_key(key)) return false;
  return edit([&](RegTree& t) -> LONG {
    const std::string k = printer_key(p) + "\\" + key;
    if (!t.has_key(printer_key(p)) || !t.delete_value(k, name)) return ERROR_FILE_NOT_FOUND;
    // A key left with nothing in it goes too, as the data's list shows no empty keys.
    if (t.values(k).empty() && t.subkeys(k).empty()) t.delete_tree(k);
    return ERROR_SUCCESS;
  });
}

std::optional<std::string> SpoolStore::user_devmode(const std::string& printer) {
  if (!valid_printer_name(printer)) return std::nullopt;
  return read<std::optional<std::string>>(
      [&](const RegTree& t) -> std::optional<std::string> {
        auto v = t.value(kUserDevModes, printer);
        // A value too short for the fixed part counts as none, so a caller can take a DEVMODEW
        // from the first bytes of the result.
        if (!v || v->type != REG_BINARY || v->data.size() < sizeof(DEVMODEW)) return std::nullopt;
        return v->data;
      },
      HKEY_CURRENT_USER);
}

namespace {

// A device mode is its fixed part and exactly the driver bytes it states.
bool devmode_whole(const std::string& devmode) {
  DEVMODEW dm;
  if (devmode.size() < sizeof dm) return false;
  std::memcpy(&dm, devmode.data(), sizeof dm);
  return dm.dmSize == sizeof dm && devmode.size() == size_t(dm.dmSize) + dm.dmDriverExtra;
}

}  // namespace

uint32_t SpoolStore::set_printer_devmode(const std::string& printer, const std::string& devmode) {
  if (!SpoolStore::printer(printer)) return ERROR_INVALID_PRINTER_NAME;
  if (!devmode.empty() && !devmode_whole(devmode)) return ERROR_INVALID_PARAMETER;
  LONG code = machine_edit([&](RegTree& t) -> LONG {
    const std::string k = printer_key(printer);
    if (!t.has_key(k)) return ERROR_INVALID_PRINTER_NAME;
    // An empty mode takes the stored one away; it is no error if there was none.
    if (devmode.empty()) {
      t.delete_value(k, "Default DevMode");
      return ERROR_SUCCESS;
    }
    return t.set_value(k, "Default DevMode", REG_BINARY, devmode) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  });
  if (code == ERROR_SUCCESS || code == ERROR_INVALID_PARAMETER || code == ERROR_INVALID_PRINTER_NAME) return code;
  return ERROR_ACCESS_DENIED;
}

uint32_t SpoolStore::set_user_devmode(const std::string& printer, const std::string& devmode) {
  if (!SpoolStore::printer(printer)) return ERROR_INVALID_PRINTER_NAME;
  if (!devmode.empty() && !devmode_whole(devmode)) return ERROR_INVALID_PARAMETER;
  // This is the user's own hive, so registry_edit is called directly. machine_edit would open the
  // machine hive, which the user may have no right to change.
  LONG code = registry_edit(HKEY_CURRENT_USER, [&](RegTree& t) -> LONG {
    if (devmode.empty()) {
      t.delete_value(kUserDevModes, printer);
      return ERROR_SUCCESS;
    }
    return t.set_value(kUserDevModes, printer, REG_BINARY, devmode) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  });
  return code == ERROR_SUCCESS || code == ERROR_INVALID_PARAMETER ? code : ERROR_ACCESS_DENIED;
}

std::string SpoolStore::job_bytes_path(uint32_t id) { return jobs_dir() + "/" + std::to_string(id) + ".spl"; }

// Claims an id by creating its bytes file, then writes the record and moves the counter on, all
// under the store lock. The caller gets the job back with id, owner and time filled in and writes
// the document to bytes_path. If the record or the counter cannot be written both files are
// removed, so that no half-made job stays.
std::optional<SpoolJob> SpoolStore::create_job(SpoolJob job, std::string* bytes_path, std::string* error) {
  pel::FileLock lock = store_lock();
  if (!lock.ok() || !ensure_dir(jobs_dir())) {
    set_error(error, "cannot write the spool folder");
    return std::nullopt;
  }
  // Ids count up from 1 across processes; the counter file is the truth.
  const std::string counter = jobs_dir() + "/next";
  auto text = read_file(counter);
  unsigned long long next = text ? std::strtoull(text->c_str(), nullptr, 10) : 1;
  // Counter text that is no number reads as 0, and a number past the limit is out of range; both
  // start again at 1.
  if (next == 0 || next > 0x7FFFFFFF) next = 1;
  for (int tries = 0; tries < 1000; ++tries, ++next) {
    if (next > 0x7FFFFFFF) next = 1;
    const std::string spl = job_bytes_path(static_cast<uint32_t>(next));
    // O_EXCL makes creating the file the test for a free id. After a wrap or a lost counter, ids
    // still in use are stepped over, up to 1000 tries; an error other than EEXIST ends the search.
    // Mode 0600 keeps the document readable by its owner alone.
    int fd = ::open(spl.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      set_error(error, std::string("cannot create the job's bytes: ") + std::strerror(errno));
      return std::nullopt;
    }
    ::close(fd);
    job.id = static_cast<uint32_t>(next);
    // The pid and start time together let owner_gone tell this process from a later one that was
    // given the same pid.
    job.owner_pid = static_cast<int32_t>(::getpid());
    job.owner_start = process_start(::getpid()).value_or(0);
    job.submitted_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    if (!write_record(job_path(job.id), job_record(job)) || !write_file(counter, std::to_string(next + 1) + "\n")) {
      ::unlink(spl.c_str());
      ::unlink(job_path(job.id).c_str());
      set_error(error, "cannot write the job");
      return std::nullopt;
    }
    if (bytes_path) *bytes_path = spl;
    return job;
  }
  set_error(error, "no free job id");
  return std::nullopt;
}

namespace {

// The id inside the record has to match the one in the file name, so a record copied to another
// name is not taken for that job.
std::optional<SpoolJob> read_job(uint32_t id) {
  auto r = read_record(job_path(id));
  if (!r) return std::nullopt;
  SpoolJob j = job_from_record(*r);
  if (j.id != id) return std::nullopt;
  return j;
}

// A job whose program died while writing or sending it would wait for ever:
// without bytes it goes, else it is put in error so it can be resent or deleted.
std::optional<SpoolJob> settle(SpoolJob j) {
  if (!owner_gone(j)) return j;
  pel::FileLock lock = store_lock();
  // Read and judged again under the lock, because another process may have settled, adopted or
  // deleted the job since the first look. The fresh record is what gets returned or changed.
  auto now = read_job(j.id);
  if (!now || !owner_gone(*now)) return now;
  struct stat st;
  const std::string spl = SpoolStore::job_bytes_path(j.id);
  const bool has_bytes = ::stat(spl.c_str(), &st) == 0 && st.st_size > 0;
  if (now->status == JOB_STATUS_SPOOLING && !has_bytes) {
    ::unlink(job_path(j.id).c_str());
    ::unlink(spl.c_str());
    return std::nullopt;
  }
  // The text depends on the old status, so it is chosen before the status is overwritten.
  now->status_text = now->status == JOB_STATUS_SPOOLING ? "error: its program ended before the document did"
                                                         : "error: its program ended while sending it";
  now->status = JOB_STATUS_ERROR;
  // The recorded size may be out of date, as the program ended before it could bring it up to
  // date; the file's own size is taken instead.
  if (has_bytes) now->size = static_cast<uint64_t>(st.st_size);
  // Written directly and not through update_job, which would ask for the store lock that is
  // already held here.
  write_record(job_path(j.id), job_record(*now));
  return now;
}

}  // namespace

std::optional<SpoolJob> SpoolStore::job(uint32_t id) {
  auto j = read_job(id);
  if (!j) return std::nullopt;
  return settle(*j);
}

std::vector<SpoolJob> SpoolStore::jobs() {
  std::vector<uint32_t> ids;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(jobs_dir(), ec)) {
    auto n = e.path().filename().string();
    // "12.job" gives 12 with ".job" left over. "12x.job" leaves "x.job" and is passed over, and so
    // are write_file's temporary names, which do not end in ".job".
    if (n.size() > 4 && n.ends_with(".job")) {
      char* end = nullptr;
      unsigned long v = std::strtoul(n.c_str(), &end, 10);
      if (std::string(end) == ".job" && v > 0 && v <= 0x7FFFFFFF) ids.push_back(static_cast<uint32_t>(v));
    }
  }
  std::sort(ids.begin(), ids.end());
  std::vector<SpoolJob> out;
  // Reading through job() means that listing also settles jobs whose program has died. A job that
  // went away after the folder was read is left out.
  for (uint32_t id : ids)
    if (auto j = job(id)) out.push_back(*j);
  return out;
}

bool SpoolStore::update_job(const SpoolJob& j) {
  pel::FileLock lock = store_lock();
  // The record must still be there; otherwise saving a job that was deleted in the meantime would
  // bring it back without its bytes.
  if (!lock.ok() || !read_job(j.id)) return false;
  return write_record(job_path(j.id), job_record(j));
}

// Makes the calling process the owner of a job that another one started. Without this, settle()
// would judge the job by the first program and put it in error once that had ended. It fails if
// the caller's own start time cannot be read, since a wrong one would make the new owner look
// dead.
bool SpoolStore::adopt_job(uint32_t id) {
  pel::FileLock lock = store_lock();
  if (!lock.ok()) return false;
  auto j = read_job(id);
  auto start = process_start(::getpid());
  if (!j || !start) return false;
  j->owner_pid = static_cast<int32_t>(::getpid());
  j->owner_start = *start;
  return write_record(job_path(id), job_record(*j));
}

bool SpoolStore::delete_job(uint32_t id) {
  pel::FileLock lock = store_lock();
  if (!lock.ok()) return false;
  // The result tells whether there was a record. The bytes file is removed in either case, which
  // also frees the id for create_job.
  bool had = ::unlink(job_path(id).c_str()) == 0;
  ::unlink(job_bytes_path(id).c_str());
  return had;
}

// Sends a finished job to a file, if the job or the caller names one, and otherwise through its
// printer's port. Success deletes the job. Failure keeps its bytes and stores the reason in the
// record, so that it can be sent again.
bool SpoolStore::deliver_job(uint32_t id, const std::string& output_override, std::string* error) {
  // One sender per job: a second resend of the same job waits for none and
  // refuses, so a printer never gets a job twice by accident.
  int busy = ::open(job_bytes_path(id).c_str(), O_RDONLY | O_CLOEXEC);
  if (busy < 0) return set_error(error, "no job " + std::to_string(id));
  // Closing the descriptor drops the flock, so each return below gives the job free without
  // further code.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{busy};
  if (::flock(busy, LOCK_EX | LOCK_NB) != 0) return set_error(error, "the job is being sent");
  // Read after the lock is taken: if another sender delivered the job between the open and the
  // lock, its record is gone by now and the job is not sent twice.
  auto j = job(id);
  if (!j) return set_error(error, "no job " + std::to_string(id));
  // Its document has not ended (or its program died on the way): the bytes are not all there.
  if (j->status == JOB_STATUS_SPOOLING) return set_error(error, "the job is still being written");
  const std::string output = output_override.empty() ? j->output : output_override;
  bool ok = false;
  std::string why;
  if (!output.empty()) {
    ok = spool::PortSender::to_file(job_bytes_path(id), output, &why);
  } else {
    auto p = printer(j->printer);
    // pt stays empty when the printer is missing, so the tests below can name the first thing that
    // is absent.
    auto pt = p ? port(p->port) : std::nullopt;
    if (!p) {
      why = "no printer \"" + j->printer + "\"";
    } else if (!pt) {
      why = "no port \"" + p->port + "\"";
    } else if (pt->kind == "tcp") {
      ok = spool::PortSender::to_tcp(job_bytes_path(id), pt->host, pt->port, pt->timeout_seconds, &why);
    } else if (pt->kind == "lpr") {
      spool::LprJob lpr{j->id, j->machine, j->user, j->document};
      ok = spool::LprSender::send(job_bytes_path(id), pt->host, pt->port, pt->queue.empty() ? "lp" : pt->queue, lpr,
                                  pt->timeout_seconds, &why);
    } else if (pt->kind == "lpt") {
      // LPTn: is the line printer /dev/lp(n-1).
      const int n = std::atoi(pt->name.c_str() + 3);
      // "LPT1:" opens lp0. "LPT0:" is also of kind "lpt", but n is 0 and there is no line printer
      // below lp0, so nothing is opened and the line below gives the reason.
      ok = n >= 1 && spool::PortSender::to_device(job_bytes_path(id),
                                                  dev_root() + "/dev/lp" + std::to_string(n - 1), &why);
      if (n < 1) why = "no line printer for " + pt->name;
    } else if (pt->kind == "usb") {
      // USBnnn is usblp's /dev/usb/lp(nnn-1), as the USB layer numbers them.
      const int n = std::atoi(pt->name.c_str() + 3);
      // atoi reads "001" as 1, which gives lp0; "USB000" gives 0 and is refused in the same way as
      // "LPT0:".
      ok = n >= 1 && spool::PortSender::to_device(job_bytes_path(id),
                                                  dev_root() + "/dev/usb/lp" + std::to_string(n - 1), &why);
      if (n < 1) why = "no USB printer for " + pt->name;
    } else if (pt->kind == "unc") {
      why = "no SMB transport for " + pt->name;
    } else if (pt->kind != "file") {
      // Ports of kind "local" and "unknown" end here.
      why = "no transport for the port \"" + p->port + "\"";
    } else {
      // FILE: without an output path: the job waits to be resent with one.
      j->status = JOB_STATUS_PAUSED;
      j->status_text = "spooled: no output file";
      update_job(*j);
      return set_error(error, j->status_text);
    }
  }
  if (ok) {
    // The job goes only after its transport has reported success. The descriptor opened above
    // stays valid after the unlink, so the lock lasts until the return.
    delete_job(id);
    return true;
  }
  // The error status does not stop a later attempt, since the test above refuses only a job that
  // is still spooling.
  j->status = JOB_STATUS_ERROR;
  j->status_text = "error: " + why;
  update_job(*j);
  return set_error(error, why);
}

}  // namespace pel
