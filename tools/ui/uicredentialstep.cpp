#include "uicredentialstep.h"

#include "ccredvault.h"
#include "lu/files.h"
#include "uicommon.h"

int RunCredentialStep(HWND owner, const UICredentialStep& step, const std::u16string& destination) {
  CCredvault vault(1, 1);
  const char16_t* program = step.generalUsers ? u"UserSetup" : u"setup";
  const std::u16string dat = std::u16string(program) + u".dat";
  auto fail = [&](UINT text, const std::u16string& arg) {
    luui::ErrorBox(owner, luui::Format(luui::Text(step.res, step.lang, text), arg));
    return 0;
  };
  if (!vault.IsLoaded()) return fail(17, u"Credvault.Dll");
  if (step.generalUsers) {
    vault.SetImpersonation(1);
    vault.SetUserName(step.user ? step.user->c_str() : u"");
    vault.SetPassword(step.password ? step.password->c_str() : u"");
    vault.SetDomain(step.domain ? step.domain->c_str() : u"");
  } else {
    vault.SetImpersonation(0);
  }
  vault.SetSilent(step.silent ? 1 : 0);
  vault.SetExeRelativePath(u".\\LuInst\\setup.exe");
  WCHAR full[TZLU_MAX_PATH] = {};
  BYTE code[20] = {};
  if (!TzLu_PathCat(destination.c_str(), u".\\LuInst\\setup.exe", full) || vault.GetCurrentCheckCode(full, code) != 0)
    return fail(541, dat);
  vault.SetCheckCode(code);
  switch (vault.MakePracticeEnv(destination.c_str(), program)) {
    case 0: return 1;
    case 1:
    case 2: return fail(541, dat);
    case 3:
    case 4: return fail(17, u"Credvault.Dll");
    default: return fail(17, u"Elevrun.ex_");
  }
}
