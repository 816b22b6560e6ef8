// Test helpers of the instruction encoders: snippets assembled inside one
// area block, and a state with an open block for calling handlers directly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assembler/area/area_blocks.h"
#include "assembler/core/state.h"
#include "common/bgl.h"
#include "common/console.h"
#include "support/assemble.h"

namespace block_snippet {

struct BlockRun {
  AsmResult run;
  std::string code;  // instruction bytes behind the block header
};

// Assembles `body` inside one visual block (header 12 bytes), or inside one
// area-16 block (header 14 bytes), and returns the bytes behind the header.
inline BlockRun assemble_block(const std::string& body, bool area16 = false) {
  const std::string open = area16 ? "AREA16( N47 N46 E9 E8 )\n" : "AREA( 5 N47 E8 40 )\n";
  const std::string close = area16 ? "\nEND16\n" : "\nENDA\n";
  BlockRun b{assemble("HEADER( 1 N48 N47 E12 E11 )\n" + open + body + close), ""};
  const std::vector<std::uint8_t> section = section_bytes(b.run.bgl, area16 ? bgl::kMarkersOffset : bgl::kVisualOffset);
  constexpr std::size_t kBlock = 10;  // behind the band entry and its 0 byte
  const std::size_t header = area16 ? 14 : 12;
  const std::size_t length_field = area16 ? 1 : 10;
  if (section.size() >= kBlock + header) {
    b.code = hex(section, kBlock + header, bgl::get_u16(section.data() + kBlock + length_field) - header);
  }
  return b;
}

// "0a00 ff" in the form hex() gives.
inline std::string bytes(const char* text) { return hex(unhex(text)); }

inline bool has_message(const AsmResult& r, const char* message) {
  return r.console.find(std::string("  -> ") + message + "\n") != std::string::npos;
}

// Lines of statement reports: the excerpt line, and the message line when
// the statement kept a message.
inline int report_lines(const AsmResult& r) {
  int n = 0;
  for (std::size_t at = r.console.find("  -> "); at != std::string::npos; at = r.console.find("  -> ", at + 1)) ++n;
  return n;
}

// One row of an encoding table: a snippet and what it must give.
struct EncodeCase {
  const char* body;
  const char* code;
  const char* message;  // "" for none
  bool failed;
};

// Assembles every row inside a block and checks its bytes, its exit code and
// its report: none, the excerpt alone, or the excerpt and the message.
template <std::size_t N>
void check_encodings(const EncodeCase (&cases)[N], bool area16 = false) {
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.body);
    BlockRun b = assemble_block(c.body, area16);
    EXPECT_EQ(b.code, bytes(c.code));
    EXPECT_EQ(b.run.exit_code, c.failed ? 1 : 0) << b.run.console;
    EXPECT_EQ(report_lines(b.run), !c.failed ? 0 : *c.message ? 2 : 1) << b.run.console;
    if (*c.message) {
      EXPECT_TRUE(has_message(b.run, c.message)) << b.run.console;
    }
  }
}

// A fresh state with an open visual block (header 12 bytes); handlers are
// called as the dispatcher calls them.
class OpenBlockTest : public ::testing::Test {
 protected:
  using Handler = const char* (*)(AssemblerState&, const char*);

  OpenBlockTest() : s(console) {
    allocate_pass_store(s.store);
    s.pass_id = PassId::Visual;
    handle_area(s, "5 N0 E0 1 )");
  }

  // Runs one statement with a fresh error state; returns the bytes it wrote.
  std::string run(Handler handler, const std::string& operands) {
    s.param_error = false;
    s.error_message = nullptr;
    s.error_count = 0;
    text = operands;
    const std::int32_t start = s.area.area_offset;
    handler(s, text.c_str());
    return hex(s.area.scenery_buffer.get() + start, static_cast<std::size_t>(s.area.area_offset - start));
  }
  std::string message() const { return s.error_message ? s.error_message : ""; }

  Console console;
  AssemblerState s;
  std::string text;
};

}  // namespace block_snippet
