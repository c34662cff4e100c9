// Driver packages: models, install sections and the files' places.
#include "platform/driver_package.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>


#include "platform/cabinet.h"
#include "platform/expand.h"
#include "platform/winerror.h"

namespace pel::setup {

namespace {

// The decoration ("NTamd64") is compared with the fields of the Manufacturer lines and appended to
// install section names. The platform ("amd64") is appended to the source sections, as in
// "SourceDisksFiles.amd64". The folder "W32X86" also marks the environment that takes undecorated
// models sections.
const DriverEnvironment kEnvironments[] = {
    {"Windows x64", u"NTamd64", u"amd64", "x64"},
    {"Windows NT x86", u"NTx86", u"x86", "W32X86"},
};

DWORD fail(DWORD code, std::string* why, const std::string& text) {
  if (why) *why = text;
  return code;
}

// The size test has to come first: for a text shorter than `tail` the subtraction would wrap
// around.
bool ends_with_case_free(const std::u16string& s, std::u16string_view tail) {
  return s.size() >= tail.size() && same_text(std::u16string_view(s).substr(s.size() - tail.size()), tail);
}

// The folder steps of a path an INF names, '\' or '/' apart; false for "..".
bool split_path(const std::u16string& path, std::vector<std::string>* parts) {
  std::string cur;
  const std::string text = to_utf8(path);
  // One round past the end stores the last step, which has no separator after it. Empty and "."
  // steps are dropped, so "\a\.\b" gives "a", "b" and a leading separator does not make the path
  // absolute. Steps are appended to `parts` without clearing it; locate() joins two paths that
  // way. After a false return, `parts` may hold the steps before the "..".
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\\' || text[i] == '/') {
      if (cur == "..") return false;
      if (!cur.empty() && cur != ".") parts->push_back(cur);
      cur.clear();
    } else {
      cur.push_back(text[i]);
    }
  }
  return true;
}

bool plain_name(const std::string& name) { return valid_member_name(name); }

// Sections of a key, decorated for the platform first.
const InfLine* decorated_line(const InfFile& inf, const std::u16string& section, const DriverEnvironment& env,
                              const std::u16string& key) {
  // The fallback is made for each key: a key missing from the decorated section is still found in
  // the plain one, even when the decorated section exists.
  if (const InfLine* l = inf.line(section + u"." + env.platform, key)) return l;
  return inf.line(section, key);
}

}  // namespace

// The result points into the static table, so it stays valid and is not to be freed. It is null
// for a name the table lacks.
const DriverEnvironment* driver_environment(const std::string& name) {
  for (const auto& e : kEnvironments)
    if (same_text(to_utf16(name), to_utf16(e.name))) return &e;
  return nullptr;
}

// A listed "x.dll" stands for two real files, "x.so" and "x.res"; other names stand for
// themselves, and so does a bare ".dll", which has no stem. The order is fixed because fetch() and
// fetch_all() pair targets with sources by index.
std::vector<std::string> real_file_names(const std::string& listed) {
  if (listed.size() > 4 && same_text(to_utf16(listed.substr(listed.size() - 4)), u".dll")) {
    const std::string stem = listed.substr(0, listed.size() - 4);
    return {stem + ".so", stem + ".res"};
  }
  return {listed};
}

// Resolves the path one step at a time against the names on disk. An exact name ends the scan of a
// folder; otherwise the first entry that same_text() accepts is taken. The result is relative to
// `folder` and spelled as on disk, and it is empty when a step is missing or of the wrong type.
std::string find_in_package(const std::string& folder, const std::string& relative) {
  std::vector<std::string> parts;
  if (!split_path(to_utf16(relative), &parts) || parts.empty()) return {};
  std::string cur = folder, out;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string found;
    if (DIR* d = ::opendir(cur.c_str())) {
      const std::u16string want = to_utf16(parts[i]);
      while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == parts[i]) {
          found = name;
          break;
        }
        if (found.empty() && same_text(to_utf16(name), want)) found = name;
      }
      ::closedir(d);
    }
    if (found.empty() || found == "." || found == "..") return {};
    cur += "/" + found;
    out += (out.empty() ? "" : "/") + found;
    struct stat st;
    // lstat does not follow links, so a symbolic link counts neither as a folder nor as a regular
    // file, and a path through one is not found.
    if (::lstat(cur.c_str(), &st) != 0) return {};
    const bool last = i + 1 == parts.size();
    if (last ? !S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode)) return {};
  }
  return out;
}

