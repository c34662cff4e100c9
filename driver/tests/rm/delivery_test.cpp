// Job delivery, the save-to-file target, the preview program and the job
// monitor: whole jobs driven through the entry points in this program, with
// the spooler taking the output channel to a FILE: port.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Ctrl_Bnd.h"
#include "DrvEntries.h"
#include "JCTL_PDL.h"
#include "JOBDATA.h"
#include "monitor_env.h"
#include "TzDmItem.h"
#include "DAccess.h"
#include "TzPD.h"
#include "XJCLINFO.h"
#include "cCom.h"
#include "drv_env.h"
#include "item_device.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "platform/winmsgbox.h"
#include "platform/winsysinfo.h"
#include "platform/winprofile.h"
#include "platform/winreg.h"
#include "platform/spool_store.h"
#include "platform/winspool.h"
#include "prompt_hook.h"
#include "psmem.h"
#include "rm_env.h"

namespace fs = std::filesystem;

// What reaches the output channel and the PJL writers.
namespace {
// While this is true the wrapped JobOutp_Write keeps each length in g_pieces and answers 0 without
// writing. It is process-wide, so a test that turns it on must turn it off again, or later whole
// jobs would deliver nothing.
bool g_recordPieces = false;
std::vector<DWORD> g_pieces;
std::vector<std::string> g_headerNames;
int g_endOfJobs = 0;
}  // namespace

// With the linker's --wrap option, calls to the mangled symbol go to the __wrap_ function, and
// __real_ names the original. The mangled name spells out the parameter types, so a changed
// signature needs new names here as well as in the link options. Calls made inside the object file
// that defines the function are not redirected.
extern "C" int __real__Z13JobOutp_WriteP4PDEVjPKv(PDEV* pdev, DWORD length, const void* data);
extern "C" int __wrap__Z13JobOutp_WriteP4PDEVjPKv(PDEV* pdev, DWORD length, const void* data) {
  if (!g_recordPieces) return __real__Z13JobOutp_WriteP4PDEVjPKv(pdev, length, data);
  g_pieces.push_back(length);
  return 0;
}
extern "C" int __real__Z18Pjl_WriteJobHeaderP4PDEVPKc(PDEV* pdev, const char* name);
extern "C" int __wrap__Z18Pjl_WriteJobHeaderP4PDEVPKc(PDEV* pdev, const char* name) {
  // A null name is recorded as "(none)", which lets the tests tell a header without a job name
  // from no header at all.
  g_headerNames.push_back(name ? name : "(none)");
  return __real__Z18Pjl_WriteJobHeaderP4PDEVPKc(pdev, name);
}
extern "C" int __real__Z17Pjl_WriteEndOfJobP4PDEV(PDEV* pdev);
extern "C" int __wrap__Z17Pjl_WriteEndOfJobP4PDEV(PDEV* pdev) {
  ++g_endOfJobs;
  return __real__Z17Pjl_WriteEndOfJobP4PDEV(pdev);
}

// The fixture model's data file has no record for item 266, the model
// name the monitor is told; while a test sets one, it is answered here
// (other job tests set it too).
const char16_t* g_modelName = nullptr;
extern "C" WORD __real__Z21DAccess_GetRecordNameP11DFILEREADERS0_tPKvmPPDs(DFILEREADER* main, DFILEREADER* sub,
                                                                          WORD item, const void* key, size_t keySize,
                                                                          WCHAR** text);
extern "C" WORD __wrap__Z21DAccess_GetRecordNameP11DFILEREADERS0_tPKvmPPDs(DFILEREADER* main, DFILEREADER* sub,
                                                                          WORD item, const void* key, size_t keySize,
                                                                          WCHAR** text) {
  if (item != 266 || !g_modelName || !text)
    return __real__Z21DAccess_GetRecordNameP11DFILEREADERS0_tPKvmPPDs(main, sub, item, key, keySize, text);
  // The size is in bytes with the terminator: "PEL Wide 7905" has 13 characters, so (13 + 1) * 2 =
  // 28.
  const size_t bytes = (std::char_traits<char16_t>::length(g_modelName) + 1) * 2;
  *text = static_cast<WCHAR*>(psmem_memalloc(bytes, __FILE__, __LINE__));
  std::memcpy(*text, g_modelName, bytes);
  return DF_OK;
}

namespace {

// A file that cannot be opened reads as an empty string, so an empty result does not prove that
// the file exists. Binary mode keeps the bytes as stored.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Narrow(const std::u16string& w) {
  std::string s;
  pel::utf16_to_utf8(w, s);
  return s;
}

std::u16string Wide(const std::string& s) {
  std::u16string w;
  pel::utf8_to_utf16(s, w);
  return w;
}

// The answers of the message boxes, and what each said.
struct Prompts {
  std::vector<std::string> texts;
  // Each object starts the prompt count at 0, so g_prompts counts the boxes of one case. The
  // lambda holds this object's address: the object must not be copied or moved while it is
  // installed, and only one can be active at a time.
  explicit Prompts(int answer = IDOK, unsigned type = MB_OK) {
    g_prompts = 0;
    g_promptType = type;
    g_answer = [this, answer] {
      texts.push_back(Narrow(g_promptText));
      return answer;
    };
  }
  // Without the reset g_answer would go on calling into a destroyed object at the next message
  // box.
  ~Prompts() {
    g_answer = nullptr;
    g_promptType = MB_OKCANCEL;
  }
};

