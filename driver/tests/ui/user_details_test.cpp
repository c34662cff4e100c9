// The user-details dialog (template 5410 of the shipped resource module)
// over the fixture model's settings: what each box takes, what it refuses
// and says, the masking, and how the dialog ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CdmDdmDefaults.h"
#include "SettingsBlocks.h"
#include "TZUD.h"
#include "TzPD.h"
#include "TzSecret.h"
#include "ddd_env.h"
#include "pages_env.h"
#include "psmem.h"
#include "test_keys.h"
#include "uiJBApop.h"
#include "platform/present.h"
#include "platform/winmodule.h"
#include "platform/winmsgbox.h"

namespace user_details_test {

namespace fs = std::filesystem;

std::vector<std::string>& Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

std::string Narrow(const WCHAR* w) {
  std::string s;
  for (; w && *w; ++w) s += static_cast<char>(*w);
  return s;
}

int Agent(HWND, LPCWSTR text, LPCWSTR, UINT, int) {
  Boxes().push_back(Narrow(text));
  return IDOK;
}

// The three texts with their length records (user ID and account 1 to 32
// bytes, password 1 to 12), the switches that keep and mask them.
std::string Items() {
  std::string items = "[";
  for (auto [id, most] : {std::pair{4664, "2000"}, {4665, "0c00"}, {4666, "2000"}})
    items += "(" + std::to_string(id) + ",6,3,[('Least',3,'0100'),('Most',3,'" + most + "'),('Text',6,'')]),";
  for (int id : {4658, 4659, 4660, 4661, 4662, 4663}) items += pages_env::Flag(id) + ",";
  return items + "]";
}

struct Env {
  DddFixture f{"7905", pages_env::Model(Items(), 0, 7905)};
  OpenModel model{f};
  std::vector<BYTE> job = std::vector<BYTE>(TZ_JOBSETTINGS_BYTES);
  std::vector<BYTE> pd = std::vector<BYTE>(TZ_PRINTERDATA_BYTES);
  HMODULE self = nullptr;
  bool ready = false;

  Env() {
    WriteKeys(f, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "a0a1a2a3a4a5a6a7a8a9aaab");
    std::error_code ec;
    fs::copy_file(fs::path(PEL_UI_MODULE).parent_path() / "pelres.res", f.dir() + "/pelres.res",
                  fs::copy_options::overwrite_existing, ec);
    std::ofstream(f.dir() + "/pelrender.res") << "32767\tpelres.dll\n";
    const std::u16string path = f.wide(f.dir() + "/pelrender.dll");
    self = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    TzPD_InitModulePaths(self, path.c_str());
    unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    pel_set_msgbox_agent(Agent);
    // The dialog stores secrets in the model's form (7905: sealed).
    tzLib_SetBlobCodec(TRUE);
    Boxes().clear();
    ready = !ec && f.ok() && model.data && CdmDdm_BuildDefaults(model.data, job.data(), pd.data(), u"P") &&
            TzPD_GetResourceModule();
    // The entries are kept between jobs (mode 1).
    if (ready) ready = TzUD_SetNumber(nullptr, pd.data(), 4658, 1) == 1;
  }
  ~Env() {
    pel_set_idle_script(nullptr);
    pel_set_msgbox_agent(nullptr);
    TzPD_ReleaseModulePaths();
    if (self) FreeLibrary(self);
  }

  void Store(WORD item, const std::u16string& text) {
    ASSERT_EQ(TzUD_SetText(job.data(), pd.data(), item, text.c_str()), 1) << item;
  }
  std::string Stored(WORD item) {
    WCHAR text[256] = {};
    TzUD_GetText(job.data(), pd.data(), item, text, 256);
    return Narrow(text);
  }
  std::string Password() {
    WCHAR text[256] = {};
    TzUD_GetText(job.data(), pd.data(), 4665, text, 256);
    WCHAR* plain = nullptr;
    if (!tzLib_ConvertSecretText(2, text, &plain) || !plain) return "";
    const std::string s = Narrow(plain);
    psmem_memfree(plain, __FILE__, __LINE__);
    return s;
  }

