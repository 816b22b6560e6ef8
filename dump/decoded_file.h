// The model of one decoded BGL file: what decode_bgl found in it, in file
// order, with every field already turned into readable text. The text, JSON
// and source writers (and the picture writers) read only this model.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/bgl_records.h"
#include "dump/block_disassembler.h"

namespace tordump {

// One decoded field: its name, its value as text and its unit ("" when none).
struct Field {
  std::string name;
  std::string value;
  std::string unit;
};

struct HeaderModel {
  bool present = false;  // the file holds a whole 128-byte header
  std::int16_t type_code = 0;
  std::int32_t north_bound = 0, south_bound = 0, east_bound = 0, west_bound = 0;  // as stored
  double north = 0, south = 0, east = 0, west = 0;  // degrees, north and east positive
  std::int16_t first_freq_index = 0, last_freq_index = 0;
  std::int32_t section_offsets[22] = {};
  std::int16_t header_values[8] = {};
  std::uint16_t reserved = 0;
  std::string ident_text;     // bytes between the header and the first section
  std::vector<Field> fields;  // every header field, named and decoded
};

// One entry of a section directory (band entry, frequency index entry, synth
// index entry, menu group).
struct DirectoryEntry {
  std::uint32_t offset = 0;  // in the file
  std::string kind;          // "BAND", "FREQ", "SYNTH", "MENU"
  std::vector<Field> fields;
};

struct Section {
  int number = 0;
  std::string name;
  std::uint32_t offset = 0;  // in the file
  std::uint32_t size = 0;    // bytes up to the next section (or the trailer)
  std::vector<DirectoryEntry> directory;
};

struct Record {
  int section = 0;
  std::uint32_t offset = 0;  // in the file
  std::uint32_t length = 0;
  std::string kind;          // "VOR", "ILS", "NDB", "OM", "MM", "IM", "LANDME", "ATIS", "SYNTH", "BLOCK", "MENU", "MENUENTRY", "OTHER"
  std::string ident;
  std::string name;          // name, text, title or message
  bool positioned = false;
  double lat = 0, lon = 0;   // degrees, north and east positive
  bool has_course = false;   // the ILS localizer course
  double course = 0;
  std::vector<Field> fields;
  std::vector<std::uint8_t> bytes;  // the record as it stands in the file
  const bgl::RecordLayout* layout = nullptr;  // null for a kind without a layout
  // What the record's statement needs from outside the record:
  std::int32_t frequency = 0;  // VOR/ILS: hundredths of a MHz chosen for the index slot
  bool has_frequency = false;  // the index slot gave one (0 is a frequency too)
  int group = 0;               // SYNTH/BLOCK: the group (section number)
  int parent = -1;             // BLOCK: index of its SYNTH record
  std::int16_t band_low = 0, band_high = 0;  // the band entry the record list hangs from
};

struct AreaBlock {
  AreaKind kind = AreaKind::Visual;
  int section = 0;
  std::uint32_t offset = 0;  // in the file
  std::vector<std::uint8_t> bytes;
  bool has_reference = false;  // visual areas: centre and range
  double lat = 0, lon = 0;
  int range = 0;
  bool has_rectangle = false;  // area-16 and dynamic areas: the bounds
  double north = 0, south = 0, east = 0, west = 0;
  std::vector<Field> fields;   // the header decoded
  BlockDisassembly disassembly;
  std::int16_t band_low = 0, band_high = 0;
  // The errors that the assembler may still count when it reaches this block
  // (it counts them over the whole run, in the order of its passes).
  int error_budget = kAssemblerErrorLimit;
};

struct Problem {
  std::uint32_t offset = 0;
  std::string message;
};

struct DecodedFile {
  std::string path;
  std::uint64_t size = 0;
  bool is_bgl = false;  // false: not a BGL file at all (problems say why)
  HeaderModel header;
  std::vector<Section> sections;    // present sections, by file offset
  // Records and blocks section by section in the order of the assembler's
  // passes (0, 9, 1 to 6, 14, 16, 13, 15, 11), in the order of each section's
  // walk within it.
  std::vector<Record> records;
  std::vector<AreaBlock> blocks;
  std::vector<Problem> problems;    // by discovery
  bool has_trailer = false;         // the assembler's trailer was found
  std::uint32_t trailer_offset = 0;
  std::string copyright;            // the trailer's COPYRIGHT( text, when any
};

struct DecodeOptions {
  // Keep every record's and block's decoded fields and every block's
  // disassembly in the model. Without it the model holds the bytes only and
  // the writers decode each record and block as they write it
  // (record_fields, block_fields, block_disassembly), so the memory of a dump
  // stays a small multiple of the file.
  bool keep_decoded = true;
  // Disassemble every block while decoding, to find instructions cut by the
  // block end (off for a dump of the header and directories only).
  bool check_blocks = true;
};

// Decodes a whole file held in memory. Never reads outside `bytes`; what it
// cannot read safely becomes a Problem with its offset.
DecodedFile decode_bgl(std::span<const std::uint8_t> bytes, const std::string& path,
                       const DecodeOptions& options = {});

// The decoded fields of a record or block header, and a block's disassembly:
// from the model when it keeps them, else decoded now.
std::vector<Field> record_fields(const Record& r);
std::vector<Field> block_fields(const AreaBlock& b);
BlockDisassembly block_disassembly(const AreaBlock& b);

// The assembler's banner as it ends the files it writes.
inline constexpr char kAssemblerBanner[] = "TORVEX Vers. 1.45 \n (c) the torvex developers";
inline constexpr char kAssemblerIdentText[] = "  TORVEX Vers. 1.45 \n";
inline constexpr char kCopyrightSeparator[] = " --- ";

}  // namespace tordump
