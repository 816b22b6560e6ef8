// Instructions that call or guard part of the block through a label: the
// rotated and transformed calls, the variable test, the assembler-routine
// and layer calls, the scale settings, the monitors and the sensors.
#pragma once

#include "assembler/core/messages.h"

struct AssemblerState;

const char* handle_rotatedcall(AssemblerState& s, const char* ops);
const char* handle_transformcall(AssemblerState& s, const char* ops);
const char* handle_ifvarand(AssemblerState& s, const char* ops);
const char* handle_callasm(AssemblerState& s, const char* ops);
// RUNWAYCALL( and LAYERCALL(.
const char* handle_runwaycall(AssemblerState& s, const char* ops);
// SETSCALEX( and INST_34(.
const char* handle_setscalex(AssemblerState& s, const char* ops);
// SETSCALE( and INST_83(.
const char* handle_setscale(AssemblerState& s, const char* ops);
const char* handle_monitor3d(AssemblerState& s, const char* ops);
// SENSEPT( and MONITORPT(.
const char* handle_sensept(AssemblerState& s, const char* ops);
const char* handle_senseborder(AssemblerState& s, const char* ops);
