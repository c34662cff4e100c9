#include "pagetable.h"

#include "common/standinpage.h"

std::unique_ptr<CTemplateDlg> CreateWizardPage(int code) {
  // Each page replaces its stand-in here as it is built.
  switch (code) {
    default: return std::make_unique<CStandInPage>(code);
  }
}
