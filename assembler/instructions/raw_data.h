// Raw data statements: DBX, DBD, DWX, DWD, DLX, DLD, DBA.
#pragma once

struct AssemblerState;

const char* handle_raw_data(AssemblerState& s, const char* ops, int command_id);
