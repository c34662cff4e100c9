// pelspool: sets up the spooler's printers, drivers, ports and forms, and
// lists, resends and deletes jobs.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/printadmin.h"
#include "platform/spool_store.h"
#include "platform/utf.h"
#include "platform/winmessage.h"
#include "platform/winspool.h"

namespace {

// Runs one spooler administration command per call and turns its result into the exit status.
// main() picks the command by its first word, parse() splits the rest into positional arguments
// and "--name value" options, and a handler checks them before it changes anything. Forms, ports,
// printer data and jobs go straight to pel::SpoolStore, while drivers, new printers and printer
// deletion go through the winspool calls so that the driver's module takes part. Handlers end with
// usage() or failed(), whose return values are the exit statuses 2 and 1.
const char kHelp[] =
    "usage: pelspool COMMAND ...\n"
    "Printers, drivers, ports, forms and printer data live in the registry's machine hive\n"
    "under SYSTEM\\CurrentControlSet\\Control\\Print; driver files and jobs under $PEL_ROOT/spool.\n"
    "\n"
    "  add-port NAME HOST[:PORT] [--timeout SECONDS]\n"
    "      a raw TCP port (PORT 9100 by default; time-out for the connect, each wait\n"
    "      while sending and the printer's closing, 30 s).\n"
    "      The port FILE: is built in: it writes each job to its document's output file.\n"
    "  add-port NAME HOST[:PORT] --lpr QUEUE [--byte-counting on|off] [--timeout SECONDS]\n"
    "      an LPR port: jobs go to QUEUE of the daemon at HOST:PORT (515) by RFC 1179.\n"
    "  add-local-port NAME\n"
    "      a local port: LPTn: writes to /dev/lp(n-1); USBnnn and \\\\server\\share ports\n"
    "      are kept, but their jobs stay in error (no USB or SMB transport yet).\n"
    "  add-driver NAME FOLDER --driver FILE --data FILE --config FILE [--help FILE]\n"
    "             [--depend FILE]... [--environment TEXT]\n"
    "      copies the files of FOLDER; FILE names a file inside it.\n"
    "  add-printer NAME --driver DRIVER --port PORT [--comment TEXT] [--location TEXT]\n"
    "              [--devmode FILE] [--share SHARE]\n"
    "      FILE holds the printer's default device mode (220 bytes and the driver's part).\n"
    "  delete-printer NAME\n"
    "  add-form NAME WIDTH_MM HEIGHT_MM\n"
    "  delete-form NAME\n"
    "  set-data PRINTER NAME dword NUMBER|sz TEXT|binary FILE [--key KEY]\n"
    "      printer data; KEY is PrinterDriverData unless given.\n"
    "  list printers|drivers|ports|forms|jobs\n"
    "      jobs: id, printer, document, bytes, pages and status, tab-separated.\n"
    "  resend ID [--output PATH]\n"
    "      sends a job in error (or one held on FILE:) again; PATH writes it to a file.\n"
    "  delete-job ID\n"
    "\n"
    "Exit status 0 on success, 1 on failure, 2 on a usage error.\n";

// Returns the exit status, so a handler can report and leave in one statement; failed() does the
// same with 1.
int usage(const std::string& why) {
  std::fprintf(stderr, "pelspool: %s\n(pelspool --help tells more)\n", why.c_str());
  return 2;
}

int failed(const std::string& why) {
  std::fprintf(stderr, "pelspool: %s\n", why.c_str());
  return 1;
}

// Splits "--name value" options from the positional arguments.
struct Args {
  std::vector<std::string> positional;
  // A list and not a map: it keeps repeated options in the order given, which add_driver() needs
  // for --depend.
  std::vector<std::pair<std::string, std::string>> options;
  std::string error;