// The resource module's texts the delivery shows, and the module paths
// of a driver folder (where the preview program is looked for).
class DriverFolder {
 public:
  // Turns the printer's data folder into a driver folder: a library double as pelres.so and a text
  // table beside it, with one number, tab and text per line. The short texts, such as "exists" and
  // "no number", are what the tests compare with the recorded prompts.
  explicit DriverFolder(const DrvPrinter& p) : dir_(p.data().dir()) {
    fs::copy_file(PEL_TZCMP_DOUBLE, dir_ + "/pelres.so", fs::copy_options::overwrite_existing);
    std::ofstream(dir_ + "/pelres.res") << "5139\tSave to file\n5140\texists\n5141\tno number\n"
                                        << "5147\tbad name\n5148\twrite failed\n5142\tno folder\n";
    const std::u16string path = Wide(dir_ + "/pelrender.dll");
    module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    TzPD_InitModulePaths(module_, path.c_str());
  }
  ~DriverFolder() {
    TzPD_ReleaseModulePaths();
    if (module_) FreeLibrary(module_);
  }
  const std::string& dir() const { return dir_; }
  // The preview program answering `code`, or none.
  void viewer(bool present) {
    const std::string link = dir_ + "/pelview";
    // symlink fails when the name exists, so the old link goes first; unlink on a missing name
    // does no harm, as its result is ignored. With present false the name simply stays absent.
    unlink(link.c_str());
    if (present) {
      ASSERT_EQ(symlink(PEL_PELVIEW_DOUBLE, link.c_str()), 0);
    }
  }

 private:
  std::string dir_;
  HMODULE module_ = nullptr;
};

// Looks up the item's row for the type the value is given in: the presented type when it is
// nonzero, else the stored one. A failed ASSERT returns only from this helper, so the caller goes
// on with the failure recorded. The Job constructor passes a null pd, having only a device mode at
// that point.
void SetTyped(void* settings, void* pd, WORD id, uint64_t value) {
  const DMITEMDESC* row = nullptr;
  WORD kind = 0;
  ASSERT_EQ(TzDM_FindItem(id, &row, &kind), 0) << id;
  ASSERT_EQ(CdmDdm_SetItemTyped(settings, pd, id, row->presented ? row->presented : row->type, value), 0) << id;
}

void SetText(PDEV* pdev, WORD id, const std::u16string& text) {
  // The setter takes the address of a pointer to the text, and a length in bytes that counts the
  // terminator: a text of five characters gives 2 * (5 + 1) = 12.
  const void* cell = text.c_str();
  ASSERT_EQ(TzDM_SetItem(id, &pdev->settings, pdev->printerData, 6, static_cast<INT>(2 * (text.size() + 1)), &cell),
            0)
      << id;
}

struct JobSettings {
  Items items;  // job settings and printer data, set on the device record
  std::vector<std::pair<WORD, std::u16string>> texts;
  std::u16string document = u"Report.docx";
  int pages = 2;
};

// One job on the fixture printer, driven as the engine drives it, its
// output channel spooled to a FILE: port writing `output`.
class Job {
 public:
  explicit Job(DrvPrinter& p) : p_(p) {
    dm_ = p.defaultDevmode();
    if (dm_.empty()) return;
    auto* d = reinterpret_cast<DEVMODEW*>(dm_.data());
    d->dmPrintQuality = d->dmYResolution = 300;
    SetTyped(dm_.data(), nullptr, 1343, 1);  // the user's band limit
    char folder[MAX_PATH + 1] = {};
    WCHAR ini[MAX_PATH + 20] = {};
    if (!cCom_GetTempFolder(folder) || !cCom_GetIniPath(ini)) return;
    work_ = folder;
    WritePrivateProfileStringW(u"RM_SECTION", u"BAND_HI", u"1000", ini);
  }
  // true when every entry point answered TRUE.
  bool run(const JobSettings& s, const std::string& output) {
    // Each run enables the device anew from the stored device mode, and e must outlive the last
    // use of pdev.
    Enabled e(p_, dm_);
    PDEV* pdev = e.pdev;
    if (!pdev) return false;
    // Fills in only items that read as 0. This comes before the test's own items, so a test can
    // still set one of these to 0; the other way round its 0 would be taken for unset and
    // replaced.
    for (const auto& [id, value] : Items{{7, 1}, {16, 1}, {295, 1}, {263, 1000}, {480, 1000}})
      if (CdmDdm_GetItemInt(&pdev->settings, pdev->printerData, id) == 0)
        SetTyped(&pdev->settings, pdev->printerData, id, value);
    for (const auto& [id, value] : s.items) SetTyped(&pdev->settings, pdev->printerData, id, value);
    for (const auto& [id, text] : s.texts) SetText(pdev, id, text);
    std::u16string doc = s.document, out = Wide(output);
    DOC_INFO_1W info{doc.data(), out.data(), const_cast<WCHAR*>(u"RAW")};
    if (!StartDocPrinterW(p_.handle(), 1, reinterpret_cast<LPBYTE>(&info))) return false;
    SURFOBJ so{};
    so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    bool ok = DrvStartDoc(&so, doc.data(), 5);
    for (int page = 0; ok && page < s.pages; ++page) {
      ok = DrvStartPage(&so);
      POINTL pt{};
      ok = ok && DrvStartBanding(&so, &pt);
      // DrvStartBanding gives the first band's origin in pt, DrvNextBand the following ones, and
      // (-1, -1) says that the page has no more bands. The limit of 100 stops the loop if that
      // mark does not come.
      for (int n = 0; ok && n < 100 && !(pt.x == -1 && pt.y == -1); ++n) ok = DrvNextBand(&so, &pt);
      ok = ok && DrvSendPage(&so);
    }
    // Clearing the last error first means that a value read after a failed DrvEndDoc was set
    // during that call. It is read before EndDocPrinter, which could replace it.
    SetLastError(0);
    const bool ended = DrvEndDoc(&so, 0);
    endError_ = ended ? 0 : GetLastError();
    ok = ended && ok;
    // The call stands left of && so that it is made whatever ok holds; the other order would leave
    // the document open after a failure.
    ok = EndDocPrinter(p_.handle()) && ok;
    return ok;
  }
  // The last error of a DrvEndDoc that failed, else 0.
  DWORD endError() const { return endError_; }
  // Files the job left in the work folder.
  std::vector<std::string> left() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(work_))
      if (entry.path().filename() != "Vellgdi.ini") files.push_back(entry.path().string());
    return files;
  }

 private:
  DrvPrinter& p_;
  std::vector<BYTE> dm_;
  std::string work_;
  DWORD endError_ = 0;
};

