// Runs whole assemblies in-process for tests: writes the source (and any
// further files) into a fresh temporary directory, runs the assembler there
// and returns what it printed and wrote.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "assembler/driver/driver.h"

struct AsmResult {
  int exit_code = 0;
  std::string console;            // everything the run printed
  std::string errors;             // what it printed on standard error (the gnu and JSON reports)
  std::vector<std::uint8_t> bgl;  // the output file, empty when none was written
  std::string dir;                // the temporary directory of the run
};

// Assembles `source` as "src.scn" into "out.bgl". `files` are written beside it.
AsmResult assemble(const std::string& source, const std::map<std::string, std::string>& files = {});
// Runs the assembler with the given arguments inside a fresh directory holding
// `files`, reading its inputs as `options` say.
AsmResult run_in_dir(const std::vector<std::string>& args, const std::map<std::string, std::string>& files,
                     const std::string& output_name = "out.bgl", const ReadOptions& options = {});

// Reads the whole file; empty when it does not exist.
std::vector<std::uint8_t> read_file(const std::string& path);
// "01 a0 ff" form of a byte range.
std::string hex(const std::uint8_t* data, std::size_t n);
std::string hex(const std::vector<std::uint8_t>& bytes, std::size_t from = 0, std::size_t n = std::string::npos);
// Bytes from a "01 a0 ff" text (blanks ignored).
std::vector<std::uint8_t> unhex(const std::string& text);

// Little-endian fields of an output file.
std::int32_t file_i32(const std::vector<std::uint8_t>& bgl, std::size_t offset);
std::int16_t file_i16(const std::vector<std::uint8_t>& bgl, std::size_t offset);
// The bytes of a section from its header offset field up to `n` bytes (or to
// the end of the file).
std::vector<std::uint8_t> section_bytes(const std::vector<std::uint8_t>& bgl, std::size_t header_field,
                                        std::size_t n = std::string::npos);
// Offset of the first section: 128 plus the identification text.
std::size_t first_section_offset();
