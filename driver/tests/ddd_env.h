// Driver data files made from the JSON fixture models in a per-test folder,
// with the string modules beside a stand-in driver module there.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CdddFInf.h"
#include "DAccess.h"
#include "TzForm.h"
#include "TzPD.h"
#include "psmem.h"
#include "platform/spool_store.h"
#include "platform/utf.h"
#include "platform/winspool.h"
#include "test_env.h"

// Edits a model description to offer duplex (item 16): one-sided, long
// edge and short edge (values 1, 2, 3).
inline void AddDuplexChoices(const std::string& path) {
  const std::string edit =
      "import json,sys\n"
      "p=sys.argv[1]; d=json.load(open(p)); r=d['records']\n"
      "n=len(r['14'])\n"  // choice ids follow their positions
      "r['4'].append({'id':16,'name':'Duplex','attr':0,'default':1,'rule':0,'choices':[n+1,n+2,n+3],"
      "'a':[],'b':[],'link':0})\n"
      "for i,t,v in ((n+1,'One-sided','0100'),(n+2,'Long edge','0200'),(n+3,'Short edge','0300')):\n"
      "  r['14'].append({'id':i,'name':t,'linkedKind':0,'linkedId':0,'rule':0,'a':[],'b':[],"
      "'value':{'type':2,'value':v},'link':0})\n"
      "json.dump(d,open(p,'w'))\n";
  std::ofstream(path + ".py") << edit;
  if (std::system(("/usr/bin/python3 " + path + ".py " + path).c_str()) != 0) std::ofstream(path) << "not json";
}

// Edits a model description to offer posters and booklets (item 321):
// plain, poster, booklet (values 0, 1, 2).
inline void AddLayoutChoices(const std::string& path) {
  const std::string edit =
      "import json,sys\n"
      "p=sys.argv[1]; d=json.load(open(p)); r=d['records']\n"
      "n=len(r['14'])\n"
      "r['4'].append({'id':321,'name':'Layout','attr':0,'default':1,'rule':0,'choices':[n+1,n+2,n+3],"
      "'a':[],'b':[],'link':0})\n"
      "for i,t,v in ((n+1,'Plain','00'),(n+2,'Poster','01'),(n+3,'Booklet','02')):\n"
      "  r['14'].append({'id':i,'name':t,'linkedKind':0,'linkedId':0,'rule':0,'a':[],'b':[],"
      "'value':{'type':8,'value':v},'link':0})\n"
      "json.dump(d,open(p,'w'))\n";
  std::ofstream(path + ".py") << edit;
  if (std::system(("/usr/bin/python3 " + path + ".py " + path).c_str()) != 0) std::ofstream(path) << "not json";
}

class DddFixture : public TestRoot {
 public:
  // model: "7905" or "2817".
  explicit DddFixture(const std::string& model) : DddFixture(model, std::function<void(const std::string&)>()) {}
  // `edit` may rewrite a copy of the model's description (its path given)
  // before the files are made.
  DddFixture(const std::string& model, const std::function<void(const std::string&)>& edit) {
    dir_ = root() + "/../ddd";
    std::filesystem::create_directories(dir_);
    json_ = std::string(PEL_DDD_FIXTURES) + "/model" + model + ".json";
    if (edit) {
      const std::string copy = root() + "/../model" + model + ".json";
      std::filesystem::copy_file(json_, copy);
      json_ = copy;
      edit(json_);
    }
    expected_ = dir_ + "/expected.json";
    const std::string cmd = "/usr/bin/python3 " + std::string(PEL_DDDGEN) + " " + json_ + " " + dir_ +
                            " --expect " + expected_;
    ok_ = std::system(cmd.c_str()) == 0;
    main_ = dir_ + (model == "7905" ? "/PW7905.DDD" : "/pw2817.ddd");
    sub_ = dir_ + (model == "7905" ? "/PW7905.SUB" : "/PW2817.SUB");
    std::u16string anchor;
    pel::utf8_to_utf16(dir_ + "/pelrender.so", anchor);
    TzPD_InitModulePaths(nullptr, nullptr);
    TzPD_InitModulePaths(nullptr, anchor.c_str());
  }
  ~DddFixture() {
    TzPD_ReleaseModulePaths();
    TzPD_ReleaseModulePaths();
  }
  bool ok() const { return ok_; }
  const std::string& dir() const { return dir_; }
  const std::string& mainPath() const { return main_; }
  const std::string& subPath() const { return sub_; }
  const std::string& expectedPath() const { return expected_; }
  std::u16string wide(const std::string& s) const {
    std::u16string w;
    pel::utf8_to_utf16(s, w);
    return w;
  }
  static std::vector<BYTE> read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }

 private:
  std::string dir_, json_, expected_, main_, sub_;
  bool ok_ = false;
};

// A stand-in printer whose driver information names the fixture's files
// ("NAME.dll" modules, as the loader maps them).
class FixturePrinter {
 public:
  FixturePrinter(const DddFixture& f, const std::string& dataFile, const std::string& name) {
    pel::SpoolDriver d;
    d.name = "PEL " + name;
    d.driver_path = "pelrender.dll";
    d.data_file = dataFile;
    d.config_file = "pelui.dll";
    for (const char* file : {"/pelrender.dll", "/pelui.dll"}) std::ofstream(f.dir() + file) << "x";
    std::string error;
    pel::SpoolPrinter p;
    p.name = name;
    p.driver = d.name;
    p.port = "FILE:";
    std::u16string wide;
    pel::utf8_to_utf16(name, wide);
    ok_ = pel::SpoolStore::add_driver(d, f.dir(), &error) && pel::SpoolStore::add_printer(p, &error) &&
          OpenPrinterW(const_cast<WCHAR*>(wide.c_str()), &handle_, nullptr);
  }
  ~FixturePrinter() {
    if (handle_) ClosePrinter(handle_);
  }
  bool ok() const { return ok_; }
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
  bool ok_ = false;
};

// Adds a printer form of width x height (thousandths of a millimetre) and
// has the settings library list the printer's forms, as it does on first use.
// Answers how many forms it listed, 0 on failure.
inline DWORD AddPrinterForm(HANDLE printer, const char16_t* name, LONG width, LONG height) {
  FORM_INFO_1W form{};
  form.pName = const_cast<WCHAR*>(name);
  form.Size = {width, height};
  form.ImageableArea = {0, 0, width, height};
  if (!AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form))) return 0;
  FORM_INFO_1W* forms = nullptr;
  DWORD bytes = 0, count = 0;
  if (TzFORM_EnumForms(printer, &forms, &bytes, &count) != TZFORM_OK) return 0;
  psmem_memfree(forms, __FILE__, __LINE__);
  return count;
}

// The fixture's main data file, open for the scope (also when an assertion
// ends the test early).
struct OpenModel {
  CDDDFINFO* data = nullptr;
  explicit OpenModel(const DddFixture& f) {
    WORD st = 0;
    data = CdddFInf_OpenPath(f.wide(f.mainPath()).c_str(), &st);
  }
  ~OpenModel() {
    if (data) CdddFInf_Close(data);
  }
};

// An opened pair, closed at the end of the scope.
struct OpenPair {
  DFILEREADER main{}, sub{};
  WORD rc;
  explicit OpenPair(const std::u16string& path) { rc = DAccess_OpenDataFile(path.c_str(), &main, &sub); }
  ~OpenPair() {
    if (rc == 0) DAccess_CloseReaders(&main, &sub);
  }
};