DWORD DriverPackage::open(const std::string& inf_path, std::string* why) {
  inf_path_ = inf_path;
  const size_t slash = inf_path.find_last_of('/');
  // "/a/b.inf" gives "/a", "/b.inf" gives "/", and a bare "b.inf" gives ".", so that "/" and a
  // relative path can be appended in each case.
  folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : inf_path.substr(0, slash);
  unsigned line = 0;
  return inf_.load(inf_path, &line, why);
}

// Follows the Manufacturer lines to the models sections that fit `env`. The pointers returned lead
// into the loaded INF's own lines, so they must not be kept past this package or a new open().
std::vector<const InfLine*> DriverPackage::model_lines(const DriverEnvironment& env) const {
  std::vector<const InfLine*> out;
  const InfSection* maker = inf_.section(u"Manufacturer");
  if (!maker) return out;
  for (const auto& l : maker->lines) {
    if (l.fields.empty() || l.fields[0].empty()) continue;
    std::u16string section;
    bool decorated = false;
    // Field 0 is the base name, the others are decorations. For Windows x64, "Acme,NTamd64.6.1"
    // leads to the section "Acme.NTamd64.6.1". The longer form is compared with its dot included,
    // so "NTamd64x" does not match.
    for (size_t i = 1; i < l.fields.size(); ++i) {
      if (l.fields[i].empty()) continue;
      decorated = true;
      const std::u16string& d = l.fields[i];
      if (same_text(d, env.decoration) ||
          (d.size() > std::u16string_view(env.decoration).size() &&
           same_text(d.substr(0, std::u16string_view(env.decoration).size() + 1),
                     std::u16string(env.decoration) + u".")))
        section = l.fields[0] + u"." + d;
    }
    // An undecorated models section serves 32-bit Windows only.
    if (!decorated && std::string(env.folder) == "W32X86") section = l.fields[0];
    // Nothing on this line was meant for the environment, for instance a line with only an x86
    // decoration when x64 is asked for.
    if (section.empty()) continue;
    if (const InfSection* s = inf_.section(section))
      for (const auto& m : s->lines)
        if (m.has_key && !m.key.empty()) out.push_back(&m);
  }
  return out;
}

// A model listed under two manufacturers is returned twice; stage_package() copes by removing
// duplicates from its file list.
std::vector<std::string> DriverPackage::models(const DriverEnvironment& env) const {
  std::vector<std::string> out;
  for (const InfLine* m : model_lines(env)) out.push_back(to_utf8(m->key));
  return out;
}

// The first line in INF order that carries the id wins. Field 0 is the install section's name, so
// the search starts at 1. An empty id is turned away beforehand, because it would match an empty
// field.
std::string DriverPackage::model_for_hardware_id(const std::string& hardware_id, const DriverEnvironment& env) const {
  const std::u16string wanted = to_utf16(hardware_id);
  if (wanted.empty()) return {};
  // A model line is: "Model" = install section, hardware id, compatible ids...
  for (const InfLine* m : model_lines(env))
    for (size_t i = 1; i < m->fields.size(); ++i)
      if (same_text(m->fields[i], wanted)) return to_utf8(m->key);
  return {};
}

