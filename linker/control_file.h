// Reading the job: control-file lines or command-line arguments, the options,
// and the file table.
#pragma once

#include <cstdio>
#include <string>

#include "linker/linker_state.h"

namespace torbind {

// Allocates the link entry table, the working buffer and the file table.
// Returns false, with a message, when one cannot be allocated.
bool allocate_linker_tables(LinkerState& s);

// Reads one control-file line: up to a character below 0x20 or the end of the
// file, at most 79 characters (the 80th is dropped). False at end of file.
// `cut` tells whether the line went on past its 79th character.
bool read_control_line(std::FILE* f, std::string& line, bool* cut = nullptr);

// Processes one line (or argument). Returns false when the run must end with
// exit code 1.
// `cut` marks a control-file line that was shortened to 79 characters.
bool process_control_line(LinkerState& s, const std::string& line, bool cut = false);

// Names a file: slot 0 is the output, opened (or created) at once but emptied
// only by create_output_file, so that an input named like it is still whole
// when it is recognised; every further one an input, opened and its header
// read at once.
bool add_file(LinkerState& s, const std::string& name);

// Reads the whole job from a control file (argc == 2) or from the arguments.
bool read_job(LinkerState& s, int argc, const char* const* argv);

// Empties the output file of slot 0 once the whole job is known.
bool create_output_file(LinkerState& s);

}  // namespace torbind
