// Makes sure descriptors 0, 1 and 2 are open before a program opens any file.
// A program started with one of them closed would otherwise get its first
// file on that number, and console text written "to standard output" would
// land in that file.
#pragma once

void ensure_standard_descriptors();
