/*
 * Turns a command id into a call of the matching drawing handler and supplies the opcode where one
 * handler serves several statements. The result tells only that the id belongs to this family: it
 * is true even when the handler wrote nothing because no area block is open. The scan position
 * each handler returns is dropped here.
 */
#include "assembler/core/family_dispatch.h"

#include "assembler/core/state.h"
#include "assembler/instructions/drawing.h"

// False leaves s untouched, so a caller can offer the same id and operands to another family.
bool dispatch_drawing(AssemblerState& s, int command_id, const char* ops) {
  switch (command_id) {
    case 134: handle_hdval(s, ops); return true;
    // Ids 63 and 138 share one encoder, so the opcode passed here is all that tells the two
    // instructions apart.
    case 63: handle_setvar(s, ops, 0x26); return true;
    case 138: handle_setvar(s, ops, 0x7E); return true;
    case 35: handle_color(s, ops, 0x50); return true;
    case 36: handle_color(s, ops, 0x51); return true;
    case 37: handle_color(s, ops, 0x52); return true;
    case 57: handle_brightness(s, ops); return true;
    case 46: handle_moveto(s, ops); return true;
    case 47: handle_drawto(s, ops); return true;
    case 49: handle_movetopt(s, ops); return true;
    case 50: handle_drawtopt(s, ops); return true;
    case 33: handle_road_move(s, ops, 0x69); return true;   // ROADMOVETO(
    case 39: handle_road_move(s, ops, 0x6B); return true;   // ROADMOVETO2(
    case 41: handle_road_move(s, ops, 0x6E); return true;   // TAXIMOVETO(
    case 137: handle_road_move(s, ops, 0x0E); return true;  // DEFPOINT(
    case 153: handle_road_move(s, ops, 0x28); return true;  // BIGDOT(
    case 34: handle_road_line(s, ops, 0x6A); return true;   // ROADLINETO(
    case 40: handle_road_line(s, ops, 0x6C); return true;   // ROADLINETO2(
    case 42: handle_road_line(s, ops, 0x6F); return true;   // TAXILINETO(
    case 62: handle_dot(s, ops); return true;
    case 76: handle_dotpt(s, ops); return true;
    case 43: handle_bitmap(s, ops); return true;
    case 44: handle_palette(s, ops); return true;
    case 135: handle_bitmapmode(s, ops); return true;
    case 20: handle_repeatbitmap(s, ops); return true;
    case 82: handle_surfacetype(s, ops); return true;
    default: return false;
  }
}
