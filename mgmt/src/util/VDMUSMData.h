// The SNMPv3 credential record that crosses the library's interface by value.
#pragma once
#include "pelmgmt/pelmgmt.h"