  // Gives the first match, so "--port A --port B" yields A. A missing option and one with an empty
  // value both give an empty text, and callers treat them alike.
  std::string opt(const std::string& name) const {
    for (const auto& [k, v] : options)
      if (k == name) return v;
    return {};
  }
};

Args parse(int argc, char** argv, int from) {
  Args a;
  for (int i = from; i < argc; ++i) {
    std::string s = argv[i];
    // A bare "--" and words with a single dash count as positional arguments.
    if (s.rfind("--", 0) == 0 && s.size() > 2) {
      if (i + 1 >= argc) {
        a.error = s + " needs a value";
        return a;
      }
      // The next argument is taken as the value whatever it looks like, even if it starts with
      // dashes; the increment keeps the loop from reading it again.
      a.options.emplace_back(s.substr(2), argv[++i]);
    } else {
      a.positional.push_back(s);
    }
  }
  return a;
}

// Accepts a whole decimal number from lo to hi and leaves *out alone on failure. The empty text is
// refused first because strtol would read it as 0 with nothing left over.
bool parse_int(const std::string& s, long lo, long hi, long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an older error would otherwise refuse
  // a good number.
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  // *end is the terminator only when the whole text was read: "12x" stops at the x and is refused.
  if (errno || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Reads millimetres into thousandths: "210" becomes 210000. The upper limit gives 100000000, which
// fits in 32 bits.
bool parse_mm(const std::string& s, int32_t* thousandths) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod also reads "nan" and "inf"; a NaN would slip through both comparisons, hence isfinite.
  if (*end || !std::isfinite(v) || v <= 0 || v > 100000) return false;
  *thousandths = static_cast<int32_t>(std::lround(v * 1000));
  // A tiny size can round to nothing: "0.0004" is above 0 but gives 0 thousandths, and is refused
  // here.
  return *thousandths > 0;
}

// Job ids start at 1, so 0 is refused along with negative numbers and text.
bool parse_id(const std::string& s, uint32_t* id) {
  long v = 0;
  if (!parse_int(s, 1, 0x7FFFFFFF, &v)) return false;
  *id = static_cast<uint32_t>(v);
  return true;
}

int add_port(const Args& a) {
  if (a.positional.size() != 2) return usage("add-port NAME HOST[:PORT]");
  pel::SpoolPort p;
  p.name = a.positional[0];
  p.kind = "tcp";
  std::string target = a.positional[1];
  // Stays 0 until a port is read; the defaults below depend on telling "not given" from a number,
  // and parse_int() refuses a typed 0.
  long port = 0;
  // A bracketed IPv6 address may carry a port after "]:".
  if (!target.empty() && target[0] == '[') {
    // For "[a::b]:9101" close is 5, rest is ":9101" and the host becomes "a::b". Without anything
    // after the bracket the default port applies.
    auto close = target.find(']');
    if (close == std::string::npos) return usage("bad host " + target);
    std::string rest = target.substr(close + 1);
    if (!rest.empty() && (rest[0] != ':' || !parse_int(rest.substr(1), 1, 65535, &port)))
      return usage("bad port in " + target);
    // Comes after rest is taken, as it overwrites the text that rest is cut from.
    target = target.substr(1, close - 1);
  } else if (auto colon = target.rfind(':'); colon != std::string::npos && target.find(':') == colon) {
    // Reached only with exactly one colon, as in "lab:9101". An unbracketed text with several
    // colons is kept whole as the host, since its last group could not be told from a port.
    if (!parse_int(target.substr(colon + 1), 1, 65535, &port)) return usage("bad port in " + target);
    target = target.substr(0, colon);
  }
  p.host = target;
  p.port = port ? static_cast<int>(port) : 9100;
  // Without the option the port keeps the time-out a new SpoolPort has.
  if (!a.opt("timeout").empty()) {
    long t = 0;
    if (!parse_int(a.opt("timeout"), 1, 3600, &t)) return usage("bad --timeout");
    p.timeout_seconds = static_cast<int>(t);
  }
  // An LPR port sends to the daemon's queue (port 515 unless given).
  const std::string counting = a.opt("byte-counting");
  if (!a.opt("lpr").empty()) {
    p.kind = "lpr";
    p.queue = a.opt("lpr");
    // Tests the number typed, not p.port, which already holds 9100 by now; so "HOST:9100" with
    // --lpr keeps 9100.
    if (!port) p.port = 515;
    if (!counting.empty() && counting != "on" && counting != "off") return usage("--byte-counting on|off");
    p.byte_counting = counting == "on";
  }
  std::string error;
  return pel::SpoolStore::add_port(p, &error) ? 0 : failed(error);
}

// Declared ahead of add_driver(), which uses both before they are defined.
std::u16string wide(const std::string& s);
std::string error_text(DWORD code);

int add_driver(const Args& a) {
  if (a.positional.size() != 2) return usage("add-driver NAME FOLDER --driver FILE --data FILE --config FILE");
  pel::SpoolDriver d;
  d.name = a.positional[0];
  d.driver_path = a.opt("driver");
  d.data_file = a.opt("data");
  d.config_file = a.opt("config");
  d.help_file = a.opt("help");
  if (!a.opt("environment").empty()) d.environment = a.opt("environment");
  // Walks the options itself because opt() would give only the first --depend.
  for (const auto& [k, v] : a.options)
    if (k == "depend") d.dependent_files.push_back(v);
  if (d.driver_path.empty() || d.data_file.empty() || d.config_file.empty())
    return usage("add-driver needs --driver, --data and --config");
  // Through AddPrinterDriverW, so a replaced driver's printers are upgraded
  // by the new configuration module as from any other program.
  const std::string folder = a.positional[1];
  // An empty name must stay empty: joined to the folder it would name the folder itself as, say,
  // the help file.
  auto path = [&](const std::string& file) { return wide(file.empty() ? "" : folder + "/" + file); };
  std::u16string depend;
  // Each path ends with a null and one more ends the list: files a and b in folder F give "F/a",
  // null, "F/b", null, null. With no --depend the list is a single null.
  for (const auto& f : d.dependent_files) depend += path(f) + u'\0';
  depend += u'\0';
  // Named variables because info holds bare pointers into them; they must live until
  // AddPrinterDriverW returns.
  std::u16string name = wide(d.name), env = wide(d.environment), driverPath = path(d.driver_path),
                 dataFile = path(d.data_file), configFile = path(d.config_file), helpFile = path(d.help_file);
  DRIVER_INFO_3W info{};
  // The driver's version, separate from the level 3 passed below, which says that the record is a
  // DRIVER_INFO_3W.
  info.cVersion = 3;
  info.pName = name.data();
  info.pEnvironment = env.data();
  info.pDriverPath = driverPath.data();
  info.pDataFile = dataFile.data();
  info.pConfigFile = configFile.data();
  info.pHelpFile = helpFile.data();
  info.pDependentFiles = depend.data();
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info)))
    return failed("cannot add the driver \"" + d.name + "\" from " + folder + ": " + error_text(GetLastError()));
  return 0;
}

