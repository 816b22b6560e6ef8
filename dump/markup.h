// Text from a file made safe for the pictures: JSON strings that can stand
// inside a <script> element, and XML/HTML text and attribute values. Bytes
// that are not UTF-8 are taken as Latin-1, so every file text survives.
#pragma once

#include <string>
#include <string_view>

namespace tordump {

// Appends `text` as a quoted JSON string. Besides the JSON escapes, '<', '>'
// and '&' become \u003c, \u003e and \u0026, so no text can close the script
// element or open a comment.
void append_json_string(std::string& out, std::string_view text);

// Appends `text` escaped for HTML or XML text and attribute values. Control
// characters, which XML cannot hold at all, are written as \xNN.
void append_xml_text(std::string& out, std::string_view text);
std::string xml_text(std::string_view text);

// A number as JSON and SVG write it: at most `decimals` decimals, no trailing
// zeros, the same in every locale; "null" for a value that is not finite.
void append_number(std::string& out, double value, int decimals);

}  // namespace tordump
