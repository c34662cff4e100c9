// The fixture model with the records the constraint messages read
// (tests/ddd/constraint_messages.json), a resource module and a settings
// pair: paper A4, roll feed, layout "Fit to roll", scale 12.5 %, custom
// paper 1 "Banner" of 914 x 3000 mm.
#pragma once
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "CnsMkMsg.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "ddd_env.h"

// Merges the records of a fixture file (in tests/ddd) into a copy of the
// model (its items replace the records of the same items); table26 (when not 0) replaces the model's capability bits.
inline void AddFixtureRecords(const std::string& path, const std::string& file, DWORD table26) {
  const std::string edit =
      "import json,sys\n"
      "p,o,t=sys.argv[1],sys.argv[2],int(sys.argv[3]); d=json.load(open(p)); m=json.load(open(o,encoding='utf-8'))\n"
      "for k,recs in m['records'].items():\n"
      "  ids={r['id'] for r in recs} if k=='4' else set()\n"
      "  d['records'][k]=[r for r in d['records'].get(k,[]) if r['id'] not in ids]+recs\n"
      "for n,s in m['modules'].items(): d['modules'].setdefault(n,{}).update(s)\n"
      "if t: d['tables']['26']=[t]\n"
      "json.dump(d,open(p,'w',encoding='utf-8'),ensure_ascii=False)\n";
  std::ofstream(path + ".py") << edit;
  const std::string cmd = "/usr/bin/python3 " + path + ".py " + path + " " + PEL_DDD_FIXTURES + "/" + file + " " +
                          std::to_string(table26);
  if (std::system(cmd.c_str()) != 0) std::ofstream(path) << "not json";
}

inline void AddMessageRecords(const std::string& path, DWORD table26) {
  AddFixtureRecords(path, "constraint_messages.json", table26);
}

struct MsgEnv {
  // strings: the resource module's text file ("id<TAB>text" lines).
  // rules: also merge the rule records of constraint_rules.json.
  // extra: one more fixture file of tests/ddd to merge, or null.
  explicit MsgEnv(const std::string& strings, DWORD table26 = 0, bool rules = false, const char* extra = nullptr)
      : f("7905",
          [table26, rules, extra](const std::string& path) {
            AddMessageRecords(path, table26);
            if (rules) AddFixtureRecords(path, "constraint_rules.json", 0);
            if (extra) AddFixtureRecords(path, extra, 0);
          }),
        model(f) {
    std::ofstream(f.dir() + "/pelres.res") << strings;
    std::ofstream(f.dir() + "/pelrender.res") << "32767\tpelres.dll\n";
    // The boxes load their caption as the module does: through its own strings.
    const std::u16string self = f.wide(f.dir() + "/pelrender.dll");
    module = LoadLibraryExW(self.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    TzPD_InitModulePaths(module, self.c_str());
    res = LoadLibraryExW(f.wide(f.dir() + "/pelres.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ready = f.ok() && model.data && res && module &&
            CdmDdm_BuildDefaults(model.data, job.data(), pd.data(), u"P") && Set(8, 9) && Set(13, 1) &&
            Set(267, 1) && Set(268, 125) && Set(5407, 9140) && Set(5417, 30000) && SetText(5427, u"Banner") &&
            SetText(4617, u"");
    ctx = {nullptr, model.data, job.data(), pd.data()};
  }
  ~MsgEnv() {
    if (res) FreeLibrary(res);
    TzPD_ReleaseModulePaths();
    if (module) FreeLibrary(module);
  }
  MsgEnv(const MsgEnv&) = delete;
  MsgEnv& operator=(const MsgEnv&) = delete;
  bool Set(WORD id, uint64_t v) {
    WORD type = 0;
    INT size = 0;
    uint64_t cell = 0;
    return TzDM_GetItem(id, job.data(), pd.data(), &type, &size, &cell) == DMITEM_OK &&
           CdmDdm_SetItemTyped(job.data(), pd.data(), id, type, v) == DMITEM_OK;
  }
  bool SetText(WORD id, const WCHAR* text) {
    const INT bytes = static_cast<INT>((std::char_traits<char16_t>::length(text) + 1) * sizeof(WCHAR));
    return TzDM_SetItem(id, job.data(), pd.data(), 6, bytes, &text) == DMITEM_OK;
  }
  DddFixture f;
  OpenModel model;
  std::vector<BYTE> job = std::vector<BYTE>(TZ_JOBSETTINGS_BYTES);
  std::vector<BYTE> pd = std::vector<BYTE>(TZ_PRINTERDATA_BYTES);
  HMODULE module = nullptr;
  HMODULE res = nullptr;
  CNSTCONTEXT ctx{};
  bool ready = false;
};

// A conflict naming action records of the fixture and mention bits.
struct Conflict {
  Conflict(std::initializer_list<WORD> records, DWORD mention = 0) {
    CnstUtil_InitConflictList(&c);
    for (WORD r : records) CnstUtil_AddUniqueId(r, 8, &c.a, &c.countA, c.inlineA);
    c.mention = mention;
  }
  ~Conflict() { CnstUtil_ClearConflictList(&c); }
  Conflict(const Conflict&) = delete;
  Conflict& operator=(const Conflict&) = delete;
  const CNSTCONFLICT* get() const { return &c; }
  CNSTCONFLICT c;
};
