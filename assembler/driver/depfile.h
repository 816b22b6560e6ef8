// The dependency file: one make rule naming the output as target and the
// source and every include and macro file read as prerequisites, with an
// empty rule for each file but the source, so that make does not stop when
// one of them is removed.
#pragma once

#include <string>
#include <vector>

// Writes `name` as make reads it: blanks and '#' escaped with a backslash
// (backslashes before a blank doubled), '$' doubled.
std::string make_escape(const std::string& name);

// The whole text of the dependency file. `prerequisites` starts with the
// source, unless it was read from standard input (`source_first` false).
std::string dependency_rule(const std::string& target, const std::vector<std::string>& prerequisites,
                            bool source_first);