int TiffPages(const std::string& path) {
  TIFF* t = TIFFOpen(path.c_str(), "r");
  if (!t) return 0;
  int n = 0;
  // TIFFOpen has already read the first directory, so it is counted before the next is asked for:
  // with two pages n becomes 1, one more read succeeds and makes it 2, and the next read fails.
  do ++n;
  while (TIFFReadDirectory(t));
  TIFFClose(t);
  return n;
}

// Preview, save to file and direct saving are flag items 1307, 1303 and
// printer-data item 4624; 4616 the PJL header device.
constexpr WORD kSaveToFile = 1303, kPreview = 1307, kSaveDirect = 4624, kPjlHeader = 4616;

// ------------------------------------------------------------ save target

struct SaveCase {
  const char* name;
  std::vector<std::string> existing;  // files already in the folder
  std::u16string document;
  Items items;
  std::u16string fixedName;
  int answer;            // of a message box
  std::string want;      // the file name chosen, "" refused
  std::string message;   // the text shown, "" none
  std::vector<std::string> gone;  // existing files deleted by the decision
};

TEST(SaveTarget, NamingRules) {
  // Item 4623 decides what happens when the name is taken: 0 asks, 1 deletes the old file, 2 adds
  // a number. The number is one above the highest in the folder, not the first gap: with only -007
  // present the answer is -008, and with -999 present no three-digit number is left and the job is
  // refused. A free name stays without a number. Only the last extension of the document name
  // goes, so Report.final.docx becomes Report.final.
  const SaveCase cases[] = {
      {"numbered after 004", {"Report.final.tif", "Report.final-001.tif", "Report.final-002.tif",
                              "Report.final-003.tif", "Report.final-004.tif"},
       u"Report.final.docx", {{4623, 2}}, u"", IDOK, "Report.final-005.tif", "", {}},
      {"999 taken refuses", {"Report.tif", "Report-999.tif"}, u"Report.docx", {{4623, 2}}, u"", IDOK, "",
       "no number", {}},
      {"after the highest", {"Report.tif", "Report-007.tif"}, u"Report.docx", {{4623, 2}}, u"", IDOK,
       "Report-008.tif", "", {}},
      {"first number", {"Report.tif"}, u"Report.docx", {{4623, 2}}, u"", IDOK, "Report-001.tif", "", {}},
      {"free name", {}, u"Report.docx", {{4623, 2}}, u"", IDOK, "Report.tif", "", {}},
      {"colon refused", {}, u"a:b.docx", {}, u"", IDOK, "", "bad name", {}},
      {"colon with a fixed name", {}, u"a:b.docx", {{4621, 1}}, u"Fixed", IDOK, "Fixed.tif", "", {}},
      {"fixed name with a separator", {}, u"Report.docx", {{4621, 1}}, u"../x", IDOK, "", "bad name", {}},
      {"ask, OK deletes", {"Report.tif"}, u"Report.docx", {{4623, 0}}, u"", IDOK, "Report.tif", "exists",
       {"Report.tif"}},
      {"ask, Cancel keeps", {"Report.tif"}, u"Report.docx", {{4623, 0}}, u"", IDCANCEL, "", "exists", {}},
      {"overwrite deletes", {"Report.tif"}, u"Report.docx", {{4623, 1}}, u"", IDOK, "Report.tif", "",
       {"Report.tif"}},
      {"direct saving", {}, u"Report.docx", {{4624, 1}}, u"", IDOK, "Report.pjl", "", {}},
      {"TZMMR output", {}, u"Report.docx", {{1326, 1}}, u"", IDOK, "Report.ras", "", {}},
      {"UTF-8 name", {}, u"Béziers 表.docx", {}, u"", IDOK, "Béziers 表.tif", "", {}},
      {"too long", {}, std::u16string(300, u'x') + u".docx", {}, u"", IDOK, "", "bad name", {}},
  };
  RmEnv env;
  DrvPrinter p("Save printer");
  ASSERT_TRUE(p.ok());
  DriverFolder driver(p);
  int index = 0;
  for (const SaveCase& c : cases) {
    const std::string folder = env.outside() + "/out" + std::to_string(index++);
    fs::create_directories(folder);
    for (const std::string& f : c.existing) std::ofstream(folder + "/" + f) << "old";
    ItemDevice d;
    d.set(c.items);
    d.setText(4635, Wide(folder));
    if (!c.fixedName.empty()) d.setText(5396, c.fixedName);
    // Copies at most 261 units. For u"Report.docx" that is 11 plus the terminator; the
    // 305-character name is cut at 261 units without one, which is why index 260 is set to 0 next.
    std::memcpy(d.pdev->docName, c.document.c_str(), (std::min<size_t>(c.document.size(), 260) + 1) * 2);
    d.pdev->docName[260] = 0;
    Prompts prompts(c.answer, c.message == "exists" ? MB_OKCANCEL : MB_OK);
    // The answer is 1 for a refusal too; a refused job shows in the empty save path and the status
    // -1.
    EXPECT_EQ(JCTL_DecideSaveTarget(d.pdev.get()), 1) << c.name;
    WCHAR path[MAX_PATH] = {};
    JCTL_GetSavePath(path);
    EXPECT_EQ(Narrow(path), c.want.empty() ? "" : folder + "/" + c.want) << c.name;
    EXPECT_EQ(JCTL_GetJobStatus(), c.want.empty() ? -1 : 1) << c.name;
    EXPECT_EQ(prompts.texts, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
        << c.name;
    for (const std::string& f : c.existing) {
      const bool deleted = std::find(c.gone.begin(), c.gone.end(), f) != c.gone.end();
      EXPECT_EQ(fs::exists(folder + "/" + f), !deleted) << c.name << ": " << f;
    }
  }
  // The status is process-wide and the last case leaves it at -1, so it is set back for the tests
  // that follow.
  JCTL_SetJobStatus(1);
}

// No folder, or one not given whole, would put the file at the top of the
// disk: the job is refused and the user told why.
TEST(SaveTarget, AFolderNotGivenWholeIsRefused) {
  RmEnv env;
  DrvPrinter p("Save printer");
  ASSERT_TRUE(p.ok());
  DriverFolder driver(p);
  // u"C:out" is relative to the current folder of drive C, and u"C:" names a drive without a
  // folder, so neither is a whole path.
  for (const std::u16string folder : {u"", u"out", u"out/sub", u"C:out", u"C:"}) {
    ItemDevice d;
    d.set({{4623, 1}});
    d.setText(4635, folder);
    std::memcpy(d.pdev->docName, u"Report.docx", sizeof u"Report.docx");
    Prompts prompts;
    EXPECT_EQ(JCTL_DecideSaveTarget(d.pdev.get()), 1);
    WCHAR path[MAX_PATH] = {};
    JCTL_GetSavePath(path);
    EXPECT_EQ(Narrow(path), "") << Narrow(folder);
    EXPECT_EQ(JCTL_GetJobStatus(), -1) << Narrow(folder);
    EXPECT_EQ(prompts.texts, std::vector<std::string>{"no folder"}) << Narrow(folder);
  }
  JCTL_SetJobStatus(1);
}

// A link or a folder under the target's name is never written through.
TEST(SaveTarget, LinkOrFolderAtTheTargetIsRefused) {
  RmEnv env;
  const std::string folder = env.outside() + "/out", victim = env.outside() + "/victim";
  fs::create_directories(folder);
  std::ofstream(victim) << "keep";
  for (const bool link : {true, false}) {
    const std::string target = folder + "/Report.tif";
    // remove_all deletes a link itself and not what it points to, so the second round starts with
    // the victim file still there.
    fs::remove_all(target);
    if (link) ASSERT_EQ(symlink(victim.c_str(), target.c_str()), 0);
    else fs::create_directory(target);
    ItemDevice d;
    // Value 1 deletes an ordinary file under the name without asking; a link or a folder is
    // refused all the same.
    d.set({{4623, 1}});
    d.setText(4635, Wide(folder));
    std::memcpy(d.pdev->docName, u"Report.docx", sizeof u"Report.docx");
    Prompts prompts;
    JCTL_DecideSaveTarget(d.pdev.get());
    WCHAR path[MAX_PATH] = {};
    JCTL_GetSavePath(path);
    EXPECT_EQ(path[0], 0) << link;
    EXPECT_EQ(JCTL_GetJobStatus(), -1) << link;
    EXPECT_EQ(g_prompts, 1) << link;
    // The copy step refuses it as well.
    const std::string source = env.outside() + "/job.tif";
    std::ofstream(source) << "new";
    EXPECT_FALSE(CtrlBnd_CopyFile(source.c_str(), target.c_str())) << link;
    EXPECT_FALSE(CtrlBnd_AppendBytes(3, reinterpret_cast<const BYTE*>("new"), target.c_str())) << link;
  }
  // An append through the link would have left "keepnew" here, a copy "new".
  EXPECT_EQ(Contents(victim), "keep");
  JCTL_SetJobStatus(1);
}

TEST(SaveTarget, NamesAreCheckedAsStoredAndJoined) {
  // In Shift-JIS the second byte of 表 is 0x5C, the backslash, so a check of single bytes in that
  // code page would refuse the valid second name. The third name holds a real backslash and must
  // be refused.
  const struct {
    std::u16string name;
    int valid;
  } names[] = {{u"Report", 1}, {u"Béziers 表", 1}, {u"表\\x", 0}, {u"a/b", 0}, {u"a*b", 0}, {u"a?b", 0},
               {u"a\"b", 0}, {u"a<b", 0},      {u"a>b", 0},    {u"a|b", 0}, {u"a:b", 0}};
  for (const auto& n : names) EXPECT_EQ(JCTL_IsValidFileName(n.name.c_str()), n.valid) << Narrow(n.name);
  // Exactly one separator joins the two parts, also when the folder ends with one and the name
  // starts with one.
  const struct {
    std::u16string folder, name, want;
  } joins[] = {{u"C:\\", u"name", u"C:\\name"}, {u"C:\\Out\\", u"name", u"C:\\Out\\name"},
               {u"/srv/out/", u"\\name", u"/srv/out/name"}};
  for (const auto& j : joins) {
    WCHAR out[MAX_PATH + 1] = {};
    ASSERT_EQ(JCTL_JoinFolderAndName(j.folder.c_str(), j.name.c_str(), out), 1);
    EXPECT_EQ(std::u16string(out), j.want);
  }
  WCHAR out[MAX_PATH + 1] = {};
  // Folder, separator and name may have 259 characters, which with the terminator fill MAX_PATH:
  // 200 + 1 + 59 = 260 is refused, 200 + 1 + 58 = 259 is accepted.
  EXPECT_EQ(JCTL_JoinFolderAndName(std::u16string(200, u'f').c_str(), std::u16string(59, u'n').c_str(), out), 0);
  EXPECT_EQ(JCTL_JoinFolderAndName(std::u16string(200, u'f').c_str(), std::u16string(58, u'n').c_str(), out), 1);
}

// ------------------------------------------------------------ moving files

class Pieces : public ::testing::Test {
 protected:
  void SetUp() override {
    d_.set({{477, 0}, {kPjlHeader, 0}});
    JCTL_SetJobStatus(1);
    ASSERT_EQ(CtrlBnd_InitOutputState(d_.pdev.get()), 1);
    g_pieces.clear();
    // Recording starts last, so that g_pieces holds only the writes of the call under test and
    // none from the setup.
    g_recordPieces = true;
  }
  void TearDown() override { g_recordPieces = false; }
  std::string file(size_t bytes) {
    const std::string path = env_.outside() + "/page.tif";
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'p');
    return path;
  }
  RmEnv env_;
  ItemDevice d_;
};

