// The JSON form: one document, schema in docs/tordump.md. Text from the file
// is escaped: control bytes, DEL and bytes of 0x80 and above as \u00xx.
#include <cstdio>
#include <vector>

#include "common/json_text.h"
#include "dump/writers.h"

namespace tordump {

namespace {

std::string quote(const std::string& text) { return json_quoted(text, JsonHexCase::Lower); }

// Gives six fixed decimals, so 47.5 is written as 47.500000. snprintf keeps the text within the 32
// bytes of buf, terminator included.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

// Returns a complete array, brackets included, and "[]" for an empty list, so callers put it
// straight after a key.
std::string fields(const std::vector<Field>& fs) {
  std::string out = "[";
  for (std::size_t i = 0; i < fs.size(); ++i) {
    if (i) out += ",";
    out += "{\"name\":" + quote(fs[i].name) + ",\"value\":" + quote(fs[i].value) + ",\"unit\":" + quote(fs[i].unit) + "}";
  }
  return out + "]";
}

// write_json puts these names between quotes without calling quote(), so a new one must need no
// escaping. The last return covers a value outside the enumerators.
const char* area_kind(AreaKind k) {
  switch (k) {
    case AreaKind::Visual: return "visual";
    case AreaKind::Area16: return "area16";
    case AreaKind::Dynamic: return "dynamic";
  }
  return "visual";
}

// Hands the document to the sink in pieces, so a large file's JSON is never
// held whole.
void flush(std::string& j, Console& out) {
  // Up to this size the text stays in the string, which keeps writes to the sink few and large.
  // Whatever remains after the last call must be written by the caller.
  if (j.size() < 65536) return;
  out.write(j.data(), j.size());
  j.clear();
}

}  // namespace

// Builds the document from front to back. Each array is closed by the text that opens the next
// part, so the parts cannot be reordered on their own.
void write_json(const DecodedFile& f, const WriteOptions& o, Console& out) {
  std::string j = "{\"format\":\"tordump\",\"version\":1,\"file\":" + quote(f.path) +
                  ",\"size\":" + std::to_string(f.size) + ",\"is_bgl\":" + (f.is_bgl ? "true" : "false");
  const HeaderModel& h = f.header;
  // The header and trailer keys exist only for a BGL file; for another file the sections follow
  // "is_bgl" directly.
  if (f.is_bgl) {
    j += ",\"header\":{\"type_code\":" + std::to_string(h.type_code) + ",\"north\":" + number(h.north) +
         ",\"south\":" + number(h.south) + ",\"east\":" + number(h.east) + ",\"west\":" + number(h.west) +
         ",\"ident_text\":" + quote(h.ident_text) + ",\"fields\":" + fields(h.fields) + "}";
    j += ",\"trailer\":";
    j += f.has_trailer ? "{\"offset\":" + std::to_string(f.trailer_offset) + ",\"copyright\":" + quote(f.copyright) + "}"
                       : std::string("null");
  }
  j += ",\"sections\":[";
  // A flag places the commas, since the loop index would count skipped sections: when only the
  // second is selected, no comma may stand before it.
  bool first = true;
  for (const Section& s : f.sections) {
    if (!selected(o, s.number)) continue;
    if (!first) j += ",";
    first = false;
    j += "{\"number\":" + std::to_string(s.number) + ",\"name\":" + quote(s.name) + ",\"offset\":" +
         std::to_string(s.offset) + ",\"size\":" + std::to_string(s.size) + ",\"directory\":[";
    for (std::size_t i = 0; i < s.directory.size(); ++i) {
      if (i) j += ",";
      j += "{\"offset\":" + std::to_string(s.directory[i].offset) + ",\"kind\":" + quote(s.directory[i].kind) +
           ",\"fields\":" + fields(s.directory[i].fields) + "}";
    }
    j += "]}";
  }
  j += "],\"records\":[";
  first = true;
  for (const Record& r : f.records) {
    // With headers_only the loop adds nothing, but the "records" key stays, with an empty array.
    if (o.headers_only || !selected(o, r.section)) continue;
    if (!first) j += ",";
    first = false;
    j += "{\"section\":" + std::to_string(r.section) + ",\"offset\":" + std::to_string(r.offset) + ",\"length\":" +
         std::to_string(r.length) + ",\"kind\":" + quote(r.kind) + ",\"ident\":" + quote(r.ident) + ",\"name\":" +
         quote(r.name) + ",\"positioned\":" + (r.positioned ? "true" : "false");
    // Values that a record lacks are left out rather than written as null, so a reader has to test
    // for the key.
    if (r.positioned) j += ",\"lat\":" + number(r.lat) + ",\"lon\":" + number(r.lon);
    if (r.has_course) j += ",\"course\":" + number(r.course);
    // The stored number is in hundredths of a megahertz: 11830 is written as 118.300000.
    if (r.has_frequency) j += ",\"frequency_mhz\":" + number(r.frequency / 100.0);
    j += ",\"fields\":" + fields(record_fields(r)) + "}";
    flush(j, out);
  }
  j += "],\"blocks\":[";
  // The text so far must go out before write_in_order is given the same console, or the blocks
  // would land ahead of it.
  out.write(j.data(), j.size());
  j.clear();
  // Selecting first gives the written blocks the numbers 0, 1, 2 and so on without gaps, which the
  // comma test in the callback relies on.
  std::vector<const AreaBlock*> blocks;
  for (const AreaBlock& b : f.blocks)
    if (!o.headers_only && selected(o, b.section)) blocks.push_back(&b);
  // Each call builds its block in a string of its own, only reads the shared list and writes to
  // the sink it is handed, not to out. The last callback reports the byte size of block n.
  write_in_order(blocks.size(), [&](std::size_t n, Console& sink) {
    const AreaBlock& b = *blocks[n];
    // The comma depends on the block's number alone, not on what another call has written.
    std::string k = n ? "," : "";
    k += "{\"section\":" + std::to_string(b.section) + ",\"kind\":\"" + area_kind(b.kind) + "\",\"offset\":" +
         std::to_string(b.offset) + ",\"length\":" + std::to_string(b.bytes.size());
    if (b.has_reference)
      k += ",\"lat\":" + number(b.lat) + ",\"lon\":" + number(b.lon) + ",\"range\":" + std::to_string(b.range);
    if (b.has_rectangle)
      k += ",\"north\":" + number(b.north) + ",\"south\":" + number(b.south) + ",\"east\":" + number(b.east) +
           ",\"west\":" + number(b.west);
    k += ",\"fields\":" + fields(block_fields(b)) + ",\"lines\":[";
    const BlockDisassembly d = block_disassembly(b);
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
      const DisasmLine& l = d.lines[i];
      if (i) k += ',';
      // Appending piece by piece avoids the temporary strings that a chain of + would make for
      // each line of a long block.
      k += "{\"offset\":";
      k += std::to_string(l.offset);
      k += ",\"length\":";
      k += std::to_string(l.length);
      k += ",\"label\":";
      k += quote(l.label);
      k += ",\"statement\":";
      k += quote(l.statement);
      k += ",\"comment\":";
      k += quote(l.comment);
      k += l.raw ? ",\"raw\":true}" : ",\"raw\":false}";
      flush(k, sink);
    }
    k += "]}";
    // Writes what the last flush left, which for a small block is its whole text.
    sink.write(k.data(), k.size());
  }, [&](std::size_t n) { return blocks[n]->bytes.size(); }, out);
  // j was emptied before the blocks, so it now holds only the tail. Problems are listed whatever
  // sections the options select.
  j += "],\"problems\":[";
  for (std::size_t i = 0; i < f.problems.size(); ++i) {
    if (i) j += ",";
    j += "{\"offset\":" + std::to_string(f.problems[i].offset) + ",\"message\":" + quote(f.problems[i].message) + "}";
  }
  j += "]}\n";
  out.write(j.c_str(), j.size());
}

}  // namespace tordump
