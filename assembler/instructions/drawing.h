// Header words, variables and drawing state of the visual byte code:
// HDVAL, SETVAR, colours and brightness, move and draw steps, roads and
// taxiways, dots and defined points, bitmaps, palettes and the surface type.
//
// Every handler except handle_hdval writes only while an area block is
// open; outside one it does nothing and reports nothing. Each returns the
// position where its scan stopped (the closing parenthesis, when present).
#pragma once

#include <cstdint>

#include "assembler/core/messages.h"

struct AssemblerState;

// HDVAL( up to eight words ): the header words at offsets 86..100, in the
// VOR/ILS pass only.
const char* handle_hdval(AssemblerState& s, const char* ops);

// SETVAR( variable value ) and SETVAR7E(: `opcode` 0x26 or 0x7E.
const char* handle_setvar(AssemblerState& s, const char* ops, std::uint16_t opcode);
// SHADEDCOLOR(, LINECOLOR(, SURFACECOLOR(: `opcode` 0x50, 0x51, 0x52.
const char* handle_color(AssemblerState& s, const char* ops, std::uint16_t opcode);
const char* handle_brightness(AssemblerState& s, const char* ops);

const char* handle_moveto(AssemblerState& s, const char* ops);
const char* handle_drawto(AssemblerState& s, const char* ops);
const char* handle_movetopt(AssemblerState& s, const char* ops);
const char* handle_drawtopt(AssemblerState& s, const char* ops);
// ROADMOVETO(, ROADMOVETO2(, TAXIMOVETO(, DEFPOINT(, BIGDOT(: four words.
const char* handle_road_move(AssemblerState& s, const char* ops, std::uint16_t opcode);
// ROADLINETO(, ROADLINETO2(, TAXILINETO(: groups of three words.
const char* handle_road_line(AssemblerState& s, const char* ops, std::uint16_t opcode);
const char* handle_dot(AssemblerState& s, const char* ops);
const char* handle_dotpt(AssemblerState& s, const char* ops);

const char* handle_bitmap(AssemblerState& s, const char* ops);
const char* handle_palette(AssemblerState& s, const char* ops);
const char* handle_bitmapmode(AssemblerState& s, const char* ops);
const char* handle_repeatbitmap(AssemblerState& s, const char* ops);
const char* handle_surfacetype(AssemblerState& s, const char* ops);
