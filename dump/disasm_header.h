// The opening statement of an area block, decoded from its header, and the
// closing statement of its kind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dump/block_disassembler.h"

struct HeaderLine {
  bool complete = false;    // the block holds its whole header
  std::uint32_t length = 0; // header bytes
  std::string statement;    // AREA( … ), AREA16( … ) or AREA15( … )
  std::string comment;
  std::vector<BlockProblem> problems;  // fields that no opening statement writes
  int errors = 0;  // errors the assembler counts for the statement
  // The area-16 bounds that reference points are tested against, in the
  // units of their coordinates: north, south, east, west.
  bool has_bounds = false;
  std::int32_t bounds[4] = {};
};

HeaderLine disassemble_header(std::span<const std::uint8_t> block, AreaKind kind);
const char* closing_statement(AreaKind kind);