TEST_F(Pieces, PageFilesMoveIn65532BytePieces) {
  // A file of exactly 65532 bytes must not be followed by an empty write, one more byte makes a
  // second piece of 1, and 131065 is 2 * 65532 + 1. An empty file makes no write but still counts
  // as copied.
  const struct {
    size_t bytes;
    std::vector<DWORD> pieces;
  } cases[] = {{65532, {65532}}, {65533, {65532, 1}}, {0, {}}, {131065, {65532, 65532, 1}}};
  for (const auto& c : cases) {
    TIFFPAGEINFO page{};
    page.pageReady = 1;
    std::strcpy(page.pageTiff, file(c.bytes).c_str());
    g_pieces.clear();
    EXPECT_EQ(CtrlBnd_CopyPageToOutput(d_.pdev.get(), &page), 1) << c.bytes;
    EXPECT_EQ(g_pieces, c.pieces) << c.bytes;
  }
  // A page that is not ready answers 0, and a ready page whose file is missing answers -1, so the
  // two can be told apart.
  TIFFPAGEINFO none{};
  EXPECT_EQ(CtrlBnd_CopyPageToOutput(d_.pdev.get(), &none), 0);
  TIFFPAGEINFO missing{};
  missing.pageReady = 1;
  std::strcpy(missing.pageTiff, (env_.outside() + "/none.tif").c_str());
  EXPECT_EQ(CtrlBnd_CopyPageToOutput(d_.pdev.get(), &missing), -1);
}

