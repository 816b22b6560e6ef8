/*
 * Routes a command id to one of the handlers declared in the calls, objects and runways headers,
 * which form a single family here. True means the id was recognised, not that bytes were written
 * or that the operands were right. The handlers get the state and the operand text unchanged, so
 * each one checks its own preconditions.
 */
#include "assembler/core/family_dispatch.h"

#include "assembler/core/state.h"
#include "assembler/instructions/calls.h"
#include "assembler/instructions/objects.h"
#include "assembler/instructions/runways.h"

// An id outside this list gives false before anything is read or written.
bool dispatch_objects(AssemblerState& s, int command_id, const char* ops) {
  switch (command_id) {
    case 19: handle_runwaylights(s, ops); return true;
    case 31: handle_transformcall(s, ops); return true;
    case 61: handle_ifvarand(s, ops); return true;
    case 71: handle_rotatedcall(s, ops); return true;
    case 72: handle_building(s, ops); return true;
    case 74: handle_callasm(s, ops); return true;
    case 75: handle_monitor3d(s, ops); return true;
    case 80: handle_runwaycall(s, ops); return true;
    case 81: handle_runwaydata(s, ops); return true;
    case 83: handle_senseborder(s, ops); return true;
    case 87: handle_sensept(s, ops); return true;
    case 101: handle_setelevation(s, ops); return true;
    case 136: handle_smoothing(s, ops); return true;
    case 143: handle_lift(s, ops); return true;
    case 144: handle_setscalex(s, ops); return true;
    case 145: handle_setscale(s, ops); return true;
    case 151: handle_texrelief(s, ops); return true;
    default: return false;
  }
}
