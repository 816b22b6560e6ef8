// Raw data statements: DBX, DBD, DWX, DWD, DLX, DLD, DBA.
#pragma once

struct AssemblerState;

// Which raw data statement: the width of its items and how they are read.
enum RawData : int {
  kBytesHex,   // DBX(
  kBytesDec,   // DBD(
  kWordsHex,   // DWX(, also offset expressions
  kWordsDec,   // DWD(, also offset expressions
  kLongHex,    // DLX(: one 32-bit item
  kLongDec,    // DLD(
  kBytesText,  // DBA(: the text up to ')'
};

const char* handle_raw_data(AssemblerState& s, const char* ops, int kind);
