// Test helpers of the encoders: snippets assembled inside one area block, a
// table of such snippets with their expected bytes, and a state with an open
// block for calling handlers directly.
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

enum class Block { Visual, Area16, Dynamic };

struct BlockRun {
  AsmResult run;
  std::vector<std::uint8_t> raw;  // instruction bytes behind the block header and the set-up's bytes
  std::string code;               // the same as hex(); kNoBlock when no block reached the file
};

inline constexpr const char kNoBlock[] = "<no block>";

// Assembles `setup` and then `body` inside one block (the block statement on
// line 2, the set-up from line 3) and returns the bytes the body wrote.
BlockRun assemble_block(const std::string& body, Block block = Block::Visual, const std::string& setup = "");
// The instruction bytes of the first block in a whole run's output, or kNoBlock.
std::string first_block_code(const AsmResult& r, Block block = Block::Visual);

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

// One row of an encoding table: a snippet, what it must give, and the
// statements that prepare the block for it.
struct EncodeCase {
  const char* body;
  const char* code;
  const char* message;  // "" for none
  bool failed;
  const char* setup = "";  // their bytes are not part of `code`
};

// Assembles every row inside a block and checks its bytes, its exit code and
// its report: none, the excerpt alone, or the excerpt and the message.
template <std::size_t N>
void check_encodings(const EncodeCase (&cases)[N], Block block = Block::Visual) {
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(std::string(c.setup) + " / " + c.body);
    BlockRun b = assemble_block(c.body, block, c.setup);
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
