// The page of each page code, for the application's page loop.
#pragma once
#include <memory>

#include "app/templatedlg.h"

std::unique_ptr<CTemplateDlg> CreateWizardPage(int code);
