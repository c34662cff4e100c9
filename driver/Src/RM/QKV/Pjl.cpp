// PJL job framing: the job header of each model, the page framing with
// printer-made copies, the job name and end-of-job lines, and the job
// identity, access and copy commands.
#include "Pjl.h"

#include <cstring>
#include <string>
#include <vector>

#include "Ctrl_Bnd.h"
#include "Enable.h"
#include "JOBDATA.h"
#include "PjlLine.h"
#include "TzLibSvc.h"
#include "TzSecret.h"
#include "cCom.h"
#include "platform/codepage.h"
#include "psmem.h"

namespace {

// The job name of the header, for the end-of-job line; empty: none.
WCHAR g_jobName[128];
// The job's key material was made for this header; without it no secret
// is sealed (an older job's keys must not be reused).
bool g_jobKeysReady = false;

constexpr int kBufferShort = 64;
constexpr int kBufferName = 128;
constexpr int kBufferLong = 1024;
constexpr int kAnsiWork = 101;  // the conversion buffer of secrets

constexpr int kUniversalExitLength = 9;
const char kUniversalExit[] = "\033%-12345X";

void Header(PDEV* p, const std::string& line) { PjlLine_Write(p, line.c_str()); }

// Page framing goes with the page data when that goes through the
// print-data file.
void PageLine(PDEV* p, const std::string& line) {
  if (cCom_IsPrintDataDeferred(p)) CtrlBnd_WritePjlPrd(p, line.c_str());
  else PjlLine_Write(p, line.c_str());
}

// A line of the page framing naming the stored page.
std::string DataLine(const char* format, LONG n) {
  const pel::FormatArg items[] = {pel::FormatArg(static_cast<int>(n)), pel::FormatArg(nullptr)};
  return PjlLine_FormatNarrow(kBufferShort, format, pel::FormatArgs{items, 1});
}

std::string LanguageLine(PDEV* p) {
  if (cCom_IsTzmmrOutput(p)) return "@PJL ENTER LANGUAGE = TZMMR\n";
  const int model = cCom_GetModelCode(p);
  if (model == 7905 || model == 7906) return "@PJL ENTER LANGUAGE = TIFF\n";
  return "@PJL ENTER LANGUAGE = TIFF6\n";
}

// Pages are stored on the printer and repeated by reference.
bool CopiesByReference(PDEV* p) { return cCom_GetDmItem295Class(p) == 0 && cCom_IsDmFlag1283(p); }

std::u16string Widen(const char* ascii) {
  std::u16string w;
  for (; *ascii; ++ascii) w += static_cast<char16_t>(static_cast<unsigned char>(*ascii));
  return w;
}

// The stored secret decoded and sealed for the printer with the job's keys:
// Base64 text, or empty when anything fails.
std::u16string ProtectedSecret(const WCHAR* stored) {
  if (!g_jobKeysReady || !stored || !*stored) return {};
  WCHAR* plain = nullptr;
  if (tzLib_ConvertSecretText(0, stored, &plain) != 1 || !plain) return {};
  // The secret itself is sealed as it is; only its Base64 form meets a line.
  char ansi[kAnsiWork] = {};
  PjlLine_ToAnsi(plain, ansi, sizeof ansi);
  PjlLine_Wipe(plain, std::char_traits<char16_t>::length(plain) * sizeof(WCHAR));
  psmem_memfree(plain, __FILE__, __LINE__);
  std::u16string result;
  if (ansi[0]) {
    std::vector<char> text(kBufferLong, '\0');
    if (tzLib_EncryptForDevice(ansi, text.data(), kBufferLong, tzLib_GetJobKey("SALT"), tzLib_GetJobKey("IV"),
                               tzLib_GetJobKey("HASHKEY"), tzLib_GetJobKey("RSAENCRYPTEDKEY")) == 0) {
      text.back() = '\0';
      result = Widen(text.data());
    }
  }
  PjlLine_Wipe(ansi, sizeof ansi);
  return result;
}

// A secret's line: sealed for the printer when asked, else as stored;
// every copy of it is wiped once the line is written.
void SecretLine(PDEV* p, const char* prefix, std::vector<WCHAR>& stored, bool seal) {
  std::u16string secret = seal ? ProtectedSecret(stored.data()) : std::u16string(stored.data());
  std::string line = PjlLine_Quoted(kBufferLong, prefix, secret.c_str(), "\"\n");
  Header(p, line);
  PjlLine_Wipe(line);
  PjlLine_Wipe(secret.data(), secret.size() * sizeof(WCHAR));
  PjlLine_Wipe(stored.data(), stored.size() * sizeof(WCHAR));
}

// Held-job name: at most 24 bytes, on a character boundary.
std::string HoldJobName(const WCHAR* name) { return PjlLine_QuotedValue(name, 25); }

}  // namespace

