// Include files, macro files with parameters, and conditional assembly.
#pragma once

struct AssemblerState;

const char* handle_include(AssemblerState& s, const char* ops);
const char* handle_macro(AssemblerState& s, const char* ops);
const char* handle_mif(AssemblerState& s, const char* ops);
const char* handle_melse(AssemblerState& s, const char* ops);
const char* handle_mifend(AssemblerState& s, const char* ops);
void end_include(AssemblerState& s);
void end_macro(AssemblerState& s);
