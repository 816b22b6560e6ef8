// What the other faces say about a statement beyond the classic reports:
// what a faulty statement expected (from a table of operand lists), what an
// unknown keyword was probably meant to be, which statement a run-on
// statement swallowed, and the strict checks of operand values.
#pragma once

#include <string>

struct AssemblerState;

// "did you mean VOR(?" or "a keyword must be followed by a blank" for an
// unknown statement, or empty.
std::string unknown_statement_hint(const char* statement);

// For a statement with a parameter error: what its operand list expected
// and which operand is missing, surplus or malformed, with that operand's
// place in the line buffer. False when the statement has no operand list or
// its operands look right.
bool explain_parameter_error(const AssemblerState& s, int row, const char* ops, std::string* message,
                             const char** where);

// A note for a statement that runs over later lines and swallows a statement
// keyword there (its ')' is probably missing).
void note_swallowed_statement(AssemblerState& s, const char* statement);

// The strict checks of a statement's operands, in the pass in which the
// statement acts: numbers where numbers are read, coordinates, frequency
// bands, positions within the HEADER( bounds.
void check_strict(AssemblerState& s, int row, const char* ops);

// True in the first pass (in running order) in which the row acts.
bool first_active_pass(const AssemblerState& s, int row);
