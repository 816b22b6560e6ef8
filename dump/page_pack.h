// Packing for the report page: text compressed in the zlib format and
// written as base64, which the page unpacks with the browser's own
// DecompressionStream("deflate") when it needs the text.
#pragma once

#include <string>
#include <string_view>

namespace tordump {

// Appends the packed form of `text` to `out`.
void append_packed(std::string& out, std::string_view text);

// The text back from its packed form; empty when `packed` is not one.
std::string unpack(std::string_view packed);

}  // namespace tordump