TEST_F(Pieces, SendingMovesKilobytePiecesAndAppendingKeepsEveryByte) {
  EXPECT_EQ(CtrlBnd_SendFile(d_.pdev.get(), file(2049).c_str()), 1);
  // 2049 is 2 * 1024 + 1. A missing file answers 0 here, while CtrlBnd_AppendFile answers -1 for a
  // missing source and 0 for a target it cannot open.
  EXPECT_EQ(g_pieces, (std::vector<DWORD>{1024, 1024, 1}));
  EXPECT_EQ(CtrlBnd_SendFile(d_.pdev.get(), (env_.outside() + "/none").c_str()), 0);
  const std::string target = env_.outside() + "/target";
  std::ofstream(target) << "head";
  std::string body(70000, 0);
  // As 7 is odd, 256 steps go through all byte values, zero and line ends included, so text
  // handling or a stop at a zero byte would show. The length of 70000 does not fit in 16 bits.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  const std::string source = env_.outside() + "/source";
  std::ofstream(source, std::ios::binary) << body;
  EXPECT_EQ(CtrlBnd_AppendFile(source.c_str(), target.c_str()), 1);
  EXPECT_EQ(Contents(target), "head" + body);
  EXPECT_EQ(CtrlBnd_AppendFile((env_.outside() + "/none").c_str(), target.c_str()), -1);
  EXPECT_EQ(CtrlBnd_AppendFile(source.c_str(), (env_.outside() + "/no/such/folder").c_str()), 0);
  EXPECT_TRUE(CtrlBnd_CopyFile(source.c_str(), target.c_str()));
  EXPECT_EQ(Contents(target), body);
}

// In direct saving the first failed write warns once; every later write of
// the job is dropped and answers success.
TEST(Routing, FailedDirectWriteDropsTheRest) {
  RmEnv env;
  ItemDevice d;
  d.set({{kSaveToFile, 1}, {kSaveDirect, 1}, {4623, 1}, {kPjlHeader, 1}});
  // The folder is missing, yet the target decision accepts the name and leaves the status at 1;
  // the failure shows only when the first write is made.
  d.setText(4635, Wide(env.outside() + "/no/such/folder"));
  std::memcpy(d.pdev->docName, u"Report.docx", sizeof u"Report.docx");
  Prompts prompts;
  JCTL_DecideSaveTarget(d.pdev.get());
  ASSERT_EQ(JCTL_GetJobStatus(), 1);
  ASSERT_EQ(CtrlBnd_InitOutputState(d.pdev.get()), 1);
  EXPECT_STREQ(CtrlBnd_GetJobOutState()->outputPath, (env.outside() + "/no/such/folder/Report.pjl").c_str());
  EXPECT_EQ(CtrlBnd_WritePjl(d.pdev.get(), "@PJL\n"), 0);
  EXPECT_EQ(JCTL_GetJobStatus(), -1);
  EXPECT_EQ(g_prompts, 1);
  const BYTE page[4] = {1, 2, 3, 4};
  EXPECT_EQ(CtrlBnd_WritePjl(d.pdev.get(), "@PJL EOJ\n"), 1);
  EXPECT_EQ(CtrlBnd_WritePageData(d.pdev.get(), sizeof page, page), 1);
  EXPECT_EQ(CtrlBnd_WritePageDataPrd(d.pdev.get(), sizeof page, page), 1);
  EXPECT_EQ(g_prompts, 1);
  JCTL_SetJobStatus(1);
}

