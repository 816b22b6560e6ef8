// Looks each statement up, runs its handler in the passes where it acts,
// and reports unknown and faulty statements.
#pragma once

struct AssemblerState;

void dispatch_statement(AssemblerState& s, const char* statement);
