// The conversion and halftoning tests share the sample runner.
#pragma once
#include "sample_run.h"

namespace conv_test = sample_test;
