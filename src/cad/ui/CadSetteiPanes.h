// The CAD windows the settings work area shows, as the program hands them in.
#pragma once

#include "settings/ui/CadSetteiPanes.h"

CadSetteiPanes MakeCadSetteiPanes();
