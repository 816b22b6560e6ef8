// NDB records (section 14), markers and landing aids (section 16).
#pragma once

struct AssemblerState;

const char* handle_ndb(AssemblerState& s, const char* ops);
const char* handle_marker(AssemblerState& s, const char* ops, int marker_kind);
const char* handle_landme(AssemblerState& s, const char* ops);
void write_ndb_section(AssemblerState& s);
void write_markers_section(AssemblerState& s);
