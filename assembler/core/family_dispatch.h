// Entry points of the statement families beyond the core: each runs the
// action of a command_id it knows and returns false for any other id.
#pragma once

struct AssemblerState;

bool dispatch_geometry(AssemblerState& s, int command_id, const char* ops);  // points, polygons
bool dispatch_drawing(AssemblerState& s, int command_id, const char* ops);   // data, variables, drawing state
bool dispatch_objects(AssemblerState& s, int command_id, const char* ops);   // calls, transforms, objects, runways
bool dispatch_dynamic(AssemblerState& s, int command_id, const char* ops);   // the dynamic pass (pass 9 only)
