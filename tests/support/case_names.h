// Readable names of parameterised test cases, so that ctest lists what a
// case is instead of its number or its bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace case_names {

// The letters and digits of a text, '-' spelt "Minus": "-255" -> "Minus255".
inline std::string word(const std::string& text) {
  std::string name;
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) name += c;
    else if (c == '-') name += "Minus";
  }
  return name;
}

// A statement's keyword and the case's number among its neighbours:
// "NDB( 385 ..." as case 3 -> "NDB_3".
inline std::string keyword(const std::string& statement, std::size_t index) {
  return word(statement.substr(0, statement.find(' '))) + "_" + std::to_string(index);
}

// One name per case, in the order of the cases.
template <std::size_t N>
std::string listed(const char* const (&names)[N], std::size_t index) {
  return index < N ? names[index] : "Case" + std::to_string(index);
}

}  // namespace case_names
