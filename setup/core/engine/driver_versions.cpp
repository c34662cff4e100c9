/*
 * Compares dotted version texts and fetches them from three places: a driver file's version
 * resource, the model INI and an INF file. A driver file is first expanded to a temporary copy,
 * which is read and then deleted. The INI and INF lookups go through CModelTables, and the INF one
 * first has to resolve the model's INF path there. The fetching functions hand back plain text, so
 * their results can be passed to CompareVersionStrings.
 */
#include "engine/driver_versions.h"

#include "platform/winfile.h"
#include "system/file_helpers.h"
#include "system/paths.h"

namespace setupcore {

namespace {

constexpr size_t kComponentLimit = 255;

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool isSeparator(char16_t c) { return c == u'.' || c == u','; }

// The digits a component starts with, without leading zeros.
std::u16string numberOf(const std::u16string& component) {
  // "007b" gives "7", while "0", "beta" and an empty component all give an empty text and so count
  // as the same number.
  size_t end = 0;
  while (end < component.size() && component[end] >= u'0' && component[end] <= u'9') ++end;
  size_t start = 0;
  while (start < end && component[start] == u'0') ++start;
  return component.substr(start, end - start);
}

int compareNumbers(const std::u16string& a, const std::u16string& b) {
  // Without leading zeros the longer number is the larger, so "10" beats "9" by length alone.
  // Comparing text also means that a long number cannot overflow.
  if (a.size() != b.size()) return a.size() > b.size() ? 1 : -1;
  const int c = a.compare(b);
  return c > 0 ? 1 : c < 0 ? -1 : 0;
}

}  // namespace

int CompareVersionStrings(const char16_t* a, const char16_t* b) {
  if (!a || !b) return 0;
  const std::u16string x(a), y(b);
  // Texts that differ at most in the case of A to Z are equal at once, before the component limit
  // can matter.
  if (x.size() == y.size()) {
    bool same = true;
    for (size_t i = 0; i < x.size() && same; ++i) same = lower(x[i]) == lower(y[i]);
    if (same) return 0;
  }
  size_t i = 0, j = 0;
  for (;;) {
    size_t ei = i, ej = j;
    while (ei < x.size() && !isSeparator(x[ei])) ++ei;
    while (ej < y.size() && !isSeparator(y[ej])) ++ej;
    // The limit counts when the component is reached; a difference in an earlier component has
    // already decided the result.
    if (ei - i >= kComponentLimit || ej - j >= kComponentLimit) return 0;
    const int c = compareNumbers(numberOf(x.substr(i, ei - i)), numberOf(y.substr(j, ej - j)));
    if (c != 0) return c;
    const bool endX = ei >= x.size(), endY = ej >= y.size();
    if (endX && endY) return 0;
    i = endX ? ei : ei + 1;
    j = endY ? ej : ej + 1;
  }
}

std::u16string ExpandDriverFile(CoreSystem& system, const std::u16string& folder, const std::u16string& name) {
  auto source = JoinPath(folder, name);
  if (!source) return {};
  if (!FileExists(*source)) {
    // The compressed form: the last character made "_" ("pelrm.s_"), or
    // one "_" more for this system's names ("pelrm.so_").
    const std::u16string whole = *source;
    source->back() = u'_';
    if (!FileExists(*source)) {
      *source = whole + u"_";
      if (source->size() >= kMaxPath || !FileExists(*source)) return {};
    }
  }
  const std::u16string target = MakeTempFileName();
  if (target.empty()) return {};
  // Success needs both the call's answer and a file on disk. On success the caller owns the
  // temporary file and has to delete it.
  if (!system.ExpandFile(*source, target) || !FileExists(target)) {
    DeleteFileForce(target);
    return {};
  }
  return target;
}

bool GetFileVersionString(CoreSystem& system, const std::u16string& path, std::u16string* out) {
  std::u16string folder, name;
  if (!SplitPath(path, &folder, &name)) return false;
  const std::u16string copy = ExpandDriverFile(system, folder, name);
  if (copy.empty()) return false;
  const std::u16string version = system.VersionResource(copy);
  // Deleted before the version is checked, so that neither exit leaves the copy behind.
  DeleteFileForce(copy);
  if (version.empty()) return false;
  *out = version;
  return true;
}

bool GetModelDriverVersionEntry(const CModelTables& tables, const std::u16string& model, const std::u16string& pdl,
                                const std::u16string& suffix, std::u16string* version, std::u16string* fileName) {
  std::u16string value;
  if (!tables.Read(model, pdl + suffix + u"VER", &value)) return false;
  const std::vector<std::u16string> pieces = SplitList(value, false);
  version->clear();
  fileName->clear();
  // "1.2,a.dll,b.dll" gives version "1.2" and file name "b.dll"; "1.2" alone leaves the file name
  // empty and still returns true.
  if (!pieces.empty()) *version = pieces.front();
  if (pieces.size() > 1) *fileName = pieces.back();
  return true;
}

bool GetInfDriverVersion(CModelTables& tables, const std::u16string& model, const std::u16string& pdl,
                         std::u16string* version) {
  const uint32_t type = DriverTypeOfPdl(pdl);
  if (type == 0) return false;
  std::u16string inf, value;
  if (!tables.GetDriverInfPath(model, type, &inf)) return false;
  if (!tables.ReadFrom(inf, u"Version", u"DriverVer", &value)) return false;
  const size_t comma = value.find(u',');
  if (comma == std::u16string::npos) return false;
  *version = value.substr(comma + 1);
  return true;
}

}  // namespace setupcore