// ------------------------------------------------------------ whole jobs

class Delivery : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(printer_.ok());
    driver_ = std::make_unique<DriverFolder>(printer_);
    job_ = std::make_unique<Job>(printer_);
    out_ = env_.outside() + "/out";
    fs::create_directories(out_);
    viewerLog_ = env_.outside() + "/viewer.log";
    setenv("PELVIEW_DOUBLE_LOG", viewerLog_.c_str(), 1);
    JCTL_SetJobStatus(1);
  }
  void TearDown() override {
    unsetenv("PELVIEW_DOUBLE_LOG");
    unsetenv("PELVIEW_DOUBLE_EXIT");
    JCTL_SetJobStatus(1);
  }
  JobSettings saving(const Items& more) const {
    JobSettings s;
    s.items = {{kSaveToFile, 1}, {4623, 1}};
    s.items.insert(s.items.end(), more.begin(), more.end());
    s.texts = {{4635, Wide(out_)}};
    return s;
  }
  // Members are destroyed in reverse order: job_ holds a reference to printer_ and must go before
  // it, and env_ goes last.
  RmEnv env_;
  DrvPrinter printer_{"Delivery printer"};
  std::unique_ptr<DriverFolder> driver_;
  std::unique_ptr<Job> job_;
  std::string out_, viewerLog_;
};

TEST_F(Delivery, PrintedJobReachesThePortAndLeavesNoWorkFile) {
  for (const int header : {0, 1}) {
    const std::string port = out_ + "/port" + std::to_string(header) + ".prn";
    JobSettings s;
    s.items = {{kPjlHeader, static_cast<uint64_t>(header)}};
    ASSERT_TRUE(job_->run(s, port)) << header;
    const std::string bytes = Contents(port);
    ASSERT_FALSE(bytes.empty()) << header;
    if (!header) {
      // Without a header the port gets the job's multi-page file itself.
      EXPECT_EQ(TiffPages(port), 2);
    }
    EXPECT_EQ(job_->left(), std::vector<std::string>{}) << header;
  }
}

TEST_F(Delivery, SavedJobGoesToItsFileNotThePort) {
  const std::string port = out_ + "/port.prn";
  ASSERT_TRUE(job_->run(saving({}), port));
  // run starts the spooler document for a saved job too, so an empty port file may exist; only
  // bytes in it would be wrong.
  EXPECT_FALSE(fs::exists(port) && !Contents(port).empty());
  EXPECT_EQ(TiffPages(out_ + "/Report.tif"), 2);
  EXPECT_EQ(job_->left(), std::vector<std::string>{});
}

TEST_F(Delivery, DirectSavingWritesThePjlFile) {
  ASSERT_TRUE(job_->run(saving({{kSaveDirect, 1}, {kPjlHeader, 1}, {477, 1}}), out_ + "/port.prn"));
  const std::string saved = Contents(out_ + "/Report.pjl");
  // A little-endian TIFF starts with the bytes "II*" and a zero. They are searched for rather than
  // expected at offset 0, as the file holds PJL text too.
  EXPECT_NE(saved.find("II*"), std::string::npos) << "the pages' TIFF data";
  EXPECT_EQ(job_->left(), std::vector<std::string>{});
}

