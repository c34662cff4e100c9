#include "platform/spool_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "form_table.h"
#include "platform/root.h"
#include "port_sender.h"
#include "platform/winerror.h"
#include "platform/winspool.h"

namespace fs = std::filesystem;

namespace pel {

namespace {

using Record = std::map<std::string, std::string>;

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

std::string to_hex(const std::string& bytes) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 15]);
  }
  return out;
}

std::optional<std::string> from_hex(const std::string& s) {
  if (s.size() % 2) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < s.size(); i += 2) {
    int a = hex_digit(s[i]), b = hex_digit(s[i + 1]);
    if (a < 0 || b < 0) return std::nullopt;
    out.push_back(static_cast<char>(a * 16 + b));
  }
  return out;
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Lands a whole file at once: a reader sees the old or the new content.
bool write_file(const std::string& path, const std::string& content) {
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
  ok = ::fchmod(fd, 0644) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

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

long long get_int(const Record& r, const std::string& key, long long fallback) {
  auto it = r.find(key);
  if (it == r.end() || it->second.empty()) return fallback;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(it->second.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return fallback;
  return v;
}

bool ensure_dir(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

// Serialises every change across threads and processes.
class StoreLock {
 public:
  StoreLock() {
    const std::string dir = SpoolStore::folder();
    ensure_dir(dir);
    fd_ = ::open((dir + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

std::string printers_dir() { return SpoolStore::folder() + "/printers"; }
std::string drivers_dir() { return SpoolStore::folder() + "/drivers"; }
std::string ports_dir() { return SpoolStore::folder() + "/ports"; }
std::string jobs_dir() { return SpoolStore::folder() + "/jobs"; }
std::string forms_file() { return SpoolStore::folder() + "/forms"; }

bool set_error(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

std::optional<SpoolForm> form_from_line(const std::string& line) {
  std::vector<std::string> f;
  size_t start = 0;
  for (;;) {
    auto tab = line.find('\t', start);
    f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  if (f.size() != 7) return std::nullopt;
  SpoolForm form;
  form.name = unescape(f[0]);
  int32_t* v[6] = {&form.width, &form.height, &form.left, &form.top, &form.right, &form.bottom};
  for (int i = 0; i < 6; ++i) {
    char* end = nullptr;
    long long x = std::strtoll(f[i + 1].c_str(), &end, 10);
    if (*end != '\0' || f[i + 1].empty() || x < INT32_MIN || x > INT32_MAX) return std::nullopt;
    *v[i] = static_cast<int32_t>(x);
  }
  return form;
}

std::vector<SpoolForm> user_forms() {
  std::vector<SpoolForm> out;
  auto text = read_file(forms_file());
  if (!text) return out;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    if (auto f = form_from_line(line)) out.push_back(*f);
  }
  return out;
}

bool write_user_forms(const std::vector<SpoolForm>& forms) {
  std::string text;
  for (const auto& f : forms) {
    text += escape(f.name);
    for (int32_t v : {f.width, f.height, f.left, f.top, f.right, f.bottom}) text.append("\t").append(std::to_string(v));
    text += "\n";
  }
  return write_file(forms_file(), text);
}

bool valid_form(const SpoolForm& f) {
  return SpoolStore::valid_name(f.name) && f.width > 0 && f.height > 0 && f.left >= 0 && f.top >= 0 &&
         f.left < f.right && f.top < f.bottom && f.right <= f.width && f.bottom <= f.height;
}

std::string data_path(const std::string& printer) { return printers_dir() + "/" + printer + ".data"; }

using DataMap = std::map<std::string, std::map<std::string, SpoolValue>>;

DataMap read_data(const std::string& printer) {
  DataMap out;
  auto text = read_file(data_path(printer));
  if (!text) return out;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
      auto tab = line.find('\t', start);
      f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (f.size() != 4) continue;
    auto bytes = from_hex(f[3]);
    if (!bytes) continue;
    SpoolValue v;
    v.type = static_cast<uint32_t>(std::strtoul(f[2].c_str(), nullptr, 10));
    v.bytes = *bytes;
    out[unescape(f[0])][unescape(f[1])] = v;
  }
  return out;
}

bool write_data(const std::string& printer, const DataMap& data) {
  std::string text;
  for (const auto& [key, values] : data)
    for (const auto& [name, v] : values)
      text += escape(key) + "\t" + escape(name) + "\t" + std::to_string(v.type) + "\t" + to_hex(v.bytes) + "\n";
  return write_file(data_path(printer), text);
}

Record job_record(const SpoolJob& j) {
  return {{"id", std::to_string(j.id)},         {"printer", j.printer},
          {"document", j.document},             {"datatype", j.datatype},
          {"output", j.output},                 {"user", j.user},
          {"machine", j.machine},               {"status", std::to_string(j.status)},
          {"status_text", j.status_text},       {"pages", std::to_string(j.pages)},
          {"size", std::to_string(j.size)},     {"submitted", std::to_string(j.submitted_ms)}};
}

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
  return j;
}

std::string job_path(uint32_t id) { return jobs_dir() + "/" + std::to_string(id) + ".job"; }

}  // namespace

bool SpoolStore::valid_name(const std::string& name) {
  if (name.empty() || name.size() > 200 || name == "." || name == ".." || name[0] == '.') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ',' || c == '!') return false;
  }
  return true;
}

bool SpoolStore::valid_port_name(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
          c == '-' || c == ':'))
      return false;
  }
  return true;
}

