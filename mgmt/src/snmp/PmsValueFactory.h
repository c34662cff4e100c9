// Makes values by tag.
#pragma once
#include "snmp/IPmsObjectId.h"
#include "snmp/IPmsSmiValue.h"
