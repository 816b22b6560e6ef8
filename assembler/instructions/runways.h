// Runway descriptions: the runway record of RUNWAYDATA( and the lighting
// record of RUNWAYLIGHTS(, both filled from keyword and value pairs.
#pragma once

#include "assembler/area/points.h"
#include "assembler/core/keywords.h"
#include "assembler/core/messages.h"

struct AssemblerState;

const char* handle_runwaydata(AssemblerState& s, const char* ops);
const char* handle_runwaylights(AssemblerState& s, const char* ops);

// The option tables, in lookup order, each ended by an empty row.
inline constexpr int kRunwayOptionRows = 37;
inline constexpr int kRunwayLightOptionRows = 15;
extern const OptionKeyword runway_options[kRunwayOptionRows + 1];
extern const OptionKeyword runway_light_options[kRunwayLightOptionRows + 1];