std::string SpoolStore::folder() { return root_folder() + "/spool"; }

bool SpoolStore::add_port(const SpoolPort& p, std::string* error) {
  if (!valid_port_name(p.name)) return set_error(error, "bad port name \"" + p.name + "\"");
  if (p.name == "FILE:") return set_error(error, "the port FILE: is built in");
  if (p.kind != "tcp") return set_error(error, "a port is of kind tcp");
  if (p.host.empty() || p.host.size() > 253 || p.host.find_first_of(" \t\r\n/") != std::string::npos)
    return set_error(error, "bad host \"" + p.host + "\"");
  if (p.port <= 0 || p.port > 65535) return set_error(error, "bad port number");
  if (p.timeout_seconds <= 0 || p.timeout_seconds > 3600) return set_error(error, "bad time-out");
  StoreLock lock;
  if (!lock.ok() || !ensure_dir(ports_dir())) return set_error(error, "cannot write the spool folder");
  Record r{{"name", p.name},
           {"kind", p.kind},
           {"host", p.host},
           {"port", std::to_string(p.port)},
           {"timeout", std::to_string(p.timeout_seconds)}};
  if (!write_record(ports_dir() + "/" + p.name + ".port", r)) return set_error(error, "cannot write the port");
  return true;
}

std::optional<SpoolPort> SpoolStore::port(const std::string& name) {
  if (name == "FILE:") {
    SpoolPort p;
    p.name = name;
    p.kind = "file";
    return p;
  }
  if (!valid_port_name(name)) return std::nullopt;
  auto r = read_record(ports_dir() + "/" + name + ".port");
  if (!r) return std::nullopt;
  SpoolPort p;
  p.name = name;
  p.kind = get(*r, "kind");
  p.host = get(*r, "host");
  p.port = static_cast<int>(get_int(*r, "port", 9100));
  p.timeout_seconds = static_cast<int>(get_int(*r, "timeout", 30));
  return p;
}

std::vector<SpoolPort> SpoolStore::ports() {
  std::vector<SpoolPort> out;
  out.push_back(*port("FILE:"));
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(ports_dir(), ec)) {
    auto n = e.path().filename().string();
    if (n.size() > 5 && n.ends_with(".port")) names.push_back(n.substr(0, n.size() - 5));
  }
  std::sort(names.begin(), names.end());
  for (const auto& n : names)
    if (auto p = port(n)) out.push_back(*p);
  return out;
}

