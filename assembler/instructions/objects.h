// Object and terrain instructions: buildings, lifts, smoothing, the
// elevation of an area-16 block and textured relief.
#pragma once

#include "assembler/core/messages.h"

struct AssemblerState;

const char* handle_building(AssemblerState& s, const char* ops);
const char* handle_lift(AssemblerState& s, const char* ops);
// SMOOTHING( and INST_81(.
const char* handle_smoothing(AssemblerState& s, const char* ops);
const char* handle_setelevation(AssemblerState& s, const char* ops);
const char* handle_texrelief(AssemblerState& s, const char* ops);
