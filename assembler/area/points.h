// Reference point and point lists: REFPOINT(, POINTS(, VECPOINTS( and
// AUTOPOINTS(, and the point table behind the polygon planes.
#pragma once

#include <cstdint>

#include "assembler/core/messages.h"

struct AssemblerState;

const char* handle_refpoint(AssemblerState& s, const char* ops);
const char* handle_points(AssemblerState& s, const char* ops);
const char* handle_vecpoints(AssemblerState& s, const char* ops);
const char* handle_autopoints(AssemblerState& s, const char* ops);