bool SpoolStore::add_driver(const SpoolDriver& d, const std::string& source_folder, std::string* error) {
  if (!valid_name(d.name)) return set_error(error, "bad driver name \"" + d.name + "\"");
  std::vector<std::string> files = {d.driver_path, d.data_file, d.config_file};
  if (!d.help_file.empty()) files.push_back(d.help_file);
  files.insert(files.end(), d.dependent_files.begin(), d.dependent_files.end());
  for (const auto& f : files) {
    if (!valid_name(f)) return set_error(error, "bad file name \"" + f + "\": name a file in the folder");
    std::error_code ec;
    if (!fs::is_regular_file(source_folder + "/" + f, ec))
      return set_error(error, "no file \"" + f + "\" in " + source_folder);
  }
  StoreLock lock;
  const std::string target = drivers_dir() + "/" + d.name;
  if (!lock.ok() || !ensure_dir(target)) return set_error(error, "cannot write the spool folder");
  // Copy the whole folder's regular files: modules find their neighbours beside them.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(source_folder, ec)) {
    if (!e.is_regular_file()) continue;
    auto content = read_file(e.path().string());
    if (!content || !write_file(target + "/" + e.path().filename().string(), *content))
      return set_error(error, "cannot copy " + e.path().string());
  }
  if (ec) return set_error(error, "cannot read " + source_folder);
  std::string deps;
  for (const auto& f : d.dependent_files) deps += (deps.empty() ? "" : "\t") + f;
  Record r{{"name", d.name},
           {"environment", d.environment},
           {"driver", d.driver_path},
           {"data", d.data_file},
           {"config", d.config_file},
           {"help", d.help_file},
           {"dependent", deps},
           {"monitor", d.monitor},
           {"datatype", d.default_datatype}};
  if (!write_record(drivers_dir() + "/" + d.name + ".driver", r)) return set_error(error, "cannot write the driver");
  return true;
}

std::optional<SpoolDriver> SpoolStore::driver(const std::string& name) {
  if (!valid_name(name)) return std::nullopt;
  auto r = read_record(drivers_dir() + "/" + name + ".driver");
  if (!r) return std::nullopt;
  const std::string dir = drivers_dir() + "/" + name + "/";
  auto full = [&](const std::string& f) { return f.empty() ? f : dir + f; };
  SpoolDriver d;
  d.name = name;
  d.environment = get(*r, "environment");
  d.driver_path = full(get(*r, "driver"));
  d.data_file = full(get(*r, "data"));
  d.config_file = full(get(*r, "config"));
  d.help_file = full(get(*r, "help"));
  std::string deps = get(*r, "dependent");
  size_t start = 0;
  while (!deps.empty()) {
    auto tab = deps.find('\t', start);
    d.dependent_files.push_back(full(deps.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  d.monitor = get(*r, "monitor");
  d.default_datatype = get(*r, "datatype");
  return d;
}

std::vector<SpoolDriver> SpoolStore::drivers() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(drivers_dir(), ec)) {
    auto n = e.path().filename().string();
    if (n.size() > 7 && n.ends_with(".driver")) names.push_back(n.substr(0, n.size() - 7));
  }
  std::sort(names.begin(), names.end());
  std::vector<SpoolDriver> out;
  for (const auto& n : names)
    if (auto d = driver(n)) out.push_back(*d);
  return out;
}

bool SpoolStore::add_printer(const SpoolPrinter& p, std::string* error) {
  if (!valid_name(p.name)) return set_error(error, "bad printer name \"" + p.name + "\"");
  if (!port(p.port)) return set_error(error, "no port \"" + p.port + "\"");
  if (!driver(p.driver)) return set_error(error, "no driver \"" + p.driver + "\"");
  if (!p.devmode.empty()) {
    DEVMODEW dm;
    if (p.devmode.size() < sizeof dm) return set_error(error, "a device mode has at least 220 bytes");
    std::memcpy(&dm, p.devmode.data(), sizeof dm);
    if (dm.dmSize != sizeof dm || p.devmode.size() != size_t(dm.dmSize) + dm.dmDriverExtra)
      return set_error(error, "the device mode's size is not dmSize 220 plus dmDriverExtra");
  }
  StoreLock lock;
  if (!lock.ok() || !ensure_dir(printers_dir())) return set_error(error, "cannot write the spool folder");
  Record r{{"name", p.name},         {"port", p.port},
           {"driver", p.driver},     {"comment", p.comment},
           {"location", p.location}, {"datatype", p.datatype.empty() ? "RAW" : p.datatype},
           {"devmode", to_hex(p.devmode)}};
  if (!write_record(printers_dir() + "/" + p.name + ".printer", r)) return set_error(error, "cannot write the printer");
  return true;
}

bool SpoolStore::delete_printer(const std::string& name, std::string* error) {
  if (!printer(name)) return set_error(error, "no printer \"" + name + "\"");
  StoreLock lock;
  ::unlink(data_path(name).c_str());
  if (::unlink((printers_dir() + "/" + name + ".printer").c_str()) != 0)
    return set_error(error, "cannot delete the printer");
  return true;
}

std::optional<SpoolPrinter> SpoolStore::printer(const std::string& name) {
  if (!valid_name(name)) return std::nullopt;
  auto r = read_record(printers_dir() + "/" + name + ".printer");
  if (!r) return std::nullopt;
  SpoolPrinter p;
  p.name = name;
  p.port = get(*r, "port");
  p.driver = get(*r, "driver");
  p.comment = get(*r, "comment");
  p.location = get(*r, "location");
  p.datatype = get(*r, "datatype");
  p.devmode = from_hex(get(*r, "devmode")).value_or(std::string());
  return p;
}

std::vector<SpoolPrinter> SpoolStore::printers() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(printers_dir(), ec)) {
    auto n = e.path().filename().string();
    if (n.size() > 8 && n.ends_with(".printer")) names.push_back(n.substr(0, n.size() - 8));
  }
  std::sort(names.begin(), names.end());
  std::vector<SpoolPrinter> out;
  for (const auto& n : names)
    if (auto p = printer(n)) out.push_back(*p);
  return out;
}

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
  auto user = user_forms();
  out.insert(out.end(), user.begin(), user.end());
  return out;
}

