// Statements that describe the output file as a whole.
#pragma once

struct AssemblerState;

const char* handle_header(AssemblerState& s, const char* ops);
const char* handle_latrange(AssemblerState& s, const char* ops);
const char* handle_copyright(AssemblerState& s, const char* ops);
const char* handle_genincl(AssemblerState& s, const char* ops);