TEST_F(Delivery, WriteFailureWarnsDropsTheRestAndDeletesTheJobFile) {
  // The folder is a file: the first write to the target fails.
  const std::string blocked = env_.outside() + "/blocked";
  std::ofstream(blocked) << "x";
  JobSettings s = saving({{kSaveDirect, 1}, {kPjlHeader, 1}, {477, 1}});
  s.texts = {{4635, Wide(blocked)}};
  Prompts prompts(IDOK, MB_OK);
  // The job's end fails: nothing was saved, and the application is told.
  EXPECT_FALSE(job_->run(s, out_ + "/port.prn"));
  EXPECT_EQ(job_->endError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
  ASSERT_FALSE(prompts.texts.empty());
  EXPECT_EQ(prompts.texts.front(), "write failed");
  EXPECT_EQ(JCTL_GetJobStatus(), 1) << "the delivery sets the status back";
  EXPECT_EQ(Contents(blocked), "x");
  EXPECT_EQ(job_->left(), std::vector<std::string>{});
}

TEST_F(Delivery, SavePathOver260CharactersShowsTheBadNameMessage) {
  JobSettings s = saving({});
  // The file name with .tif has 254 characters, so it is the folder in front of it that takes the
  // path over the limit.
  s.document = std::u16string(250, u'r') + u".docx";
  Prompts prompts(IDOK, MB_OK);
  EXPECT_FALSE(job_->run(s, out_ + "/port.prn"));
  EXPECT_EQ(job_->endError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
  EXPECT_EQ(prompts.texts, std::vector<std::string>{"bad name"});
  EXPECT_TRUE(fs::is_empty(out_) || !fs::exists(out_ + "/port.prn") || Contents(out_ + "/port.prn").empty());
  EXPECT_EQ(job_->left(), std::vector<std::string>{});
}

// Only the preview's print command (exit code 1 of a normal exit) prints;
// any other end, or no preview program at all, drops the job: nothing
// reaches the port, no file stays, and the document ends cancelled.
TEST_F(Delivery, PreviewAnswerDecides) {
  // 129 is 128 + 1, so a check of the low seven bits alone would take it for the print command.
  // The killed and crashed cases keep exit code 1 and add signal 9 (SIGKILL) or 11 (SIGSEGV), to
  // show that a program ended by a signal does not print whatever code it was to give.
  const struct {
    const char* name;
    bool present;
    const char* exitCode;
    const char* signal;
    bool sent;
  } cases[] = {
      {"drop", true, "0", nullptr, false},
      {"print", true, "1", nullptr, true},
      {"other exit code", true, "2", nullptr, false},
      {"exit code 129", true, "129", nullptr, false},
      {"killed", true, "1", "9", false},
      {"crashed", true, "1", "11", false},
      {"missing viewer", false, "1", nullptr, false},
  };
  for (const auto& c : cases) {
    driver_->viewer(c.present);
    setenv("PELVIEW_DOUBLE_EXIT", c.exitCode, 1);
    if (c.signal) setenv("PELVIEW_DOUBLE_SIGNAL", c.signal, 1);
    else unsetenv("PELVIEW_DOUBLE_SIGNAL");
    // A log from the case before would satisfy the checks below without the program having run.
    fs::remove(viewerLog_);
    const std::string port = out_ + "/" + c.name + ".prn";
    JobSettings s;
    s.items = {{kPreview, 1}, {kPjlHeader, 0}};
    EXPECT_EQ(job_->run(s, port), c.sent) << c.name;
    // A drop ends with ERROR_CANCELLED, not the ERROR_WRITE_FAULT of a failed save, so the
    // application can tell them apart.
    EXPECT_EQ(job_->endError(), c.sent ? 0u : static_cast<DWORD>(ERROR_CANCELLED)) << c.name;
    EXPECT_EQ(fs::exists(port) && !Contents(port).empty(), c.sent) << c.name;
    if (c.sent) {
      EXPECT_EQ(TiffPages(port), 2) << c.name;
    }
    EXPECT_EQ(job_->left(), std::vector<std::string>{}) << c.name;
    if (c.present) {
      // The job file was there while the program ran, and the switch was asked.
      const std::string log = Contents(viewerLog_);
      EXPECT_EQ(log.substr(0, 2), "2|") << log;
      EXPECT_NE(log.find("|/M|present\n"), std::string::npos) << log;
    }
  }
  unsetenv("PELVIEW_DOUBLE_SIGNAL");
}

// A loopback listener that keeps what one peer sends until it closes.
class Listener {
 public:
  // Port 0 lets the system choose a free port, and getsockname tells which. If any step fails
  // port_ stays 0, which the test checks, and no thread is started.
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 1) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      pollfd p{fd_, POLLIN, 0};
      // Without the 30-second limit a job that does not connect would leave the thread waiting,
      // and the join in bytes() or the destructor would hang the test.
      if (poll(&p, 1, 30000) != 1) return;
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buffer[65536];
      ssize_t got;
      while ((got = read(c, buffer, sizeof buffer)) > 0) bytes_.append(buffer, static_cast<size_t>(got));
      close(c);
    });
  }
  ~Listener() {
    // The thread polls and accepts on fd_, so it has to end before the descriptor is closed;
    // otherwise the number could be reused for another file.
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  int port() const { return port_; }
  std::string bytes() {
    // Waits until the peer has closed its connection. After the join the thread no longer writes
    // bytes_, so no lock is needed, and a second call returns at once.
    if (thread_.joinable()) thread_.join();
    return bytes_;
  }

 private:
  int fd_ = -1, port_ = 0;
  std::thread thread_;
  std::string bytes_;
};

// The same job to the FILE: port and to a raw TCP port gives the same bytes.
TEST_F(Delivery, FilePortAndTcpPortGetTheSameBytes) {
  JobSettings s;
  s.items = {{kPjlHeader, 1}};
  const std::string port = out_ + "/file.prn";
  ASSERT_TRUE(job_->run(s, port));
  const std::string viaFile = Contents(port);
  ASSERT_FALSE(viaFile.empty());
  Listener listener;
  ASSERT_GT(listener.port(), 0);
  std::string error;
  pel::SpoolPort tcp;
  tcp.name = "Loopback";
  tcp.kind = "tcp";
  tcp.host = "127.0.0.1";
  tcp.port = listener.port();
  tcp.timeout_seconds = 20;
  ASSERT_TRUE(pel::SpoolStore::add_port(tcp, &error)) << error;
  auto printer = pel::SpoolStore::printer("Delivery printer");
  ASSERT_TRUE(printer.has_value());
  // Storing the changed record under the same name moves the existing printer to the new port,
  // which was added first.
  printer->port = "Loopback";
  ASSERT_TRUE(pel::SpoolStore::add_printer(*printer, &error)) << error;
  ASSERT_TRUE(job_->run(s, ""));
  // EXPECT_TRUE on the comparison keeps a mismatch from printing two whole jobs as EXPECT_EQ
  // would.
  EXPECT_TRUE(listener.bytes() == viaFile) << "the TCP peer got other bytes";
}

// The files of items 374 and 375 outside the per-user temporary folder are
// neither read nor deleted; the job prints.
TEST_F(Delivery, DeviceModeFilesOutsideTheTempFolderUntouched) {
  const std::string a = env_.outside() + "/settings374", b = env_.outside() + "/settings375";
  std::ofstream(a) << "not ours";
  std::ofstream(b) << "not ours";
  JobSettings s;
  s.texts = {{374, Wide(a)}, {375, Wide(b)}};
  const std::string port = out_ + "/port.prn";
  ASSERT_TRUE(job_->run(s, port));
  EXPECT_FALSE(Contents(port).empty());
  // A deleted file would read as empty and so fail here too.
  EXPECT_EQ(Contents(a), "not ours");
  EXPECT_EQ(Contents(b), "not ours");
}

