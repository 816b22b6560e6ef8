// The statement reader: turns the characters of the current input into one
// statement at a time in line_buffer.
#pragma once

struct AssemblerState;

// Reads the next statement of current_input into line_buffer and returns it.
const char* read_statement(AssemblerState& s);
