#include "assembler/instructions/raw_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bgl.h"
#include "support/assemble.h"
#include "support/block_snippet.h"

namespace {

using namespace block_snippet;

constexpr const char kHeader[] = "HEADER( 1 N48 N47 E12 E11 )\n";

struct DataCase {
  const char* body;
  const char* code;
  bool failed;
};

const DataCase kCases[] = {
    // bytes, hex and decimal: low 8 bits
    {"DBX( 1 FF 100 )", "01 ff 00", false},
    {"DBD( 1 255 256 -1 )", "01 ff 00 ff", false},
    {"DBX( )", "", false},
    // words
    {"DWX( 1 FFFF 12345 )", "0100 ffff 4523", false},
    {"DWD( -1 70000 )", "ffff 7011", false},
    {"DWX( $ $ )", "0c00 0e00", false},
    {"DWD( $ )", "0000", false},
    {"DWX( $+0x10 )", "1c00", false},
    // offset expressions: A at 20, the word at 30
    {"DBX( 0 0 0 0 0 0 0 0 )\n:A\nDBX( 0 0 0 0 0 0 0 0 0 0 )\nDWX( :A-$ )",
     "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 f6ff", false},
    {"DBX( 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 )\nDWX( :A-$ )\n:A",
     "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 e2ff", false},
    {":A\nDWD( :A+10 )\nDWX( :A+10 )", "1600 1c00", false},
    {"DWX( :Later )\n:Later", "0000", false},
    // an expression that stops inside its word leaves the rest of the word unread
    {":A\nDWD( :A+Z 5 )\nDWX( :A+Z 6 )", "0c00 0500 0c00 0600", false},
    // 32-bit values from the first operand only
    {"DLX( 12345678 9 )", "78563412", false},
    {"DLD( -2 )", "feffffff", false},
    {"DLD( 4294967295 )", "ffffffff", false},
    // the statement text itself
    {"DBA( AB )", "41 42 20", false},
    {"DBA( )", "", false},
    {"DBA( A\nB )", "41 20 42 20", false},
    // raw data leaves the block at an odd offset; instructions follow as they are
    {"DBX( 1 )\nJUMP( :E )\n:E", "01 0d00 0400", false},
};

TEST(RawData, VisualByteForByte) {
  for (const DataCase& c : kCases) {
    SCOPED_TRACE(c.body);
    AsmResult r = assemble(std::string(kHeader) + "AREA( 5 N47 E8 40 )\n" + c.body + "\nENDA\n");
    EXPECT_EQ(first_block_code(r), bytes(c.code));
    EXPECT_EQ(r.exit_code, c.failed ? 1 : 0) << r.console;
  }
}

TEST(RawData, Area16AndDynamicBlocksTakeTheSameData) {
  const std::string data = "DBX( 7 )\n:Here\nDWX( $ :Here-$ )\nDWD( 10 )\nDLX( A0B0C0D0 )\nDBA( Z )\n";
  AsmResult r = assemble(std::string(kHeader) + "AREA16( N47 N46 E9 E8 )\n" + data + "END16\n" +
                         "AREA15( N47 N46 E9 E8 )\n" + data + "END15\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(first_block_code(r, Block::Area16), bytes("07 0f00 feff 0a00 d0c0b0a0 5a20"));
  EXPECT_EQ(first_block_code(r, Block::Dynamic), bytes("07 2c00 feff 0a00 d0c0b0a0 5a20"));
}

TEST(RawData, NothingOutsideABlock) {
  AsmResult r = assemble(std::string(kHeader) + "DBX( 1 )\nDWX( $ )\nDLD( 1 )\nDBA( x )\nAREA( 5 N47 E8 40 )\nENDA\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  EXPECT_EQ(first_block_code(r), "");
}

TEST(RawData, DataBeyondTheSceneryBufferDropsTheBlock) {
  // Three statements of 10000 bytes each ask for more than the buffer holds;
  // the block is refused and the next one is assembled as usual.
  const std::string big = "DBA( " + std::string(10000, 'x') + " )\n";
  AsmResult r = assemble(std::string(kHeader) + "AREA( 5 N47 E8 40 )\n" + big + big + big + "ENDA\n" +
                         "AREA( 5 N47 E8 40 )\nDBX( 5 )\nENDA\n");
  EXPECT_NE(r.console.find("  ->  SCN -> Table overflow\n"), std::string::npos) << r.console.substr(0, 400);
  EXPECT_EQ(first_block_code(r), bytes("05"));
}

}  // namespace
