// Polygons and plane instructions: POLY( and its kin, VECPOLY(, the
// textured polygons, TEXPOLYSHADING( and VECTORJUMP(.
#pragma once

#include <cstdint>

#include "assembler/core/messages.h"

struct AssemblerState;

inline constexpr std::uint16_t kPolyOpcode = 0x003E;
inline constexpr std::uint16_t kShadedPolyOpcode = 0x002A;
inline constexpr std::uint16_t kTexWindowOpcode = 0x0027;
inline constexpr std::uint16_t kTexPolyOpcode = 0x0020;
inline constexpr std::uint16_t kTexPoly7AOpcode = 0x007A;

// POLY(, SHADEDPOLY(, TEXWINDOW(: the opcode selects the statement.
const char* handle_poly(AssemblerState& s, const char* ops, std::uint16_t opcode);
const char* handle_vecpoly(AssemblerState& s, const char* ops);
// TEXPOLY(, TEXPOLY7A(, SHADEDTEXPOLY(: the opcode selects the statement.
const char* handle_texpoly(AssemblerState& s, const char* ops, std::uint16_t opcode);
const char* handle_texpolyshading(AssemblerState& s, const char* ops);
const char* handle_vectorjump(AssemblerState& s, const char* ops);