// Works in three stages: the model leads to its install section, that section and its data
// sections give the files, and DriverVer gives date and version. The result is built in a local
// and moved to `*out` at the end, so a failure leaves `*out` as it was.
DWORD DriverPackage::driver(const std::string& model, const DriverEnvironment& env, PackageDriver* out,
                            std::string* why) const {
  // The model's install section, from the models section of the environment.
  std::u16string install;
  const std::u16string want = to_utf16(model);
  if (const InfSection* maker = inf_.section(u"Manufacturer")) {
    for (const auto& l : maker->lines) {
      if (l.fields.empty()) continue;
      std::vector<std::u16string> sections;
      bool decorated = false;
      for (size_t i = 1; i < l.fields.size(); ++i) {
        if (l.fields[i].empty()) continue;
        decorated = true;
        const std::u16string dec(env.decoration);
        if (same_text(l.fields[i], dec) ||
            (l.fields[i].size() > dec.size() && same_text(l.fields[i].substr(0, dec.size() + 1), dec + u".")))
          sections.push_back(l.fields[0] + u"." + l.fields[i]);
      }
      if (!decorated && std::string(env.folder) == "W32X86") sections.push_back(l.fields[0]);
      // `install` is set only while it is empty, so the first matching model line that has a field
      // decides, and later ones are passed over.
      for (const auto& name : sections)
        if (const InfSection* s = inf_.section(name))
          for (const auto& m : s->lines)
            if (install.empty() && m.has_key && same_text(m.key, want) && !m.fields.empty()) install = m.fields[0];
    }
  }
  if (install.empty())
    return fail(ERROR_UNKNOWN_PRINTER_DRIVER, why,
                "the package offers no driver \"" + model + "\" for " + env.name);
  const InfSection* section = nullptr;
  // Most specific name first: for an install section "X" on x64 the order is "X.NTamd64", "X.NT",
  // "X". The first one that exists is used alone; the others are not merged into it.
  for (const std::u16string& name :
       {install + u"." + env.decoration, install + u".NT", install})
    if ((section = inf_.section(name))) break;
  if (!section) return fail(ERROR_SECTION_NOT_FOUND, why, "no install section \"" + to_utf8(install) + "\"");

  PackageDriver d;
  d.name = model;
  d.environment = env.name;
  // The install section comes first, so in key_of() its own entries win over those of a
  // DataSection. A DataSection name without a section is skipped without an error.
  std::vector<const InfSection*> data{section};
  // An empty source means that the file has the same name in the package. A target already listed
  // counts as success and keeps its first entry, so the order of calls matters: CopyFiles is
  // handled before the four driver files, and its source name and colour flag therefore survive
  // when DriverFile names the same target.
  auto add_file = [&](const std::u16string& target, const std::u16string& source, bool colour = false) -> bool {
    const std::string t = to_utf8(target), s = to_utf8(source.empty() ? target : source);
    if (!plain_name(t) || !plain_name(s)) return false;
    for (const auto& f : d.files)
      if (same_text(to_utf16(f.target), target)) return true;
    d.files.push_back({t, s, colour});
    return true;
  };
  // The flag depends on the DestinationDirs line keyed by the file section's name. Files given
  // with '@', and those added from DriverFile and its companions, have no such section and keep
  // the default false.
  auto colour_section = [&](const std::u16string& name) {
    const InfLine* l = inf_.line(u"DestinationDirs", name);
    return l && !l->fields.empty() && (l->fields[0] == u"66003" || l->fields[0] == u"23");
  };
  for (const auto& l : section->lines) {
    if (!l.has_key) continue;
    if (same_text(l.key, u"DataSection")) {
      for (const auto& f : l.fields)
        if (const InfSection* s = inf_.section(f)) data.push_back(s);
    } else if (same_text(l.key, u"CopyFiles")) {
      for (const auto& f : l.fields) {
        if (f.empty()) continue;
        // "@x.dll" names one file directly; a field without '@' names a section that lists files,
        // and that section must exist.
        if (f[0] == u'@') {
          if (!add_file(f.substr(1), {}))
            return fail(ERROR_BAD_PATHNAME, why, "the file name \"" + to_utf8(f.substr(1)) + "\" is not plain");
          continue;
        }
        const InfSection* files = inf_.section(f);
        if (!files) return fail(ERROR_SECTION_NOT_FOUND, why, "no file section \"" + to_utf8(f) + "\"");
        for (const auto& fl : files->lines) {
          // On a line with a key, the key is the target and also the source. On one without, field
          // 0 is the target and field 1 an optional source: "a.dll,b.dll" takes b.dll from the
          // package and names it a.dll.
          std::u16string target = fl.has_key ? fl.key : fl.fields.empty() ? u"" : fl.fields[0];
          std::u16string source = !fl.has_key && fl.fields.size() > 1 ? fl.fields[1] : u"";
          if (target.empty()) continue;
          if (!add_file(target, source, colour_section(f)))
            return fail(ERROR_BAD_PATHNAME, why, "the file name \"" + to_utf8(target) + "\" is not plain");
        }
      }
    }
  }
  // Returns the first value found, going through `data` in order, or an empty string. Of the four
  // keys read with it, only DriverFile has to be present.
  auto key_of = [&](const char16_t* key) {
    for (const InfSection* s : data)
      for (const auto& l : s->lines)
        if (l.has_key && same_text(l.key, key) && !l.fields.empty()) return to_utf8(l.fields[0]);
    return std::string();
  };
  d.driver_file = key_of(u"DriverFile");
  d.data_file = key_of(u"DataFile");
  d.config_file = key_of(u"ConfigFile");
  d.help_file = key_of(u"HelpFile");
  if (d.driver_file.empty()) return fail(ERROR_INVALID_DATA, why, "the install section names no DriverFile");
  // These files may be missing from CopyFiles, so they are added here. One that is already listed
  // is left as it is.
  for (const std::string* f : {&d.driver_file, &d.data_file, &d.config_file, &d.help_file})
    if (!f->empty() && !add_file(to_utf16(*f), {}))
      return fail(ERROR_BAD_PATHNAME, why, "the file name \"" + *f + "\" is not plain");
  std::u16string ver;
  // The install section's own DriverVer counts only when it has both a date and a version; with a
  // single field the Version section's line is used instead.
  if (const InfLine* l = inf_.line(section->name, u"DriverVer")) ver = l->fields.size() > 1 ? l->fields[0] + u"," + l->fields[1] : u"";
  if (ver.empty()) {
    const InfLine* l = inf_.line(u"Version", u"DriverVer");
    if (l && !l->fields.empty()) d.date = to_utf8(l->fields[0]);
    if (l && l->fields.size() > 1) d.version = to_utf8(l->fields[1]);
  } else {
    // The two fields were joined with a comma above, so the first comma parts them again:
    // "01/02/2020,1.0" gives the date "01/02/2020" and the version "1.0".
    const size_t comma = ver.find(u',');
    d.date = to_utf8(ver.substr(0, comma));
    d.version = to_utf8(ver.substr(comma + 1));
  }
  *out = std::move(d);
  return ERROR_SUCCESS;
}

