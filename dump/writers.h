// The writers of a decoded file: readable text, JSON, and scenery source.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>

#include "common/console.h"
#include "dump/decoded_file.h"

namespace tordump {

struct WriteOptions {
  std::set<int> sections;    // only these sections (empty: all)
  bool headers_only = false; // the header and the section directories only
};

bool selected(const WriteOptions& o, int section);

// The structure dump, field by field.
void write_text(const DecodedFile& f, const WriteOptions& o, Console& out);
// The same content as one JSON document (schema in docs/tordump.md).
void write_json(const DecodedFile& f, const WriteOptions& o, Console& out);
// A scenery source whose assembly gives back the file. What it cannot express
// is written as a comment naming the offset and counted in the result; `notes`
// gets one line for each such place.
int write_source(const DecodedFile& f, const WriteOptions& o, Console& out, Console& notes);

// Writes items 0 to n-1 to `out` in their order, each through write(i, sink);
// several items are written at a time on the machine's cores, into sinks of
// their own, in batches bounded by the items' input bytes (bytes_of(i)).
void write_in_order(std::size_t n, const std::function<void(std::size_t, Console&)>& write,
                    const std::function<std::size_t(std::size_t)>& bytes_of, Console& out);

// Text of a file made printable: control bytes and bytes >= 0x80 as \xNN.
std::string printable(const std::string& text);

}  // namespace tordump
