/*
 * Turns a decoded file into a readable listing: header, section table, then each selected
 * section's directory, records and blocks, with the problems last. write_text drives the rest and
 * prints straight to the output, except for blocks, which it hands to write_in_order. That formats
 * a batch of them in parallel, each into a console of its own, and copies the finished texts out
 * in index order, so the listing does not depend on which thread ends first. Strings taken from
 * the file's content go through printable, so control bytes cannot disturb the layout.
 */
#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/bgl.h"
#include "dump/writers.h"

namespace tordump {

bool selected(const WriteOptions& o, int section) { return o.sections.empty() || o.sections.count(section) > 0; }

// The backslash is escaped too, so a literal "\x0A" in the input cannot be mistaken for an escaped
// line feed: a line feed gives \x0A, a backslash gives \x5C.
std::string printable(const std::string& text) {
  std::string out;
  char buf[8];
  // The unsigned type keeps bytes from 0x80 up positive; as negative values they would compare as
  // below 0x20 and print as sign-extended hex.
  for (unsigned char c : text) {
    if (c < 0x20 || c >= 0x7F || c == '\\') {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void write_in_order(std::size_t n, const std::function<void(std::size_t, Console&)>& write,
                    const std::function<std::size_t(std::size_t)>& bytes_of, Console& out) {
  // A batch holds at most this many items or bytes of input, which bounds the
  // text held at a time.
  constexpr std::size_t kBatchItems = 1024;
  constexpr std::size_t kBatchBytes = 1 << 20;
  std::vector<std::string> texts;
  for (std::size_t first = 0; first < n;) {
    std::size_t count = 0;
    // The byte count is tested before an item is added, so a batch takes at least one item even if
    // that alone exceeds the limit, and the outer loop always advances. Items of 700,000 bytes go
    // two to a batch: the second is added at 700,000 and the third is refused at 1,400,000.
    for (std::size_t bytes = 0; first + count < n && count < kBatchItems && bytes < kBatchBytes; ++count)
      bytes += bytes_of(first + count);
    // Sized before the parallel part starts, so each worker assigns only its own element and the
    // vector never reallocates under them.
    texts.assign(count, std::string());
    for_each_in_parallel(count, [&](std::size_t i) {
      Console sink;
      write(first + i, sink);
      texts[i] = sink.text();
    });
    for (const std::string& t : texts) out.write(t.data(), t.size());
    first += count;
  }
}

namespace {

void write_fields(const std::vector<Field>& fields, Console& out, const char* indent) {
  for (const Field& f : fields) {
    out.printf("%s%-18s %s%s%s\n", indent, f.name.c_str(), printable(f.value).c_str(), f.unit.empty() ? "" : " ",
               f.unit.c_str());
  }
}

// "%04X" of an offset.
void append_offset(std::string& out, std::uint32_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Four digits at least, more only while higher bits remain: 0x2A gives 002A, 0x12345 gives
  // 12345. The limit of 8 also keeps the shift below 32, the width of the value.
  int digits = 4;
  while (digits < 8 && (v >> (4 * digits)) != 0) ++digits;
  for (int i = digits - 1; i >= 0; --i) out += kDigits[(v >> (4 * i)) & 0x0F];
}

void write_block(const AreaBlock& b, Console& out) {
  // Indexed by the numeric value of b.kind, so the order here must match the enum and a new kind
  // needs an entry.
  static const char* const kKinds[] = {"visual area", "area-16 block", "dynamic area"};
  out.printf("  0x%08X  %s, %zu bytes\n", b.offset, kKinds[static_cast<int>(b.kind)], b.bytes.size());
  write_fields(block_fields(b), out, "      ");
  const BlockDisassembly d = block_disassembly(b);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  constexpr std::size_t kHexColumn = 30;  // ten bytes a line; longer runs continue below
  std::string text;
  std::string hex;
  for (const DisasmLine& line : d.lines) {
    text += "      ";
    append_offset(text, line.offset);
    if (!line.label.empty()) {
      text += "                          :";
      text += line.label;
      text += '\n';
      continue;
    }
    hex.clear();
    // line.offset counts from the start of the block, and the second test stops the hex at the
    // block's end when a line claims more bytes than are left.
    for (std::uint32_t i = 0; i < line.length && line.offset + i < b.bytes.size(); ++i) {
      const std::uint8_t byte = b.bytes[line.offset + i];
      const char digits[3] = {kDigits[byte >> 4], kDigits[byte & 0x0F], ' '};
      hex.append(digits, 3);
    }
    text += "  ";
    const std::size_t first = std::min(hex.size(), kHexColumn);
    text.append(hex, 0, first);
    // Pads short hex so that statements line up: two bytes make 6 characters, so 26 spaces follow.
    text.append(kHexColumn - first + 2, ' ');
    text += line.statement;
    if (!line.comment.empty()) {
      text += "  ; ";
      text += line.comment;
    }
    text += '\n';
    // The 12 spaces match the indent, a four-digit offset and its gap. A line of 25 bytes has 75
    // hex characters, printed as 30, 30 and 15.
    for (std::size_t at = kHexColumn; at < hex.size(); at += kHexColumn) {
      text += "            ";
      text.append(hex, at, kHexColumn);
      text += '\n';
    }
  }
  out.write(text.data(), text.size());
}

}  // namespace

void write_text(const DecodedFile& f, const WriteOptions& o, Console& out) {
  out.printf("%s: %llu bytes\n", printable(f.path).c_str(), static_cast<unsigned long long>(f.size));
  if (f.is_bgl) {
    out.printf("\nHeader\n");
    write_fields(f.header.fields, out, "  ");
    out.printf("  %-18s \"%s\"\n", "ident_text", printable(f.header.ident_text).c_str());
    if (f.has_trailer) {
      out.printf("  %-18s 0x%08X\n", "trailer", f.trailer_offset);
      if (!f.copyright.empty()) out.printf("  %-18s \"%s\"\n", "copyright", printable(f.copyright).c_str());
    }
    out.printf("\nSections\n  %-3s %-24s %-10s %s\n", "no", "name", "offset", "size");
    for (const Section& s : f.sections) {
      if (!selected(o, s.number)) continue;
      out.printf("  %-3d %-24s 0x%08X %u\n", s.number, s.name.c_str(), s.offset, s.size);
    }
    for (const Section& s : f.sections) {
      if (!selected(o, s.number)) continue;
      out.printf("\nSection %d: %s at 0x%08X, %u bytes\n", s.number, s.name.c_str(), s.offset, s.size);
      if (!s.directory.empty()) out.printf("  directory\n");
      for (const DirectoryEntry& d : s.directory) {
        out.printf("    0x%08X  %s", d.offset, d.kind.c_str());
        for (const Field& fl : d.fields) out.printf(" %s=%s", fl.name.c_str(), printable(fl.value).c_str());
        out.printf("\n");
      }
      if (o.headers_only) continue;
      for (const Record& r : f.records) {
        if (r.section != s.number) continue;
        out.printf("  0x%08X  %s, %u bytes", r.offset, r.kind.c_str(), r.length);
        // The frequency is an integer in hundredths of a MHz: 11830 prints as 118.30.
        if (r.has_frequency) out.printf(", frequency %d.%02d MHz", r.frequency / 100, r.frequency % 100);
        out.printf("\n");
        write_fields(record_fields(r), out, "      ");
      }
      // Pointers into f.blocks, which spare copying the blocks and give write_in_order a dense
      // index over this section's blocks alone.
      std::vector<const AreaBlock*> blocks;
      for (const AreaBlock& b : f.blocks)
        if (b.section == s.number) blocks.push_back(&b);
      write_in_order(
          blocks.size(), [&](std::size_t i, Console& sink) { write_block(*blocks[i], sink); },
          [&](std::size_t i) { return blocks[i]->bytes.size(); }, out);
    }
  }
  // Printed whatever sections are selected, and also for a file that is not a BGL.
  if (!f.problems.empty()) {
    out.printf("\nProblems\n");
    for (const Problem& p : f.problems) out.printf("  0x%08X  %s\n", p.offset, p.message.c_str());
  }
}

}  // namespace tordump
