#include "assembler/core/family_dispatch.h"

#include "assembler/core/state.h"

bool dispatch_dynamic(AssemblerState&, int, const char*) { return false; }