// Goes from the file to its disk entry and from there to a path relative to the package folder.
// `listed` is the name the INF uses and `real` the one looked for on disk, so a single entry for
// "x.dll" serves both "x.so" and "x.res".
DWORD DriverPackage::locate(const std::string& real, const std::u16string& listed, const DriverEnvironment& env,
                            Source* out, std::string* why) const {
  const InfLine* file = decorated_line(inf_, u"SourceDisksFiles", env, listed);
  if (!file || file->fields.empty())
    return fail(ERROR_FILE_NOT_FOUND, why, "the package names no source of \"" + to_utf8(listed) + "\"");
  const InfLine* disk = decorated_line(inf_, u"SourceDisksNames", env, file->fields[0]);
  if (!disk) return fail(ERROR_FILE_NOT_FOUND, why, "the package names no disk \"" + to_utf8(file->fields[0]) + "\"");
  std::vector<std::string> parts;
  const std::u16string path = disk->fields.size() > 3 ? disk->fields[3] : u"";
  const std::u16string sub = file->fields.size() > 1 ? file->fields[1] : u"";
  // The disk's path is split first and the file's subfolder appended after it, so the prefix runs
  // from the package folder inwards. A ".." in either one is an error.
  if (!split_path(path, &parts) || !split_path(sub, &parts))
    return fail(ERROR_BAD_PATHNAME, why, "the package's source path of \"" + to_utf8(listed) + "\" leaves it");
  std::string prefix;
  for (const auto& p : parts) prefix += p + "/";
  const std::u16string tag = disk->fields.size() > 1 ? disk->fields[1] : u"";
  // A tag that ends in ".cab" means the file lies inside that cabinet. The cabinet is looked up
  // under the disk's path alone, and the real name becomes the member to extract.
  if (ends_with_case_free(tag, u".cab")) {
    std::vector<std::string> cab_parts;
    if (!split_path(path, &cab_parts) || !split_path(tag, &cab_parts))
      return fail(ERROR_BAD_PATHNAME, why, "the cabinet's path leaves the package");
    std::string rel;
    for (const auto& p : cab_parts) rel += (rel.empty() ? "" : "/") + p;
    out->cabinet = true;
    out->member = real;
    out->path = find_in_package(folder_, rel);
    if (out->path.empty()) return fail(ERROR_FILE_NOT_FOUND, why, "the package has no cabinet " + rel);
    return ERROR_SUCCESS;
  }
  // The file itself, then its compressed names: the last character or an added '_'.
  std::vector<std::string> names{real};
  // For "x.so" the names tried are "x.so", "x.s_" and "x.so_", in that order, so an uncompressed
  // file wins over a compressed one.
  if (!real.empty()) names.push_back(real.substr(0, real.size() - 1) + "_");
  names.push_back(real + "_");
  for (const auto& n : names) {
    std::string found = find_in_package(folder_, prefix + n);
    if (!found.empty()) {
      out->cabinet = false;
      out->path = found;
      return ERROR_SUCCESS;
    }
  }
  return fail(ERROR_FILE_NOT_FOUND, why, "the package has no file " + prefix + real);
}

// Gives the files to copy, not their contents: for a cabinet member it is the cabinet's path.
// Several members therefore yield the same path repeatedly, and the caller has to remove
// duplicates. Paths are appended, and those added before a failure remain.
DWORD DriverPackage::sources(const std::string& source, const DriverEnvironment& env,
                             std::vector<std::string>* relative, std::string* why) const {
  for (const auto& real : real_file_names(source)) {
    Source s;
    DWORD rc = locate(real, to_utf16(source), env, &s, why);
    if (rc != ERROR_SUCCESS) return rc;
    relative->push_back(s.path);
  }
  return ERROR_SUCCESS;
}

