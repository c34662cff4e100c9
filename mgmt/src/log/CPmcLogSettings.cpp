#include "log/CPmcLogSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "log/CPmcLogManager.h"
#include "platform/root.h"
#include "util/PmcIniText.h"
#include "util/PmcStatus.h"
#include "util/PmcTrustedFile.h"

namespace {
bool same_ci(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Decimal or 0x hexadecimal; nothing else, no overflow.
bool parse_number(const std::string& text, uint64_t max, uint64_t* out) {
  const char* b = text.data();
  const char* e = b + text.size();
  int base = 10;
  if (text.size() > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) {
    b += 2;
    base = 16;
  }
  uint64_t v = 0;
  auto r = std::from_chars(b, e, v, base);
  if (r.ec != std::errc() || r.ptr != e || b == e || v > max) return false;
  *out = v;
  return true;
}
}  // namespace

std::string CPmcLogSettings::default_path() { return pel::root_folder() + "/pelmgmt.ini"; }

int32_t CPmcLogSettings::read(const std::string& path, std::string* reason) {
  std::string content;
  if (int32_t status = pmc_read_trusted_file(path, content, reason); status != 0) return status;

  bool in_log = false;
  auto on_section = [&](const std::string& name) { in_log = same_ci(name, "Log"); };
  pmc_each_ini_entry(content, on_section, [&](const std::string& key, const std::string& value) {
    if (!in_log) return;
    uint64_t n = 0;
    if (same_ci(key, "Mask")) {
      if (parse_number(value, 0x7FFFFFFF, &n)) mask = int32_t(n);
    } else if (same_ci(key, "File")) {
      file = value;
    } else if (same_ci(key, "SizeLimit")) {
      if (parse_number(value, 0xFFFFFFFFu, &n)) {
        size_limit = uint32_t(n);
        has_size_limit = true;
      }
    }
  });
  return 0;
}

int32_t CPmcLogSettings::apply(CPmcLogManager* manager) const {
  IPmcLogSession* root = manager->root();
  root->set_level_mask(mask);
  if (file.empty()) return 0;
  IPmcLogTarget* target = manager->open_log_target("file", "settings-file");
  void* out = nullptr;
  if (target->query_interface(pmc_log_id::kFileTarget, &out) != 0 || !out) return pmc::kFail;
  auto* file_target = static_cast<IPmcLogFileTarget*>(out);
  file_target->set_output_path(file.c_str());
  if (has_size_limit) file_target->set_size_limit(size_limit);
  return root->add_target(target);
}

void CPmcLogSettings::apply_default(CPmcLogManager* manager) {
  CPmcLogSettings settings;
  std::string path = default_path();
  std::string reason;
  int32_t r = settings.read(path, &reason);
  if (r == pmc::kNotFound) return;
  if (r != 0) {
    char header[256];
    CPmcLogSession::format_header(header, sizeof header, 7, 10, "VDM", PMC_LOG_ERROR);
    std::fprintf(stderr, "%ssettings file %s ignored: %s\n", header, path.c_str(), reason.c_str());
    return;
  }
  settings.apply(manager);
}
