/*
 * Maps a command id to the handler that encodes its geometry statement and tells the caller
 * whether the id was known here. The position a handler returns is dropped. Ids 77, 56 and 54
 * share handle_poly, and 52 and 91 share handle_texpoly, differing in the opcode passed.
 */
#include "assembler/area/points.h"
#include "assembler/area/polygons.h"
#include "assembler/core/family_dispatch.h"
#include "assembler/core/state.h"

bool dispatch_geometry(AssemblerState& s, int command_id, const char* ops) {
  switch (command_id) {
    case 86: handle_refpoint(s, ops); return true;
    case 30: handle_points(s, ops); return true;
    case 55: handle_vecpoints(s, ops); return true;
    case 98: handle_autopoints(s, ops); return true;
    case 77: handle_poly(s, ops, kPolyOpcode); return true;
    case 56: handle_poly(s, ops, kShadedPolyOpcode); return true;
    case 54: handle_poly(s, ops, kTexWindowOpcode); return true;
    case 51: handle_vecpoly(s, ops); return true;
    case 52: handle_texpoly(s, ops, kTexPolyOpcode); return true;
    case 91: handle_texpoly(s, ops, kTexPoly7AOpcode); return true;
    case 59: handle_texpolyshading(s, ops); return true;
    case 70: handle_vectorjump(s, ops); return true;
    default: return false;
  }
}
