// Finding INCLUDE( and MACRO( files: as named first, then beside the file
// that names them, then in each search directory in order. Also keeps the
// names of every file read, for the dependency file.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct AssemblerState;

struct IncludeSearch {
  std::vector<std::string> dirs;        // the -I directories, in order
  std::vector<std::string> files_read;  // the source and every file opened, each once, in first-read order
};

// Reports every search directory that does not exist, once each.
void check_include_dirs(AssemblerState& s);

// Opens the include or macro file `name` that the file `naming_file` names.
// On success `opened` is the path that opened it: `name` itself when it is
// found as named, else the directory joined with `name`. A name found as a
// directory, FIFO, socket or device is not opened: nullptr, with `refused`
// saying what it is.
std::FILE* open_included_file(AssemblerState& s, const char* name, const std::string& naming_file,
                              std::string& opened, const char*& refused);

// Adds `path` to files_read unless it is there already.
void note_file_read(IncludeSearch& search, const std::string& path);