  // The dialog with `script` run once it is up; the dialog's answer.
  INT_PTR Run(const std::function<void(HWND)>& script, int mode = 1) {
    UIJBAPOPRECORD record{nullptr, job.data(), pd.data(), model.data, mode, 0};
    bool ran = false;
    pel_set_idle_script([&](HWND modal) {
      if (ran) {
        // The script left the dialog open: Cancel ends the run.
        SendMessageW(modal, WM_COMMAND, MAKEWPARAM(1091, BN_CLICKED), 0);
        return true;
      }
      ran = true;
      script(modal);
      return true;
    });
    const INT_PTR answer = DialogBoxParamW(TzPD_GetResourceModule(), MAKEINTRESOURCEW(5410), nullptr,
                                           uiJBApop_DialogProc, reinterpret_cast<LPARAM>(&record));
    pel_set_idle_script(nullptr);
    return answer;
  }
};

std::string Text(HWND dialog, int id) {
  WCHAR text[128] = {};
  GetDlgItemTextW(dialog, id, text, 128);
  return Narrow(text);
}

void Command(HWND dialog, int id) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A box left: what the dialog does when the focus goes elsewhere.
void Leave(HWND dialog, int id) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

TEST(UserDetailsDialog, TakesRefusesAndEnds) {
  Env e;
  ASSERT_TRUE(e.ready);
  const std::string refused4731 = "Item 4664: use 1 to 32 characters from ! to ~, without spaces.";
  const std::string refused4732 = "Item 4665: use 1 to 12 characters from space to ~.";
  const std::string cancelled = "The document is not printed: no user details were given.";
  struct Row {
    const char* name;
    std::function<void(HWND)> script;
    INT_PTR answer;
    std::vector<std::string> boxes;
    std::string shown;  // what the script saw in the boxes
    std::string user, password, account;
  };
  std::string seen;
  const Row rows[] = {
      {"three texts and OK: taken, the password encoded",
       [](HWND d) {
         SetDlgItemTextW(d, 5412, u"alice");
         SetDlgItemTextW(d, 5414, u"pa ss-12");
         SetDlgItemTextW(d, 5416, u"dept 7");
         Command(d, 1092);
       },
       IDOK, {}, "", "alice", "pa ss-12", "dept 7"},
      {"13 characters in the password box: 4732 and the stored text back",
       [&](HWND d) {
         // The box takes 12 characters; past a wider limit the dialog's
         // own check refuses the thirteenth.
         seen = std::to_string(SendDlgItemMessageW(d, 5414, EM_GETLIMITTEXT, 0, 0)) + " ";
         SendDlgItemMessageW(d, 5414, EM_LIMITTEXT, 13, 0);
         SetDlgItemTextW(d, 5414, u"1234567890abc");
         seen += Text(d, 5414);
         Command(d, 1092);
       },
       IDOK, {refused4732}, "12 old-pass", "bob", "old-pass", "acct"},
      {"a space in the user ID: 4731 on leaving the box, the dialog stays",
       [&](HWND d) {
         SetDlgItemTextW(d, 5412, u"b b");
         Leave(d, 5412);
         seen = Text(d, 5412);
         Command(d, 1092);
       },
       IDOK, {refused4731}, "bob", "bob", "old-pass", "acct"},
      {"the user ID cleared: OK disabled and not taken",
       [&](HWND d) {
         SetDlgItemTextW(d, 5412, u"");
         seen = IsWindowEnabled(GetDlgItem(d, 1092)) ? "enabled" : "disabled";
         Command(d, 1);
         SetDlgItemTextW(d, 5412, u"carol");
         seen += IsWindowEnabled(GetDlgItem(d, 1092)) ? " enabled" : " disabled";
         Command(d, 1);
       },
       IDOK, {}, "disabled enabled", "carol", "old-pass", "acct"},
      {"Escape: 4734 and the answer 0, nothing taken",
       [](HWND d) {
         SetDlgItemTextW(d, 5416, u"other");
         Command(d, IDCANCEL);
       },
       0, {cancelled}, "", "bob", "old-pass", "acct"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    e.Store(4664, u"bob");
    WCHAR* old = nullptr;
    ASSERT_EQ(tzLib_ConvertSecretText(1, u"old-pass", &old), 1);
    e.Store(4665, old);
    psmem_memfree(old, __FILE__, __LINE__);
    e.Store(4666, u"acct");
    Boxes().clear();
    seen.clear();
    EXPECT_EQ(e.Run(row.script), row.answer);
    EXPECT_EQ(Boxes(), row.boxes);
    EXPECT_EQ(seen, row.shown);
    EXPECT_EQ(e.Stored(4664), row.user);
    EXPECT_EQ(e.Password(), row.password);
    EXPECT_NE(e.Stored(4665), row.password);
    EXPECT_EQ(e.Stored(4666), row.account);
  }
}

// The password box is masked whatever the switches say; the other two
// by the switches of the dialog's mode.
TEST(UserDetailsDialog, Masking) {
  Env e;
  ASSERT_TRUE(e.ready);
  struct Row {
    int mode;
    std::vector<std::pair<WORD, int>> switches;
    std::u16string expected;  // 5412, 5414, 5416: '*' or '-'
  };
  const Row rows[] = {
      {1, {}, u"-*-"},
      {1, {{4660, 1}, {4662, 1}}, u"***"},
      {1, {{4661, 1}, {4663, 1}}, u"-*-"},
      {0, {{4661, 1}}, u"**-"},
      {0, {{4663, 1}}, u"-**"},
  };
  for (const Row& row : rows) {
    for (WORD id : {4660, 4661, 4662, 4663}) ASSERT_EQ(TzUD_SetNumber(nullptr, e.pd.data(), id, 0), 1);
    for (auto [id, v] : row.switches) ASSERT_EQ(TzUD_SetNumber(nullptr, e.pd.data(), id, v), 1);
    ASSERT_EQ(TzUD_SetNumber(nullptr, e.pd.data(), 4659, 1), 1);
    std::u16string got;
    e.Run(
        [&](HWND d) {
          for (int id : {5412, 5414, 5416})
            got += SendDlgItemMessageW(d, id, EM_GETPASSWORDCHAR, 0, 0) == u'*' ? u'*' : u'-';
          Command(d, IDCANCEL);
        },
        row.mode);
    EXPECT_EQ(got, row.expected) << row.mode;
  }
}

// Without the switch that keeps them the entries start from the defaults.
TEST(UserDetailsDialog, NotKeptStartsFromDefaults) {
  Env e;
  ASSERT_TRUE(e.ready);
  ASSERT_EQ(TzUD_SetNumber(nullptr, e.pd.data(), 4658, 0), 1);
  e.Store(4664, u"bob");
  std::string shown = "unset";
  e.Run([&](HWND d) {
    shown = Text(d, 5412);
    Command(d, IDCANCEL);
  });
  EXPECT_EQ(shown, "");
}

}  // namespace user_details_test
