// The library's one application object: every dialog reaches the host's
// engine objects and the version texts through it. It borrows the engine
// objects and frees only its two texts.
#pragma once
#include <string>

class CTzLuInst;
class CTzLuIni;
class CTzLuModel;

class CTzLuUI_DllApp {
 public:
  CTzLuInst* m_pInst = nullptr;
  CTzLuIni* m_pIni = nullptr;
  CTzLuModel* m_pModel = nullptr;
  std::u16string m_strVersion;
  std::u16string m_strLegal;
};

// Made when the library is loaded.
extern CTzLuUI_DllApp theApp;