// Loose files are expanded as they are met, while cabinet members are gathered so that each
// cabinet is opened once. `landed` gets a name after its file has been written, so after a failure
// it still tells which files were completed. Its order is loose files first, then cabinet by
// cabinet, not the order of `files`.
DWORD DriverPackage::fetch_all(const std::vector<PackageFile>& files, const DriverEnvironment& env,
                               const std::string& folder, std::vector<std::string>* landed, std::string* why) const {
  struct Wanted {
    std::string member, target;
  };
  std::map<std::string, std::vector<Wanted>> cabinets;  // cabinet path -> members to take
  for (const auto& file : files) {
    const auto targets = real_file_names(file.target);
    const auto sources = real_file_names(file.source);
    // A ".dll" target stands for two files and any other source name for one, so such a pair has
    // no matching by index and is refused.
    if (targets.size() != sources.size())
      return fail(ERROR_INVALID_DATA, why, "\"" + file.target + "\" and its source \"" + file.source + "\" differ in kind");
    for (size_t i = 0; i < targets.size(); ++i) {
      Source s;
      DWORD rc = locate(sources[i], to_utf16(file.source), env, &s, why);
      if (rc != ERROR_SUCCESS) return rc;
      if (s.cabinet) {
        cabinets[s.path].push_back({s.member, targets[i]});
        continue;
      }
      std::string detail;
      rc = expand_file(folder_ + "/" + s.path, folder + "/" + targets[i], &detail);
      if (rc != ERROR_SUCCESS) return fail(rc, why, s.path + ": " + detail);
      if (landed) landed->push_back(targets[i]);
    }
  }
  for (auto& [path, wanted] : cabinets) {
    Cabinet cab;
    std::string detail;
    DWORD rc = cab.open(folder_ + "/" + path, &detail);
    if (rc != ERROR_SUCCESS) return fail(rc, why, path + ": " + detail);
    // The member's index in the cabinet, or the member count for an unknown name, which sorts
    // those last; extract() is still asked for them.
    auto place = [&](const std::string& member) {
      for (size_t i = 0; i < cab.members().size(); ++i)
        if (same_text(to_utf16(cab.members()[i].name), to_utf16(member))) return i;
      return cab.members().size();
    };
    // Members are taken in the cabinet's own order. The sort is stable, so one member wanted under
    // two targets keeps the order in which it was asked for.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [&](const Wanted& a, const Wanted& b) { return place(a.member) < place(b.member); });
    for (const auto& w : wanted) {
      rc = cab.extract(w.member, folder + "/" + w.target, &detail);
      if (rc != ERROR_SUCCESS) return fail(rc, why, path + ": " + detail);
      if (landed) landed->push_back(w.target);
    }
  }
  return ERROR_SUCCESS;
}

// The counterpart of fetch_all() for a single file: it opens the cabinet anew for each piece, so
// fetch_all() suits a list better.
DWORD DriverPackage::fetch(const PackageFile& file, const DriverEnvironment& env, const std::string& folder,
                           std::vector<std::string>* landed, std::string* why) const {
  const auto targets = real_file_names(file.target);
  const auto sources = real_file_names(file.source);
  if (targets.size() != sources.size())
    return fail(ERROR_INVALID_DATA, why, "\"" + file.target + "\" and its source \"" + file.source + "\" differ in kind");
  for (size_t i = 0; i < targets.size(); ++i) {
    Source s;
    DWORD rc = locate(sources[i], to_utf16(file.source), env, &s, why);
    if (rc != ERROR_SUCCESS) return rc;
    const std::string to = folder + "/" + targets[i];
    std::string detail;
    if (s.cabinet) {
      Cabinet cab;
      rc = cab.open(folder_ + "/" + s.path, &detail);
      // Extraction runs only after a successful open; a failure of either reaches the shared check
      // below with its `detail`.
      if (rc == ERROR_SUCCESS) rc = cab.extract(s.member, to, &detail);
    } else {
      rc = expand_file(folder_ + "/" + s.path, to, &detail);
    }
    if (rc != ERROR_SUCCESS) return fail(rc, why, s.path + ": " + detail);
    if (landed) landed->push_back(targets[i]);
  }
  return ERROR_SUCCESS;
}

}  // namespace pel::setup
