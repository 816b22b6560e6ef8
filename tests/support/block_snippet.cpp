#include "support/block_snippet.h"

namespace block_snippet {

namespace {

constexpr std::size_t kFirstBlock = 10;  // behind the band entry and its 0 byte

struct BlockLayout {
  const char* open;
  const char* close;
  std::size_t section_field;  // header field of the section offset
  std::size_t header;         // block header bytes
  std::size_t length_field;   // offset of the block length in the header
  std::size_t length_bias;    // what the stored length lacks of the real one
};

constexpr BlockLayout kVisualLayout{"AREA( 5 N47 E8 40 )\n", "\nENDA\n", bgl::kVisualOffset, 12, 10, 0};
constexpr BlockLayout kArea16Layout{"AREA16( N47 N46 E9 E8 )\n", "\nEND16\n", bgl::kMarkersOffset, 14, 1, 0};
constexpr BlockLayout kDynamicLayout{"AREA15( N47 N46 E9 E8 & )\n", "\nEND15\n", bgl::kDynamicOffset, 43, 9, 11};

const BlockLayout& layout_of(Block block) {
  switch (block) {
    case Block::Area16: return kArea16Layout;
    case Block::Dynamic: return kDynamicLayout;
    case Block::Visual: break;
  }
  return kVisualLayout;
}

// The instruction bytes of the first block of the run's section; false when
// the section holds no whole block.
bool block_code(const AsmResult& r, const BlockLayout& k, std::vector<std::uint8_t>& code) {
  code.clear();
  const std::vector<std::uint8_t> section = section_bytes(r.bgl, k.section_field);
  if (section.size() < kFirstBlock + k.header) return false;
  const std::size_t length = bgl::get_u16(section.data() + kFirstBlock + k.length_field) + k.length_bias;
  if (length < k.header || section.size() < kFirstBlock + length) return false;
  code.assign(section.begin() + static_cast<std::ptrdiff_t>(kFirstBlock + k.header),
              section.begin() + static_cast<std::ptrdiff_t>(kFirstBlock + length));
  return true;
}

AsmResult run_block(const BlockLayout& k, const std::string& text) {
  return assemble(std::string("HEADER( 1 N48 N47 E12 E11 )\n") + k.open + text + k.close);
}

}  // namespace

std::string first_block_code(const AsmResult& r, Block block) {
  std::vector<std::uint8_t> code;
  return block_code(r, layout_of(block), code) ? hex(code) : kNoBlock;
}

BlockRun assemble_block(const std::string& body, Block block, const std::string& setup) {
  const BlockLayout& k = layout_of(block);
  // The set-up's own bytes, from a run of the set-up alone, are skipped.
  std::vector<std::uint8_t> setup_code;
  if (!setup.empty()) block_code(run_block(k, setup), k, setup_code);
  BlockRun b{run_block(k, setup.empty() ? body : setup + "\n" + body), {}, ""};
  if (!block_code(b.run, k, b.raw) || b.raw.size() < setup_code.size()) {
    b.raw.clear();
    b.code = kNoBlock;
    return b;
  }
  b.raw.erase(b.raw.begin(), b.raw.begin() + static_cast<std::ptrdiff_t>(setup_code.size()));
  b.code = hex(b.raw);
  return b;
}

}  // namespace block_snippet