std::u16string wide(const std::string& s) {
  std::u16string w;
  pel::utf8_to_utf16(s, w);
  return w;
}

// The system's text for an error code, on one line.
std::string error_text(DWORD code) {
  WCHAR buf[512];
  // No arguments are passed for inserts such as %1, so they must be left as they are. The result
  // is the length, 0 when the system has no text for the code.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf, 512, nullptr);
  std::string out;
  pel::utf16_to_utf8(std::u16string_view(buf, n), out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  // With nothing left, the number is shown instead: code 5000 without a text reads "error 5000".
  return out.empty() ? "error " + std::to_string(code) : out;
}

// A new printer goes through AddPrinterW, so the driver's configuration
// module hears of it as it would from any other program.
int add_printer(const Args& a) {
  if (a.positional.size() != 1) return usage("add-printer NAME --driver DRIVER --port PORT");
  const std::string& name = a.positional[0];
  if (!pel::SpoolStore::valid_name(name)) return failed("not a printer name: \"" + name + "\"");
  // As in add_driver(), info points into these strings, so they must outlive the call. Options not
  // given become empty texts, not null pointers.
  std::u16string printer = wide(name), driver = wide(a.opt("driver")), port = wide(a.opt("port")),
                 comment = wide(a.opt("comment")), location = wide(a.opt("location")), share = wide(a.opt("share"));
  PRINTER_INFO_2W info{};
  if (!share.empty()) {
    // The name and the shared attribute are set together; without --share the name pointer stays
    // null.
    info.pShareName = share.data();
    info.Attributes |= PRINTER_ATTRIBUTE_SHARED;
  }
  info.pPrinterName = printer.data();
  info.pDriverName = driver.data();
  info.pPortName = port.data();
  info.pComment = comment.data();
  info.pLocation = location.data();
  // Declared outside the block because info.pDevMode points into it until AddPrinterW is done.
  std::string devmode;
  if (!a.opt("devmode").empty()) {
    std::ifstream in(a.opt("devmode"), std::ios::binary);
    if (!in) return failed("cannot read " + a.opt("devmode"));
    std::ostringstream ss;
    ss << in.rdbuf();
    devmode = ss.str();
    // AddPrinterW reads as many bytes as the record states: check them first.
    DEVMODEW dm;
    // Must precede the memcpy, which would read past the end of a shorter file.
    if (devmode.size() < sizeof dm) return failed("a device mode has at least 220 bytes");
    std::memcpy(&dm, devmode.data(), sizeof dm);
    // The file must be exactly as long as it states: dmSize 220 with dmDriverExtra 100 needs 320
    // bytes.
    if (dm.dmSize != sizeof dm || devmode.size() != size_t(dm.dmSize) + dm.dmDriverExtra)
      return failed("the device mode's sizes do not match its file");
    info.pDevMode = reinterpret_cast<DEVMODEW*>(devmode.data());
  }
  // This path bypasses AddPrinterW and info and hands the store a full record. It is not a merge:
  // an option left out, such as --comment, is passed as empty and not taken from the existing
  // printer.
  if (pel::SpoolStore::printer(name)) {
    // An existing printer is set up again in place: not a new printer to its module.
    pel::SpoolPrinter p;
    p.name = name;
    p.driver = a.opt("driver");
    p.port = a.opt("port");
    p.comment = a.opt("comment");
    p.location = a.opt("location");
    p.devmode = devmode;
    p.share_name = a.opt("share");
    if (!p.share_name.empty()) p.attributes |= PRINTER_ATTRIBUTE_SHARED;
    std::string error;
    return pel::SpoolStore::add_printer(p, &error) ? 0 : failed(error);
  }
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (!h) return failed("cannot add the printer \"" + name + "\": " + error_text(GetLastError()));
  // Closes just the handle; the printer stays.
  ClosePrinter(h);
  return 0;
}

// Through DeletePrinter, so the module hears of it first.
int delete_printer(const std::string& name) {
  std::u16string printer = wide(name);
  HANDLE h = nullptr;
  // A bad name stops before OpenPrinterW, and a failed open gives nothing to close, so this path
  // returns at once.
  if (!pel::SpoolStore::valid_name(name) || !OpenPrinterW(printer.c_str(), &h, nullptr))
    return failed("no printer \"" + name + "\"");
  const bool ok = DeletePrinter(h);
  // Read before ClosePrinter, which may change the last error and so the message.
  const DWORD code = GetLastError();
  ClosePrinter(h);
  return ok ? 0 : failed("cannot delete the printer \"" + name + "\": " + error_text(code));
}

int add_form(const Args& a) {
  if (a.positional.size() != 3) return usage("add-form NAME WIDTH_MM HEIGHT_MM");
  pel::SpoolForm f;
  f.name = a.positional[0];
  if (!parse_mm(a.positional[1], &f.width) || !parse_mm(a.positional[2], &f.height)) return usage("bad size");
  // Right and bottom edges are set to the full size, in the same thousandths; left and top keep
  // the values a new SpoolForm has.
  f.right = f.width;
  f.bottom = f.height;
  uint32_t rc = pel::SpoolStore::add_form(f);
  // The store's code for a name already taken gets its own message; other codes are shown as
  // numbers.
  if (rc == 80) return failed("a form \"" + f.name + "\" exists");
  return rc == 0 ? 0 : failed("cannot add the form (error " + std::to_string(rc) + ")");
}

int set_data(const Args& a) {
  if (a.positional.size() != 4) return usage("set-data PRINTER NAME dword NUMBER|sz TEXT|binary FILE");
  const std::string& kind = a.positional[2];
  const std::string& value = a.positional[3];
  pel::SpoolValue v;
  if (kind == "dword") {
    long n = 0;
    // Numbers above 0x7FFFFFFF and negative ones are refused.
    if (!parse_int(value, 0, 0x7FFFFFFF, &n)) return usage("bad number " + value);
    const uint32_t d = static_cast<uint32_t>(n);
    v.type = 4;  // REG_DWORD, little-endian
    // Lowest byte first whatever the machine's own order: 258 is stored as 02 01 00 00.
    for (int i = 0; i < 4; ++i) v.bytes.push_back(static_cast<char>((d >> (8 * i)) & 0xFF));
  } else if (kind == "sz") {
    v.type = 1;  // REG_SZ: UTF-16 with its terminator; ASCII text only here
    // unsigned char matters: where char is signed, bytes from 0x80 up would be negative and pass
    // the check below.
    for (unsigned char c : value) {
      if (c >= 0x80) return usage("sz takes ASCII text");
      // Each ASCII character becomes its code and a zero byte: "AB" gives 41 00 42 00, then the
      // two zero bytes of the terminator.
      v.bytes.push_back(static_cast<char>(c));
      v.bytes.push_back('\0');
    }
    v.bytes.append(2, '\0');
  } else if (kind == "binary") {
    v.type = 3;  // REG_BINARY
    // Binary mode keeps the bytes unchanged; an empty file gives a value of no bytes.
    std::ifstream in(value, std::ios::binary);
    if (!in) return failed("cannot read " + value);
    std::ostringstream ss;
    ss << in.rdbuf();
    v.bytes = ss.str();
  } else {
    return usage("a value is dword, sz or binary");
  }
  const std::string key = a.opt("key").empty() ? "PrinterDriverData" : a.opt("key");
  if (!pel::SpoolStore::set_printer_data(a.positional[0], key, a.positional[1], v))
    return failed("cannot set printer data of \"" + a.positional[0] + "\"");
  return 0;
}

// Prints one line per entry with tabs between the fields, and nothing when the list is empty. An
// unknown word is a usage error.
int list(const Args& a) {
  if (a.positional.size() != 1) return usage("list printers|drivers|ports|forms|jobs");
  const std::string& what = a.positional[0];
  if (what == "drivers") {
    for (const auto& d : pel::SpoolStore::drivers())
      std::printf("%s\t%s\t%s\n", d.name.c_str(), d.driver_path.c_str(), d.data_file.c_str());
  } else if (what == "printers") {
    for (const auto& p : pel::SpoolStore::printers())
      std::printf("%s\t%s\t%s\n", p.name.c_str(), p.driver.c_str(), p.port.c_str());
  } else if (what == "ports") {
    for (const auto& p : pel::SpoolStore::ports()) {
      // An IPv6 address goes in brackets, else its last group reads as the port.
      const std::string host = p.host.find(':') != std::string::npos ? "[" + p.host + "]" : p.host;
      // Just tcp and lpr ports show a host and port; other kinds, such as local ports, print their
      // name and kind.
      if (p.kind == "tcp")
        std::printf("%s\ttcp\t%s:%d\n", p.name.c_str(), host.c_str(), p.port);
      else if (p.kind == "lpr")
        std::printf("%s\tlpr\t%s:%d\t%s\tbyte-counting %s\n", p.name.c_str(), host.c_str(), p.port,
                    p.queue.c_str(), p.byte_counting ? "on" : "off");
      else
        std::printf("%s\t%s\n", p.name.c_str(), p.kind.c_str());
    }
  } else if (what == "forms") {
    // Counts lines of this listing from 1; it is not a number kept with the form.
    int n = 0;
    // Sizes go back from thousandths to millimetres, so 210000 prints as 210.000, undoing
    // parse_mm().
    for (const auto& f : pel::SpoolStore::forms())
      std::printf("%d\t%s\t%.3f\t%.3f\t%s\n", ++n, f.name.c_str(), f.width / 1000.0, f.height / 1000.0,
                  f.builtin ? "built-in" : "user");
  } else if (what == "jobs") {
    for (const auto& j : pel::SpoolStore::jobs())
      std::printf("%u\t%s\t%s\t%llu\t%u\t%s\n", j.id, j.printer.c_str(), j.document.c_str(),
                  static_cast<unsigned long long>(j.size), j.pages, j.status_text.c_str());
  } else {
    return usage("list printers|drivers|ports|forms|jobs");
  }
  return 0;
}

int resend(const Args& a) {
  uint32_t id = 0;
  // The count is tested first, so positional[0] is not touched when there is none.
  if (a.positional.size() != 1 || !parse_id(a.positional[0], &id)) return usage("resend ID [--output PATH]");
  std::string error;
  // Without --output an empty path is passed, which leaves the job to its own port.
  if (!pel::SpoolStore::deliver_job(id, a.opt("output"), &error)) return failed("job " + a.positional[0] + ": " + error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before argv[1] is read.
  if (argc < 2) return usage("no command");
  const std::string cmd = argv[1];
  // Handled before parse() and only as the first word: "list --help" ends as an option that needs
  // a value.
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  Args a = parse(argc, argv, 2);
  // Stops before a command runs, so a half-typed option changes nothing.
  if (!a.error.empty()) return usage(a.error);
  std::string error;
  if (cmd == "add-port") return add_port(a);
  if (cmd == "add-local-port") {
    if (a.positional.size() != 1) return usage("add-local-port NAME");
    const uint32_t rc = pel::SpoolStore::add_local_port(a.positional[0]);
    // The store's answer for a name in use, told in words; other codes are shown as numbers.
    if (rc == 183) return failed("a port \"" + a.positional[0] + "\" is there already");
    return rc == 0 ? 0 : failed("cannot add the port \"" + a.positional[0] + "\" (error " + std::to_string(rc) + ")");
  }
  if (cmd == "add-driver") return add_driver(a);
  if (cmd == "add-printer") return add_printer(a);
  if (cmd == "delete-printer") {
    if (a.positional.size() != 1) return usage("delete-printer NAME");
    return delete_printer(a.positional[0]);
  }
  if (cmd == "add-form") return add_form(a);
  if (cmd == "delete-form") {
    if (a.positional.size() != 1) return usage("delete-form NAME");
    uint32_t rc = pel::SpoolStore::delete_form(a.positional[0]);
    return rc == 0 ? 0 : failed("cannot delete the form \"" + a.positional[0] + "\" (error " + std::to_string(rc) + ")");
  }
  if (cmd == "list") return list(a);
  if (cmd == "set-data") return set_data(a);
  if (cmd == "resend") return resend(a);
  if (cmd == "delete-job") {
    uint32_t id = 0;
    // As in resend(), the count guards the index, and a malformed id is a usage error (2) while an
    // id without a job is a failure (1).
    if (a.positional.size() != 1 || !parse_id(a.positional[0], &id)) return usage("delete-job ID");
    return pel::SpoolStore::delete_job(id) ? 0 : failed("no job " + a.positional[0]);
  }
  return usage("unknown command " + cmd);
}
