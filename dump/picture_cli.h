// The picture options of the tordump command line: --html FILE writes the
// report page, --svg FILE the static map, for one or more input files.
#pragma once

#include <string>
#include <vector>

#include "common/console.h"

namespace tordump {

inline constexpr char kPictureUsage[] =
    "      --html FILE     write a report page (map, lists, wireframes) of one or\n"
    "                      more input files\n"
    "      --svg FILE      write the map of one or more input files as SVG\n";

// True when the command line asks for a picture.
bool wants_pictures(const std::vector<std::string>& args);

// Runs a command line that asks for a picture: tordump --html FILE [--svg
// FILE] INPUT... Returns 0 when every input was read without a problem, 1
// when one is damaged, unreadable or not a BGL file (the pictures are still
// written for what could be read) or an output cannot be written, 2 for a
// wrong command line.
int run_pictures(const std::vector<std::string>& args, Console& out, Console& err);

}  // namespace tordump
