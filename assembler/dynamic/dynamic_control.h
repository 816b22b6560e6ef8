// Dynamic instructions with label fields, colours, patterns and positions.
#pragma once

#include <cstdint>

#include "assembler/core/messages.h"

struct AssemblerState;

// JUMP(, CALL(, AWAKEN(: the opcode and one label field.
const char* emit_dynamic_label(AssemblerState& s, const char* ops, std::uint8_t opcode);
// JUMP2B( to JUMP2E(: label, hex value, decimal value.
const char* handle_conditional_jump(AssemblerState& s, const char* ops, std::uint8_t opcode);
const char* handle_setcolor(AssemblerState& s, const char* ops);
const char* handle_pattern(AssemblerState& s, const char* ops);
const char* handle_setpos(AssemblerState& s, const char* ops);
const char* handle_latref(AssemblerState& s, const char* ops);
