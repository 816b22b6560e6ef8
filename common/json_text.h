// A byte string as a JSON string: in quotes, '"' and '\' after a backslash,
// control bytes, DEL and bytes of 0x80 and above as \u00XX, so that any
// bytes give valid ASCII JSON.
#pragma once

#include <string>
#include <string_view>

// The case of the hexadecimal digits of a \u00XX escape.
enum class JsonHexCase : unsigned char { Upper, Lower };

std::string json_quoted(std::string_view text, JsonHexCase hex);
