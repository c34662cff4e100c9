// The spooler's state: printers, drivers, ports, user forms and printer data
// in the machine hive under SYSTEM\CurrentControlSet\Control\Print, each
// change one whole-hive edit; driver files and jobs with their bytes in files
// under <root>/spool, changed under one flock by temporary file and rename.
// Several processes may print and administer at once.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#define PEL_SPOOL_CLASS __attribute__((visibility("default")))

namespace pel {

struct SpoolPrinter {
  std::string name;
  std::string port;
  std::string driver;
  std::string comment;
  std::string location;
  std::string datatype = "RAW";
  // The default device mode's bytes (dmSize 220 plus dmDriverExtra); empty: a plain one is made.
  std::string devmode;
  std::string share_name;
  // PRINTER_ATTRIBUTE_SHARED, _DO_COMPLETE_FIRST and _ENABLE_BIDI are kept; local and queued always.
  uint32_t attributes = 0;
};

struct SpoolDriver {
  std::string name;
  std::string environment = "Windows x64";
  std::string driver_path;  // absolute paths of the copied files
  std::string data_file;
  std::string config_file;
  std::string help_file;
  std::vector<std::string> dependent_files;
  std::string monitor;
  std::string default_datatype = "RAW";
  // From a package's INF: DriverVer's version and date, and the INF it came from.
  std::string version;
  std::string date;
  std::string inf_path;
};

// A port: "file" (FILE:, a job goes to its document's output path), "tcp"
// (raw bytes to HOST:PORT), "lpr" (RFC 1179 to HOST:PORT's queue), or a local
// port named for its device: "usb" (USBnnn), "lpt" (LPTn:), "unc"
// (\\server\share) or "local" (any other name).
struct SpoolPort {
  std::string name;
  std::string kind;
  std::string host;
  int port = 9100;
  int timeout_seconds = 30;
  // The TCP/IP monitor's settings, kept as it keeps them; the SNMP
  // community is in clear here and sealed at rest (platform/port_community.h),
  // empty when it is not kept.
  std::string queue;
  bool byte_counting = false;  // "Double Spool"
  std::string snmp_community = "public";
  bool snmp_enabled = false;
  uint32_t snmp_index = 1;
  // The monitor that keeps it: "Local Port", "Standard TCP/IP Port" or "LPR Port".
  std::string monitor = "Local Port";
};

// A port or language monitor: its name and the file the system loads for it.
struct SpoolMonitor {
  std::string name;
  std::string dll;
  bool builtin = false;
};

struct SpoolForm {
  std::string name;
  int32_t width = 0;  // thousandths of a millimetre
  int32_t height = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool builtin = false;
};

struct SpoolValue {
  uint32_t type = 0;
  std::string bytes;
};

struct SpoolJob {
  uint32_t id = 0;
  std::string printer;
  std::string document;
  std::string datatype;
  std::string output;  // the document's output path, may be empty
  std::string user;
  std::string machine;
  uint32_t status = 0;
  std::string status_text;
  uint32_t pages = 0;
  uint64_t size = 0;
  int64_t submitted_ms = 0;  // UTC milliseconds since 1970
  // The process that writes the job and its start time, so that a job whose
  // program died is told from one still being written.
  int32_t owner_pid = 0;
  uint64_t owner_start = 0;
};

class PEL_SPOOL_CLASS SpoolStore {
 public:
  // Names become file names: no separators, no "." or "..", no control
  // characters, none of ",!\\/" and at most 200 bytes.
  static bool valid_name(const std::string& name);
  // Printer and share names: up to 220 characters as on Windows, the rest
  // as valid_name (the registry keys hold them; no file is named after them).
  // A connection's name, \\server\printer, is one too; its key writes each
  // backslash as ",".
  static bool valid_printer_name(const std::string& name);
  // \\server\printer: a connection to another machine's printer,
  // network and shared, never local.
  static bool is_connection_name(const std::string& name);
  // TCP/IP port names (each a registry key): 1 to 63 characters, no control
  // characters, none of "\\/,", not beginning with "." or a blank.
  static bool valid_port_name(const std::string& name);
  // Local port names: 1 to 240 characters, no control characters, no ",";
  // a UNC name's backslashes are allowed.
  static bool valid_local_port_name(const std::string& name);
  // The kind a local port's name gives it ("file", "usb", "lpt", "unc", "local").
  static std::string local_port_kind(const std::string& name);

  static std::string folder();  // <root>/spool

