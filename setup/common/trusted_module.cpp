#include "trusted_module.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/utf.h"

namespace pelsetup {

namespace {

bool safeFolder(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != 0 && st.st_uid != geteuid()) return false;
  return !(st.st_mode & (S_IWGRP | S_IWOTH)) || (st.st_mode & S_ISVTX);
}

}  // namespace

std::string ModuleFileOf(const std::u16string& path) {
  std::string p;
  if (!pel::utf16_to_utf8(path, p)) return {};
  for (char& c : p)
    if (c == '\\') c = '/';
  const size_t slash = p.find_last_of('/');
  const size_t dot = p.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return p + ".so";
  if (dot + 1 == p.size()) return p.substr(0, dot);  // a trailing '.': no extension
  if (strcasecmp(p.c_str() + dot, ".dll") == 0) return p.substr(0, dot) + ".so";
  return p;
}

bool IsTrustedModuleFile(const std::u16string& path) {
  const std::string p = ModuleFileOf(path);
  struct stat st;
  if (p.empty() || lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_uid != 0 && st.st_uid != geteuid()) return false;
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return false;
  const size_t slash = p.find_last_of('/');
  return safeFolder(slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash));
}

}  // namespace pelsetup
