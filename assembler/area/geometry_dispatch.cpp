#include "assembler/core/family_dispatch.h"

#include "assembler/core/state.h"

bool dispatch_geometry(AssemblerState&, int, const char*) { return false; }