  // Administration. false with a message in *error.
  static bool add_port(const SpoolPort& port, std::string* error);
  // A TCP/IP ("tcp" or "lpr") port, as the monitor's "AddPort" makes it: 0,
  // ERROR_ALREADY_EXISTS when a port of the name (any case) is there,
  // ERROR_INVALID_PARAMETER or ERROR_ACCESS_DENIED.
  static uint32_t add_monitor_port(const SpoolPort& port);
  // A local port: the same codes.
  static uint32_t add_local_port(const std::string& name);
  // A port of the "LPR Port" monitor, named "host:queue" (without a colon
  // the name is the host and the queue is empty): the same codes.
  static uint32_t add_lpr_port(const std::string& name);
  // The monitors: the built-in port monitors first, then those added, by name.
  static std::vector<SpoolMonitor> monitors();
  // Records a monitor and its file (never loaded): 0,
  // ERROR_PRINT_MONITOR_ALREADY_INSTALLED, ERROR_INVALID_PARAMETER or
  // ERROR_ACCESS_DENIED.
  static uint32_t add_monitor(const std::string& name, const std::string& dll);
  // 0, ERROR_UNKNOWN_PRINT_MONITOR, ERROR_PRINT_MONITOR_IN_USE (a built-in
  // one) or ERROR_ACCESS_DENIED.
  static uint32_t delete_monitor(const std::string& name);
  // 0, ERROR_UNKNOWN_PORT, ERROR_BUSY (a printer uses it) or ERROR_ACCESS_DENIED.
  static uint32_t delete_port(const std::string& name);
  // Copies the named files' folder into a staging folder and lands it as land_driver does.
  static bool add_driver(const SpoolDriver& driver, const std::string& source_folder, std::string* error);
  // Removes a driver's record and, with `files`, its folder: 0,
  // ERROR_UNKNOWN_PRINTER_DRIVER, ERROR_PRINTER_DRIVER_IN_USE (a printer of
  // this machine uses it; nothing changes) or ERROR_ACCESS_DENIED.
  static uint32_t delete_driver(const std::string& name, const std::string& environment, bool files);
  // Drivers are kept per environment ("Windows x64", "Windows NT x86"), their
  // files in <root>/spool/drivers/<x64|W32X86>/3/<name>/. Empty for another environment.
  static std::string driver_directory(const std::string& environment);
  // A new empty folder beside an environment's drivers for files to land.
  static std::string make_staging(const std::string& environment, std::string* error);
  // Removes the staging folders of that environment whose process is gone.
  static void remove_dead_staging(const std::string& environment);
  // Puts the staged folder in the driver's place with one rename (exchanged
  // with a driver of the name there before) and records it; on failure the
  // staged folder is gone and an earlier driver stays as it was.
  static bool land_driver(const SpoolDriver& driver, const std::string& staged, std::string* error);
  // A printer of the name there before is replaced (its printer data stay).
  static bool add_printer(const SpoolPrinter& printer, std::string* error);
  // The same with the reason as a code: 0, ERROR_PRINTER_ALREADY_EXISTS (a
  // printer of the name in any case, unless `replace`), ERROR_INVALID_SHARENAME
  // (taken, or shared without one), ERROR_INVALID_PRINTER_NAME,
  // ERROR_INVALID_PARAMETER (no such port or driver, a bad device mode) or
  // ERROR_ACCESS_DENIED. AddPrinterW never replaces.
  static uint32_t add_printer_code(const SpoolPrinter& printer, std::string* error, bool replace = false);
  static bool delete_printer(const std::string& name, std::string* error);
  // Changes a printer's share name, port, driver, comment, location and
  // attributes in one step: 0, ERROR_INVALID_PRINTER_NAME, ERROR_UNKNOWN_PORT,
  // ERROR_UNKNOWN_PRINTER_DRIVER, ERROR_INVALID_SHARENAME (taken, or shared
  // without one), ERROR_INVALID_PARAMETER or ERROR_ACCESS_DENIED.
  static uint32_t update_printer(const SpoolPrinter& printer);

  static std::optional<SpoolPrinter> printer(const std::string& name);
  static std::vector<SpoolPrinter> printers();
  // The "Windows x64" driver of a name: the only environment whose modules are loaded.
  static std::optional<SpoolDriver> driver(const std::string& name);
  static std::optional<SpoolDriver> driver(const std::string& name, const std::string& environment);
  // Every environment's drivers, or one environment's.
  static std::vector<SpoolDriver> drivers();
  static std::vector<SpoolDriver> drivers(const std::string& environment);
  static std::optional<SpoolPort> port(const std::string& name);
  static std::vector<SpoolPort> ports();

  // Forms in paper-size numbering: entry i has paper size i + 1; user forms follow.
  static std::vector<SpoolForm> forms();
  // The first of forms() named `name`, without making the whole list.
  static std::optional<SpoolForm> form(const std::string& name);
  // 0, ERROR_FILE_EXISTS or another error code.
  static uint32_t add_form(const SpoolForm& form);
  static uint32_t set_form(const std::string& name, const SpoolForm& form);
  static uint32_t delete_form(const std::string& name);

  // Printer data by key and value name.
  static std::map<std::string, std::map<std::string, SpoolValue>> printer_data(const std::string& printer);
  static bool set_printer_data(const std::string& printer, const std::string& key, const std::string& name,
                               const SpoolValue& value);
  static bool delete_printer_data(const std::string& printer, const std::string& key, const std::string& name);

  // The calling user's own device mode of a printer, kept in the user's hive;
  // none when the user set none. An empty devmode removes it. 0 or an error code.
  static std::optional<std::string> user_devmode(const std::string& printer);
  static uint32_t set_user_devmode(const std::string& printer, const std::string& devmode);
  // The printer's own default ("Default DevMode" in the machine hive); an
  // empty devmode removes it. 0 or an error code.
  static uint32_t set_printer_devmode(const std::string& printer, const std::string& devmode);

  // Jobs. create_job makes the record and an empty byte file. Listing or
  // reading jobs settles those whose program is gone while they were being
  // written or sent: one with no bytes is removed, the others are put in error.
  static std::optional<SpoolJob> create_job(SpoolJob job, std::string* bytes_path, std::string* error);
  static std::optional<SpoolJob> job(uint32_t id);
  static std::vector<SpoolJob> jobs();
  static bool update_job(const SpoolJob& job);
  // Makes the calling process the job's owner, as a sender that carries on
  // after the program that wrote the job has ended.
  static bool adopt_job(uint32_t id);
  static bool delete_job(uint32_t id);
  static std::string job_bytes_path(uint32_t id);

  // Sends a finished job to its output path or its printer's port. On
  // success the job is gone; on failure it stays in error with its bytes.
  // output_override, when not empty, replaces the document's output path.
  static bool deliver_job(uint32_t id, const std::string& output_override, std::string* error);
};

}  // namespace pel