// ------------------------------------------------------------ job monitor

// The monitor library installed machine-wide as the settings library finds it.
class Monitor : public Delivery {
 protected:
  void SetUp() override {
    Delivery::SetUp();
    log_ = env_.outside() + "/monitor.log";
    InstallMonitorDouble(env_.outside() + "/monitor", log_);
    g_headerNames.clear();
    g_endOfJobs = 0;
    // With no model name no monitor job is made, so the tests need this set unless they check just
    // that.
    g_modelName = u"PEL Wide 7905";
  }
  void TearDown() override {
    g_modelName = nullptr;
    unsetenv("MONITOR_DOUBLE_LOG");
    unsetenv("MONITOR_DOUBLE_JOBID");
    Delivery::TearDown();
  }
  // The calls of the job's own connection (the availability probe's
  // init and uninit pairs left out).
  std::vector<std::string> calls() const {
    std::vector<std::string> lines, out;
    std::ifstream in(log_);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    for (size_t i = 0; i < lines.size(); ++i) {
      // For init, uninit, init, set, send, uninit the first two lines are dropped and the other
      // four stay. The extra ++i steps over the uninit; a pair is recognised by being adjacent, so
      // the job's own init, followed by set, is kept.
      if (lines[i] == "init" && i + 1 < lines.size() && lines[i + 1] == "uninit") {
        ++i;
        continue;
      }
      out.push_back(lines[i]);
    }
    return out;
  }
  std::string log_;
};

TEST_F(Monitor, SentAfterSuccessReleasedUnsentOtherwise) {
  const std::vector<std::string> sent = {"init", "set", "send", "uninit"};
  // A saved job succeeds but sends nothing to a printer, so its monitor entry is released without
  // a send, as for a job dropped in the preview.
  const std::vector<std::string> released = {"init", "set", "uninit"};
  const struct {
    const char* name;
    JobSettings settings;
    const char* viewerExit;
    std::vector<std::string> want;
  } cases[] = {
      {"printed", JobSettings{{{1321, 1}, {kPjlHeader, 1}}, {}, u"Report.docx", 1}, nullptr, sent},
      {"saved", saving({{1321, 1}, {kPjlHeader, 1}}), nullptr, released},
      {"dropped in preview", JobSettings{{{1321, 1}, {kPjlHeader, 1}, {kPreview, 1}}, {}, u"Report.docx", 1}, "0",
       released},
      {"monitor not asked", JobSettings{{{1321, 0}, {kPjlHeader, 1}}, {}, u"Report.docx", 1}, nullptr, {}},
  };
  driver_->viewer(true);
  for (const auto& c : cases) {
    fs::remove(log_);
    if (c.viewerExit) setenv("PELVIEW_DOUBLE_EXIT", c.viewerExit, 1);
    g_headerNames.clear();
    // A job dropped in the preview ends cancelled.
    const bool dropped = c.viewerExit && std::string(c.viewerExit) == "0";
    ASSERT_EQ(job_->run(c.settings, out_ + "/" + c.name + ".prn"), !dropped) << c.name;
    EXPECT_EQ(calls(), c.want) << c.name;
    ASSERT_EQ(g_headerNames.size(), 1u) << c.name;
    EXPECT_EQ(g_headerNames[0], c.want.empty() ? "(none)" : "PEL.J0001") << c.name;
  }
  EXPECT_GT(g_endOfJobs, 0);
}

// Without the model's name the description is incomplete: no job is made
// and the header carries no identifier.
TEST_F(Monitor, NoModelNameNoJob) {
  g_modelName = nullptr;
  JobSettings s;
  s.items = {{1321, 1}, {kPjlHeader, 1}};
  s.pages = 1;
  ASSERT_TRUE(job_->run(s, out_ + "/port.prn"));
  EXPECT_EQ(calls(), std::vector<std::string>{});
  EXPECT_EQ(g_headerNames, std::vector<std::string>{"(none)"});
}

// The monitor's identifier reaches the header's job name without the bytes
// that could end its line or start a command.
TEST_F(Monitor, IdentifierLosesQuotesAndControlBytes) {
  setenv("MONITOR_DOUBLE_JOBID", "A\"B\n@PJL SET X=1\x1b%-12345X\x7f", 1);
  JobSettings s;
  s.items = {{1321, 1}, {kPjlHeader, 1}};
  s.pages = 1;
  ASSERT_TRUE(job_->run(s, out_ + "/port.prn"));
  ASSERT_EQ(g_headerNames.size(), 1u);
  // The quote, newline, escape and delete bytes go, everything else stays. Without its escape byte
  // the universal exit sequence %-12345X is plain text, and without the newline @PJL cannot start
  // a command line.
  EXPECT_EQ(g_headerNames[0], "PEL.AB@PJL SET X=1%-12345X");
  char safe[64];
  XJclInfo_PjlSafeText("a\"b\tc\x7f", safe, sizeof safe);
  EXPECT_STREQ(safe, "abc");
  // The size counts the terminator: 4 leaves room for three characters.
  XJclInfo_PjlSafeText("abcdef", safe, 4);
  EXPECT_STREQ(safe, "abc");
}

TEST(JobUser, IsTheProcessUser) {
  WCHAR user[64] = {};
  ASSERT_EQ(JCTL_GetJobUserName(user), 0);
  WCHAR system[64] = {};
  DWORD size = 64;
  ASSERT_TRUE(GetUserNameW(system, &size));
  // The driver's name is expected to be cut at 63 characters, which with the terminator fill the
  // 64-unit buffer.
  EXPECT_EQ(std::u16string(user), std::u16string(system).substr(0, 63));
}

}  // namespace