int Pjl_HeaderSequence(int modelCode) {
  switch (modelCode) {
    case 2817: return 1;
    case 2819: return 2;
    case 2822: return 4;
    case 2825: return 5;
    case 2823: return 6;
    case 2826: case 2829: return 7;
    case 2827: case 2828: return 8;
    case 2824: case 7907: return 9;
    case 2830: case 2831: case 7905: case 7906: return 10;
    default: return 3;
  }
}

// ---------------------------------------------------------------- framing

int Pjl_WritePageStart(PDEV* p, LONG n) {
  const std::string language = LanguageLine(p);
  int named = 0;
  if (CopiesByReference(p) && !cCom_IsCollate(p)) {
    PageLine(p, DataLine("@PJL SET FILENAME = \"data%d\"\n", n));
    named = 1;
  }
  PageLine(p, language);
  return named;
}

int Pjl_WritePageEnd(PDEV* p, LONG n, BOOL named) {
  PageLine(p, std::string("\n") + kUniversalExit + "\n");
  // A reference needs the stored page; a caller's flag alone does not make one.
  if (!named || !CopiesByReference(p) || cCom_IsCollate(p)) return 1;
  const std::string language = LanguageLine(p);
  const int copies = cCom_GetCopies(p);
  for (int i = 1; i < copies; ++i) {
    PageLine(p, DataLine("@PJL SET REFERNAME = \"data%d\"\n", n));
    PageLine(p, language);
    PageLine(p, std::string(kUniversalExit, kUniversalExitLength) + "\n");
  }
  return 1;
}

int Pjl_WriteJobName(PDEV* p, const char* name) {
  TIFFPAGEINFO* page = p ? CtrlBnd_GetPageInfo(p->jobData) : nullptr;
  if (page && page->labelMarginOn) name = "";
  g_jobName[0] = 0;
  if (!name) return 1;
  // Kept wide, cut to the saved name's room; a text the code page cannot
  // read stays empty rather than half converted.
  const int chars = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
  if (chars > 0) {
    std::vector<WCHAR> wide(static_cast<size_t>(chars), 0);
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide.data(), chars) == chars) {
      size_t n = 0;
      for (; n + 1 < sizeof g_jobName / sizeof g_jobName[0] && wide[n]; ++n) g_jobName[n] = wide[n];
      g_jobName[n] = 0;
    }
  }
  Header(p, PjlLine_Quoted(kBufferName, "@PJL JOB NAME = \"", g_jobName, "\"\n"));
  return 1;
}

int Pjl_WriteEndOfJob(PDEV* p) {
  if (g_jobName[0]) Header(p, PjlLine_Quoted(kBufferName, "@PJL EOJ NAME = \"", g_jobName, "\"\n"));
  return 1;
}

int Pjl_WriteJobHeader(PDEV* p, const char* name) {
  const int model = cCom_GetModelCode(p);
  tzLib_SetBlobCodec(model == 7905 || model == 7906);
  g_jobKeysReady = tzLib_NewJobKeys() == 0;
  const int s = Pjl_HeaderSequence(model);
  const bool finishUnit = s == 6 || s == 7 || s == 9 || s == 10;

  Header(p, std::string(kUniversalExit, kUniversalExitLength) + "@PJL\n");
  if (s == 6) Pjl_WriteHoldJobShort(p);
  else if (s >= 4) Pjl_WriteHoldJob(p);
  if (s >= 7) Pjl_WriteJobAttributes(p);
  Pjl_WriteJobName(p, name);
  Pjl_WriteOwner(p);
  Pjl_WriteSizeBlock(p, s >= 9 ? TRUE : FALSE);
  Pjl_WriteImageRotate(p);
  Pjl_WriteCollation(p);
  Pjl_WriteCopies(p);
  Pjl_WriteMediaSource(p);
  Pjl_WriteMediaType(p);

  if (s == 1) Pjl_WriteFolderShort(p);
  else if (s <= 3) Pjl_WriteFolder(p);
  else if (s == 6 || s == 7) Pjl_WriteFinishProgramUnit1(p);
  else if (s >= 8) Pjl_WriteFinishProgram(p);
  if (s <= 3) {
    Pjl_WriteFoldRotate(p);
    Pjl_WriteFoldCorner(p);
    Pjl_WriteFoldMargin(p);
    Pjl_WriteFoldSize(p);
  } else if (finishUnit) {
    Pjl_WriteFinishRotate(p);
    Pjl_WriteFinishCorner(p);
    Pjl_WriteFinishMargins(p);
    Pjl_WriteFinishSize(p);
  }
  if (s == 1) Pjl_WriteStackerShort(p);
  else if (s <= 3) Pjl_WriteStacker(p);
  else if (finishUnit) Pjl_WriteFinishStackMode(p);
  if (s <= 3) Pjl_WriteBaler(p);
  else if (finishUnit) Pjl_WriteFinishBale(p);
  if (s != 4 && s != 8) Pjl_WriteOutputTray(p);
  Pjl_WriteLabel(p);
  if (s == 5 || s == 9 || s == 10) Pjl_WriteWicp(p);
  if (s == 3 || s == 5 || finishUnit) Pjl_WriteStamp(p);
  if (s == 7 || s == 9 || s == 10) Pjl_WriteStamp2(p);
  if (s == 8 || s == 10) Pjl_WriteMediaSubst(p);
  if (s == 6 || s == 7) Pjl_WriteColorMode(p);
  return 1;
}

