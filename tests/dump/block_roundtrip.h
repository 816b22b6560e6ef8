// Test helpers of the block disassembler: assemble a block, take its bytes
// out of the file, disassemble them and assemble the statements again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/bgl.h"
#include "dump/block_disassembler.h"
#include "support/assemble.h"

namespace block_roundtrip {

inline constexpr char kHeader[] = "HEADER( 1 N60 S60 E60 W60 )\n";
// The band entry and its 0 byte stand ahead of the first block of a section.
inline constexpr std::size_t kFirstBlock = 10;

struct KindInfo {
  AreaKind kind;
  std::size_t section_field;  // header field of the section's offset
  const char* close;
};

inline KindInfo info(AreaKind kind) {
  switch (kind) {
    case AreaKind::Visual: return {kind, bgl::kVisualOffset, "ENDA"};
    case AreaKind::Area16: return {kind, bgl::kMarkersOffset, "END16"};
    case AreaKind::Dynamic: return {kind, bgl::kDynamicOffset, "END15"};
  }
  return {kind, bgl::kVisualOffset, "ENDA"};
}

// Length of the block at `p` from its header, 0 when it does not fit in `n`.
inline std::size_t block_length(AreaKind kind, const std::uint8_t* p, std::size_t n) {
  std::size_t length = 0;
  if (kind == AreaKind::Visual && n >= 12) length = bgl::get_u16(p + 10);
  if (kind == AreaKind::Area16 && n >= 14) length = bgl::get_u16(p + 1);
  if (kind == AreaKind::Dynamic && n >= 43) length = bgl::get_u16(p + 9) + 11u;
  return length <= n ? length : 0;
}

// The first block of its kind in an output file, empty when there is none.
inline std::vector<std::uint8_t> first_block(const AsmResult& r, AreaKind kind) {
  const std::vector<std::uint8_t> section = section_bytes(r.bgl, info(kind).section_field);
  if (section.size() < kFirstBlock) return {};
  const std::size_t n = block_length(kind, section.data() + kFirstBlock, section.size() - kFirstBlock);
  return std::vector<std::uint8_t>(section.begin() + kFirstBlock, section.begin() + static_cast<long>(kFirstBlock + n));
}

// The block that `open`, `body` and the closing statement assemble to.
inline std::vector<std::uint8_t> assemble_block(AreaKind kind, const std::string& open, const std::string& body) {
  return first_block(assemble(std::string(kHeader) + open + "\n" + body + "\n" + info(kind).close + "\n"), kind);
}

// The block that the disassembly of `block` assembles to.
inline std::vector<std::uint8_t> reassemble(AreaKind kind, const BlockDisassembly& d) {
  return first_block(assemble(std::string(kHeader) + block_source(d)), kind);
}

inline int raw_lines(const BlockDisassembly& d) {
  int n = 0;
  for (const DisasmLine& line : d.lines) n += line.raw;
  return n;
}

inline std::uint32_t raw_bytes(const BlockDisassembly& d) {
  std::uint32_t n = 0;
  for (const DisasmLine& line : d.lines) n += line.raw ? line.length : 0;
  return n;
}

}  // namespace block_roundtrip
