#pragma once
// The start parameters and settings are read by the core library (common/nastaveni.h).
#include "common/nastaveni.h"