// ---------------------------------------------------------------- identity

int Pjl_WriteOwner(PDEV* p) {
  Header(p, PjlLine_Quoted(kBufferLong, "@PJL DEFAULT OWNER = \"", PjlLine_OwnerName(p).c_str(), "\"\n"));
  return 1;
}

int Pjl_WriteJobAttributes(PDEV* p) {
  std::vector<WCHAR> user(kBufferLong, 0), userName(kBufferLong, 0), password(kBufferLong, 0), account(kBufferLong, 0);
  const int set = Enable_GetItemInt(p, 4645);
  const int atPrintTime = Enable_GetItemInt(p, set == 0 ? 4656 : 4657);
  if (set == 0 || set == 1 || atPrintTime) {
    // -1: the stored settings could not be read again; the lines go out empty.
    if (cCom_GetJobAuthStrings(p, user.data(), userName.data(), password.data(), account.data()) == 0) return 0;
  } else if (Enable_GetItemInt(p, 4644) == 0) {
    return 0;
  }
  user.back() = password.back() = account.back() = 0;
  const std::u16string name = PjlLine_UserName(user.data(), 32);
  Header(p, PjlLine_Quoted(kBufferLong, "@PJL SET JOBATTR = \"@JOAU=", name.c_str(), "\"\n"));
  SecretLine(p, "@PJL SET JOBATTR = \"@JOEP=", password, tzLib_IsBlobCodecOn());
  Header(p, PjlLine_Quoted(kBufferLong, "@PJL SET JOBATTR = \"@DAID=", account.data(), "\"\n"));
  return 1;
}

namespace {

// The held-job block; the short form sends the key as stored and formats
// its job name in a short buffer.
int HoldBlock(PDEV* p, bool full) {
  std::vector<WCHAR> user(kBufferLong, 0), stored(kBufferLong, 0), key(kBufferLong, 0);
  WCHAR name[32] = {};
  const int held = full ? cCom_GetHoldUserNameLong(p, user.data()) : cCom_GetHoldUserName(p, user.data());
  if (!held) return 0;
  cCom_GetHoldStrings(p, stored.data(), key.data(), name);
  PjlLine_Wipe(stored.data(), stored.size() * sizeof(WCHAR));
  user.back() = key.back() = 0;
  Header(p, "@PJL SET HOLD = STORE\n");
  Header(p, "@PJL SET HOLDTYPE = PRIVATE\n");
  // A cut key could never release the job: both forms take the long buffer.
  Header(p, PjlLine_Quoted(kBufferLong, "@PJL SET USERNAME = \"", user.data(), "\"\n"));
  SecretLine(p, "@PJL SET HOLDENCRYPTKEY = \"", key, full && tzLib_IsBlobCodecOn());
  // 24 bytes of name fit the short form's 64-byte buffer too.
  Header(p, "@PJL SET JOBNAME = \"" + HoldJobName(name) + "\"\n");
  return 1;
}

}  // namespace

int Pjl_WriteHoldJob(PDEV* p) { return HoldBlock(p, true); }
int Pjl_WriteHoldJobShort(PDEV* p) { return HoldBlock(p, false); }

int Pjl_WriteWicp(PDEV* p) {
  switch (cCom_GetDmItem465Code(p)) {
    case 0: return 0;
    case 1: Header(p, "@PJL DEFAULT JOBATTR = \"@WICP=K\"\n"); return 1;
    default: Header(p, "@PJL DEFAULT JOBATTR = \"@WICP=\"\n"); return 1;
  }
}

int Pjl_WriteCollation(PDEV* p) {
  if (CopiesByReference(p)) {
    Header(p, "@PJL DEFAULT COLLATIONENABLE = REVERSE\n");
    return 1;
  }
  if (cCom_IsCollate(p)) {
    Header(p, "@PJL DEFAULT COLLATIONENABLE = ON\n");
    return 1;
  }
  return 0;
}

int Pjl_WriteCopies(PDEV* p) {
  // Uncollated copies by reference come from the page framing.
  if (CopiesByReference(p) && !cCom_IsCollate(p)) Header(p, "@PJL DEFAULT COPIES = 1\n");
  else PjlLine_WriteNarrow(p, kBufferShort, "@PJL DEFAULT COPIES = %d\n", cCom_GetCopies(p));
  return 1;
}

int Pjl_WriteColorMode(PDEV* p) {
  if (!cCom_IsTzmmrOutput(p)) return 0;
  Header(p, "@PJL DEFAULT COLORMODE = P1CSOLID\n");
  return 1;
}