uint32_t SpoolStore::add_form(const SpoolForm& form) {
  if (!valid_form(form)) return ERROR_INVALID_PARAMETER;
  StoreLock lock;
  if (!lock.ok()) return ERROR_ACCESS_DENIED;
  for (const auto& f : forms())
    if (f.name == form.name) return ERROR_FILE_EXISTS;
  auto user = user_forms();
  SpoolForm f = form;
  f.builtin = false;
  user.push_back(f);
  return write_user_forms(user) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

uint32_t SpoolStore::set_form(const std::string& name, const SpoolForm& form) {
  if (!valid_form(form) || form.name != name) return ERROR_INVALID_PARAMETER;
  StoreLock lock;
  if (!lock.ok()) return ERROR_ACCESS_DENIED;
  auto user = user_forms();
  for (auto& f : user) {
    if (f.name == name) {
      f = form;
      return write_user_forms(user) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    }
  }
  for (const auto& f : forms())
    if (f.name == name) return ERROR_ACCESS_DENIED;  // built-in forms stay as they are
  return ERROR_INVALID_FORM_NAME;
}

uint32_t SpoolStore::delete_form(const std::string& name) {
  StoreLock lock;
  if (!lock.ok()) return ERROR_ACCESS_DENIED;
  auto user = user_forms();
  for (size_t i = 0; i < user.size(); ++i) {
    if (user[i].name == name) {
      user.erase(user.begin() + static_cast<long>(i));
      return write_user_forms(user) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    }
  }
  for (const auto& f : forms())
    if (f.name == name) return ERROR_ACCESS_DENIED;
  return ERROR_INVALID_FORM_NAME;
}

std::map<std::string, std::map<std::string, SpoolValue>> SpoolStore::printer_data(const std::string& p) {
  if (!valid_name(p)) return {};
  return read_data(p);
}

bool SpoolStore::set_printer_data(const std::string& p, const std::string& key, const std::string& name,
                                  const SpoolValue& value) {
  if (!printer(p)) return false;
  StoreLock lock;
  if (!lock.ok()) return false;
  auto data = read_data(p);
  data[key][name] = value;
  return write_data(p, data);
}

bool SpoolStore::delete_printer_data(const std::string& p, const std::string& key, const std::string& name) {
  if (!printer(p)) return false;
  StoreLock lock;
  if (!lock.ok()) return false;
  auto data = read_data(p);
  auto k = data.find(key);
  if (k == data.end() || k->second.erase(name) == 0) return false;
  if (k->second.empty()) data.erase(k);
  return write_data(p, data);
}

std::string SpoolStore::job_bytes_path(uint32_t id) { return jobs_dir() + "/" + std::to_string(id) + ".spl"; }

std::optional<SpoolJob> SpoolStore::create_job(SpoolJob job, std::string* bytes_path, std::string* error) {
  StoreLock lock;
  if (!lock.ok() || !ensure_dir(jobs_dir())) {
    set_error(error, "cannot write the spool folder");
    return std::nullopt;
  }
  // Ids count up from 1 across processes; the counter file is the truth.
  const std::string counter = jobs_dir() + "/next";
  auto text = read_file(counter);
  unsigned long long next = text ? std::strtoull(text->c_str(), nullptr, 10) : 1;
  if (next == 0 || next > 0x7FFFFFFF) next = 1;
  for (int tries = 0; tries < 1000; ++tries, ++next) {
    if (next > 0x7FFFFFFF) next = 1;
    const std::string spl = job_bytes_path(static_cast<uint32_t>(next));
    int fd = ::open(spl.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      set_error(error, std::string("cannot create the job's bytes: ") + std::strerror(errno));
      return std::nullopt;
    }
    ::close(fd);
    job.id = static_cast<uint32_t>(next);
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

std::optional<SpoolJob> SpoolStore::job(uint32_t id) {
  auto r = read_record(job_path(id));
  if (!r) return std::nullopt;
  SpoolJob j = job_from_record(*r);
  if (j.id != id) return std::nullopt;
  return j;
}

std::vector<SpoolJob> SpoolStore::jobs() {
  std::vector<uint32_t> ids;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(jobs_dir(), ec)) {
    auto n = e.path().filename().string();
    if (n.size() > 4 && n.ends_with(".job")) {
      char* end = nullptr;
      unsigned long v = std::strtoul(n.c_str(), &end, 10);
      if (std::string(end) == ".job" && v > 0 && v <= 0x7FFFFFFF) ids.push_back(static_cast<uint32_t>(v));
    }
  }
  std::sort(ids.begin(), ids.end());
  std::vector<SpoolJob> out;
  for (uint32_t id : ids)
    if (auto j = job(id)) out.push_back(*j);
  return out;
}

bool SpoolStore::update_job(const SpoolJob& j) {
  StoreLock lock;
  if (!lock.ok() || !job(j.id)) return false;
  return write_record(job_path(j.id), job_record(j));
}

bool SpoolStore::delete_job(uint32_t id) {
  StoreLock lock;
  if (!lock.ok()) return false;
  bool had = ::unlink(job_path(id).c_str()) == 0;
  ::unlink(job_bytes_path(id).c_str());
  return had;
}

bool SpoolStore::deliver_job(uint32_t id, const std::string& output_override, std::string* error) {
  // One sender per job: a second resend of the same job waits for none and
  // refuses, so a printer never gets a job twice by accident.
  int busy = ::open(job_bytes_path(id).c_str(), O_RDONLY | O_CLOEXEC);
  if (busy < 0) return set_error(error, "no job " + std::to_string(id));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{busy};
  if (::flock(busy, LOCK_EX | LOCK_NB) != 0) return set_error(error, "the job is being sent");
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
    auto pt = p ? port(p->port) : std::nullopt;
    if (!p) {
      why = "no printer \"" + j->printer + "\"";
    } else if (!pt) {
      why = "no port \"" + p->port + "\"";
    } else if (pt->kind == "tcp") {
      ok = spool::PortSender::to_tcp(job_bytes_path(id), pt->host, pt->port, pt->timeout_seconds, &why);
    } else {
      // FILE: without an output path: the job waits to be resent with one.
      j->status = JOB_STATUS_PAUSED;
      j->status_text = "spooled: no output file";
      update_job(*j);
      return set_error(error, j->status_text);
    }
  }
  if (ok) {
    delete_job(id);
    return true;
  }
  j->status = JOB_STATUS_ERROR;
  j->status_text = "error: " + why;
  update_job(*j);
  return set_error(error, why);
}

}  // namespace pel
