// The operand list of every statement that takes operands, keyed by its
// keyword: what each operand holds and how the list may vary (an optional
// operand, the vector flags that replace a plane, a group that repeats).
// The other faces explain a parameter error from it, and the strict checks
// read the numbers it names.
#pragma once

#include <vector>

// What an operand holds, as the record layout or instruction stores it.
enum class Operand : unsigned char {
  Integer, Type, Range, Real, Hex, Angle, Distance, Runway, Ident, Name, Text,
  Latitude, Longitude, VorFrequency, IlsFrequency, NdbFrequency, ComFrequency,
  Point, Label, FileName, Variable, Colour, CInteger, SignedHex, HexOrSigned, HexWord, DecWord,
  Word, Option, OptionValue, Object, Gear, Flags, Frequency,
};

// How an operand of a list is taken.
enum OperandRule : unsigned char {
  kRequired = 0,
  kOptional = 1,   // present when the words left outnumber the required operands (a label: when it begins with ':')
  kFlagsWord = 2,  // present when the word begins with a letter: the vector flags
  kPlane = 4,      // absent when the vector flags compute the plane (an axis letter or 'A')
};

struct OperandSpec {
  Operand kind;
  unsigned char rule = kRequired;
};

// How the words of a list are counted.
enum ListForm : unsigned char {
  kPlainList = 0,
  kBoundsList = 1,      // the coordinates are the edges of an area, not a position
  kMarksSkipped = 2,    // '*' (keep the order of the longitudes) is not counted; '&' stands for the optional operands
  kNoParentheses = 4,   // the statement has no '(' and runs to the end of its line
  kOptionsFollow = 8,   // a word holding '=' begins options that are not counted
};

struct OperandList {
  const char* keyword;
  const OperandSpec* operands;
  int count;
  int repeat;  // the last `repeat` operands may follow again any number of times
  unsigned char form;
  // The list that stands in when the vector flags compute the vector from
  // points (an axis letter or 'A'), or build it from angles ('P').
  const OperandList* when_computed = nullptr;
  const OperandList* when_polar = nullptr;
};

// The list of the command table row, or null (the row takes no operands).
const OperandList* operand_list(int row);
const OperandList* operand_list_for(const char* keyword);

// A statement's operand words, up to the word that begins with ')'.
struct OperandWords {
  std::vector<const char*> at;
  const char* close = nullptr;  // the ')' word, or null when the list is not closed
  const char* end = nullptr;    // the end of the text
};
OperandWords split_operands(const char* ops, const OperandList& l);

// What the list expects of these words: the kind of each operand in order
// (as far as the words and the required operands reach), how many the
// statement takes at least and at most (-1: no limit), and the kind that
// follows when a repeated group is left incomplete.
struct ExpectedOperands {
  std::vector<Operand> kinds;
  int minimum = 0;
  int maximum = 0;
  bool incomplete_group = false;
};
ExpectedOperands expected_operands(const OperandList& l, const OperandWords& w);

const char* describe(Operand k);
