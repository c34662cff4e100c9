// Stand-in model-data library: the catalogue of SUT.INI in the program's
// folder, through the interfaces of lu/sutini.h.
#include <memory>
#include <string>
#include <vector>

#include "lu/sutini.h"
#include "platform/export.h"
#include "platform/winmodule.h"
#include "platform/winprofile.h"

namespace {

// Counts read from the file are capped before anything is made of them.
constexpr int kMaxFamilies = 256;
constexpr int kMaxEntries = 1024;
// A buffer size in characters, terminator included, so a value read from the file is cut at 1023
// characters.
constexpr DWORD kValueChars = 1024;

// A missing file, section or key gives an empty string, because the default is empty. The count
// returned leaves out the terminator, so the string is built from exactly the characters read.
std::u16string read(const std::u16string& file, const std::u16string& section, const char16_t* key) {
  std::vector<WCHAR> buf(kValueChars);
  DWORD n = GetPrivateProfileStringW(section.c_str(), key, u"", buf.data(), kValueChars, file.c_str());
  return std::u16string(buf.data(), n);
}

int read_int(const std::u16string& file, const std::u16string& section, const char16_t* key, int def) {
  return static_cast<int>(GetPrivateProfileIntW(section.c_str(), key, def, file.c_str()));
}

// The digits and the minus sign are ASCII, so each char widens to the same UTF-16 unit.
std::u16string number(int v) {
  std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

// The result always holds at least one item, which lets callers take item 0 unchecked: an empty
// string gives one empty item. Empty items between commas keep their place, so "a, b,,c" gives
// "a", "b", "" and "c". Only spaces at an item's ends are dropped.
std::vector<std::u16string> split(const std::u16string& s) {
  std::vector<std::u16string> out(1);
  for (char16_t c : s) {
    if (c == u',') out.emplace_back();
    else out.back() += c;
  }
  for (auto& item : out) {
    while (!item.empty() && item.front() == u' ') item.erase(item.begin());
    while (!item.empty() && item.back() == u' ') item.pop_back();
  }
  return out;
}

class Entry final : public ITzLuModelEntry {
 public:
  // Does nothing because the family's vector owns the entry. A pointer from GetEntry stays valid
  // until the catalogue is initialised again or terminated.
  void Release() override {}
  // Points the interface's public fields at this object's own strings. Call it after the last
  // string is set, since a later assignment may move a buffer and leave its field dangling.
  // Entries are held by unique_ptr, so a growing vector moves only the pointers and these fields
  // stay good.
  void bind() {
    DeviceDLL = deviceDll.c_str();
    SysObjectID = sysObjectId.c_str();
    Param = param.c_str();
    DispModel = dispModel.c_str();
    InfModel = infModel.c_str();
    FormName = formName.c_str();
  }
  std::u16string deviceDll, sysObjectId, param, dispModel, infModel, formName;
};

class Family final : public ITzLuModelFamily {
 public:
  // The texts handed out are pointers into this family, not copies, and last as long as it does.
  int GetFamilyInfo(TZLU_FAMILYINFO* info) override {
    if (!info) return 0;
    info->Family = number_;
    info->VersionUp = versionUp_.c_str();
    info->Name1 = name1_.c_str();
    info->Name2 = name2_.c_str();
    return 1;
  }
  // Fills all five places; versions the file did not list come out as empty strings, never null.
  int GetOsVersions(const WCHAR* versions[5]) override {
    for (int i = 0; i < 5; ++i) versions[i] = osVersions_[static_cast<size_t>(i)].c_str();
    return 1;
  }
  int IsQrl2() override { return has(u"Qrl2"); }
  int IsiVqr() override { return has(u"iVqr"); }
  int IsTIFF() override { return has(u"TIFF"); }
  int IsZelfax() override { return has(u"Zelfax"); }
  int IsVPDL() override { return has(u"VPDL"); }
  int IsQwProduct() override { return has(u"QwProduct"); }
  int IsQKV() override { return has(u"QKV"); }
  int GetUserPaperForm() override { return userPaperForm_; }
  int64_t GetEntryCount() override { return static_cast<int64_t>(entries_.size()); }
  ITzLuModelEntry* GetEntry(int64_t index) override {
    if (index < 0 || index >= static_cast<int64_t>(entries_.size())) return nullptr;
    return entries_[static_cast<size_t>(index)].get();
  }
  void Release() override {}

  int number_ = 0;
  std::u16string versionUp_, name1_, name2_;
  std::vector<std::u16string> kinds_;
  std::u16string osVersions_[5];
  int userPaperForm_ = 1;
  std::vector<std::unique_ptr<Entry>> entries_;

 private:
  // The match is exact, case included. With Kinds "Qrl2, TIFF", IsQrl2 and IsTIFF return 1 and the
  // other kind queries 0.
  int has(const char16_t* kind) const {
    for (const auto& k : kinds_)
      if (k == kind) return 1;
    return 0;
  }
};

class Catalogue final : public ITzLuINIData {
 public:
  int Initialize(int) override {
    // Families of an earlier call are destroyed here, and with them every family and entry pointer
    // given out before.
    families_.clear();
    std::u16string file = program_folder() + u"SUT.INI";
    int count = read_int(file, u"Common", u"Families", 0);
    // A missing file reads as 0 families and fails here. 256 is accepted, 257 is not.
    if (count <= 0 || count > kMaxFamilies) return 0;
    special_ = read_int(file, u"Common", u"Special", -1);
    for (int f = 0; f < count; ++f) {
      auto fam = std::make_unique<Family>();
      // Sections are numbered from 0 without gaps: the second entry of the third family is read
      // from "Family2.Entry1".
      std::u16string section = u"Family" + number(f);
      fam->number_ = f;
      auto names = split(read(file, section, u"Names"));
      fam->name1_ = names[0];
      if (names.size() > 1) fam->name2_ = names[1];
      // Keeps at most 259 characters; a shorter or empty value passes unchanged.
      fam->versionUp_ = read(file, section, u"VersionUp").substr(0, 259);
      fam->kinds_ = split(read(file, section, u"Kinds"));
      auto versions = split(read(file, section, u"OsVersions"));
      for (size_t i = 0; i < 5 && i < versions.size(); ++i) fam->osVersions_[i] = versions[i];
      fam->userPaperForm_ = read_int(file, section, u"UserPaperForm", 1);
      int entries = read_int(file, section, u"Entries", 0);
      // A family without entries is allowed, but a count outside 0 to 1024 fails the whole call.
      if (entries < 0 || entries > kMaxEntries) return 0;
      for (int e = 0; e < entries; ++e) {
        std::u16string es = section + u".Entry" + number(e);
        auto entry = std::make_unique<Entry>();
        entry->DrvKind = read_int(file, es, u"DrvKind", 0);
        entry->DrvType = read_int(file, es, u"DrvType", 0);
        entry->deviceDll = read(file, es, u"DeviceDLL");
        entry->sysObjectId = read(file, es, u"SysObjectID");
        entry->param = read(file, es, u"Param");
        entry->dispModel = read(file, es, u"DispModel");
        entry->infModel = read(file, es, u"InfModel");
        entry->formName = read(file, es, u"FormName");
        entry->bind();
        fam->entries_.push_back(std::move(entry));
      }
      families_.push_back(std::move(fam));
    }
    return 1;
  }

  // Appends one family made from a caller's list instead of the file, with the INF path as its
  // first name. The list may be null only when count is 0.
  int AddInfModels(const WCHAR* infPath, int driverType, const WCHAR* const* models, int count,
                   int family) override {
    if (!infPath || (count > 0 && !models) || count < 0 || count > kMaxEntries || family < 0 ||
        families_.size() >= kMaxFamilies)
      return 0;
    auto fam = std::make_unique<Family>();
    fam->number_ = family;
    fam->name1_ = infPath;
    for (int i = 0; i < count; ++i) {
      auto entry = std::make_unique<Entry>();
      entry->DrvType = driverType;
      // Both model names get the same text, and a null item becomes an empty one, so the entry
      // still counts and the indexes match the caller's list.
      entry->infModel = entry->dispModel = models[i] ? models[i] : u"";
      entry->bind();
      fam->entries_.push_back(std::move(entry));
    }
    families_.push_back(std::move(fam));
    return 1;
  }

  int64_t GetFamilyCount() override { return static_cast<int64_t>(families_.size()); }
  int GetSpecialFamily() override { return special_; }
  // Searches by the family's number, not its position, since AddInfModels may add any non-negative
  // number. The first match in order of adding wins.
  ITzLuModelFamily* GetFamily(int family) override {
    for (auto& f : families_)
      if (f->number_ == family) return f.get();
    return nullptr;
  }
  // Ends the object made by CreateSUTINIData and everything it handed out; the catalogue must not
  // be used afterwards.
  void Terminate() override { delete this; }

 private:
  static std::u16string program_folder() {
    WCHAR path[4096];
    DWORD n = GetModuleFileNameW(nullptr, path, 4096);
    // A return of 4096 means the path was cut, so it is treated like a failure and gives an empty
    // folder.
    std::u16string p(path, n < 4096 ? n : 0);
    size_t slash = p.find_last_of(u'/');
    // The slash is kept so that a file name can be appended directly: "/opt/x/tool" gives
    // "/opt/x/".
    return slash == std::u16string::npos ? std::u16string() : p.substr(0, slash + 1);
  }

  std::vector<std::unique_ptr<Family>> families_;
  int special_ = -1;
};

}  // namespace

// The catalogue starts empty until Initialize or AddInfModels fills it. The caller owns it and
// gives it up through Terminate.
PEL_EXPORT int CreateSUTINIData(ITzLuINIData** out) {
  if (!out) return 0;
  *out = new Catalogue();
  return 1;
}
