#include "dump/block_disassembler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>

#include "common/bgl.h"
#include "common/bgl_instructions.h"
#include "dump/disasm_header.h"
#include "dump/disasm_numbers.h"

namespace {

using bgl::Field;
using bgl::InstructionLayout;
using bgl::Operand;
using bgl::Shape;

constexpr std::uint32_t kRawBytesPerLine = 16;
// Statement texts stay well below the reader's line buffer.
constexpr std::size_t kMaxStatementText = 10000;
// The patch table holds 100 entries, one of them the block's length field.
constexpr int kMaxLabelReferences = 99;
// Rounds of decoding that may still move instruction boundaries to jump targets.
constexpr int kMaxBoundaryRounds = 16;

// Opcodes whose instructions carry geometry for pictures.
constexpr std::uint16_t kPointsOpcode = 0x001A;
constexpr std::uint16_t kVecPointsOpcode = 0x0029;
constexpr std::uint16_t kPolygonOpcodes[] = {0x003E, 0x002A, 0x0027, 0x001D, 0x0020, 0x007A};
constexpr std::size_t kPointFirstIndex = 2;

std::string label_name(std::uint32_t offset) {
  char name[16];
  std::snprintf(name, sizeof name, "L%04X", static_cast<unsigned>(offset));
  return name;
}

std::string hex_text(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(v));
  return text;
}

// Little-endian value of `size` bytes (1, 2 or 4) at `p`.
std::uint32_t field_value(const std::uint8_t* p, std::size_t size) {
  switch (size) {
    case 1: return bgl::get_u8(p);
    case 2: return bgl::get_u16(p);
    default: return bgl::get_u32(p);
  }
}

std::int64_t signed_value(std::uint32_t v, std::size_t size) {
  switch (size) {
    case 1: return v;  // byte fields read as 0 to 255
    case 2: return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    default: return static_cast<std::int32_t>(v);
  }
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A character that a source word can carry through the reader: above a
// blank, below 0x7F, and none of the characters that open or close a
// statement, start a comment or a macro parameter.
bool word_character(std::uint8_t c) {
  return c > 0x20 && c < 0x7F && c != '(' && c != ')' && c != ';' && c != '%';
}

// The source word of an 8.3 name field: the name characters up to the
// first blank, then blanks only; the dot; the extension likewise.
std::optional<std::string> name_text(const std::uint8_t* p) {
  if (p[bgl::kDosNameDot] != '.') return std::nullopt;
  auto part = [&](std::size_t from, std::size_t to, bool dot_allowed, std::string& out) {
    std::size_t i = from;
    for (; i < to && p[i] != ' '; ++i) {
      if (!word_character(p[i]) || (!dot_allowed && p[i] == '.')) return false;
      out += static_cast<char>(p[i]);
    }
    for (; i < to; ++i) {
      if (p[i] != ' ') return false;
    }
    return true;
  };
  std::string name;
  std::string extension;
  if (!part(0, bgl::kDosNameDot, false, name) || !part(bgl::kDosNameDot + 1, bgl::kDosNameSize, true, extension)) {
    return std::nullopt;
  }
  // A full name part runs straight into the extension; a dot then would be
  // read as the extension's first character.
  return name + "." + extension;
}

std::string runway_text(std::uint8_t b) {
  const int number = b & 0x3F;
  const int side = b >> 6;
  if (number >= 1 && number <= 36) {
    static constexpr const char* kSides[] = {"", "L", "R", "C"};
    char text[8];
    std::snprintf(text, sizeof text, "%02d%s", number, kSides[side]);
    return text;
  }
  return std::to_string(b);  // out of range: the number keeps its low 8 bits
}

std::string object_code_text(std::uint16_t v) {
  for (const bgl::ObjectCode& c : bgl::object_codes()) {
    if (static_cast<std::uint16_t>(c.code) == v) return c.keyword;
  }
  std::string text = hex_text(v);
  return is_letter(text.front()) ? "0" + text : text;
}

// What one instruction decodes to.
struct Decoded {
  std::string statement;
  std::vector<std::uint32_t> targets;  // label targets, block offsets
};

// Writes the operands of one instruction, or says why no statement writes it.
class OperandWriter {
 public:
  OperandWriter(std::span<const std::uint8_t> ins, std::uint32_t base, std::uint32_t header, std::uint32_t block)
      : ins_(ins), covered_(ins.size(), false), base_(base), header_(header), block_(block) {}

  void cover(std::size_t offset, std::size_t size) {
    for (std::size_t i = 0; i < size && offset + i < covered_.size(); ++i) covered_[offset + i] = true;
  }

  // Appends the operand of `f`, read at `at` (the item's or the instruction's first byte).
  bool add(const Field& f, std::size_t at) {
    const std::size_t offset = at + f.offset;
    if (f.kind == Operand::Literal) {
      operands_.push_back(f.option);
      return true;
    }
    if (offset + f.size > ins_.size()) return fail("a field beyond the instruction");
    cover(offset, f.size);
    const std::uint8_t* p = ins_.data() + offset;
    const std::uint32_t v = f.kind == Operand::Name ? 0 : field_value(p, f.size);
    if (f.option && f.kind != Operand::Name && v == 0) return true;  // an option not given leaves its field 0
    std::optional<std::string> text = operand_text(f, p, v);
    if (!text) return false;
    if (f.option) {
      operands_.push_back(f.option);
    }
    operands_.push_back(*text);
    return true;
  }

  // The bytes that no field covers must be 0, since no statement sets them.
  bool uncovered_zero() {
    for (std::size_t i = 0; i < ins_.size(); ++i) {
      if (!covered_[i] && ins_[i] != 0) {
        char why[48];
        std::snprintf(why, sizeof why, "byte +%zu is not 0", i);
        return fail(why);
      }
    }
    return true;
  }

  bool fail(std::string why) {
    why_ = std::move(why);
    return false;
  }

  std::string statement(const char* keyword) const {
    std::string s = keyword;
    if (s.back() != '(') return s;
    for (const std::string& o : operands_) s += " " + o;
    return s + " )";
  }
  const std::string& why() const { return why_; }
  std::vector<std::uint32_t>& targets() { return targets_; }

 private:
  std::optional<std::string> operand_text(const Field& f, const std::uint8_t* p, std::uint32_t v) {
    auto need = [&](std::optional<std::string> text, const char* what) {
      if (!text) fail(std::string("no ") + what + " text gives the field");
      return text;
    };
    switch (f.kind) {
      case Operand::Dec:
      case Operand::Int: return std::to_string(signed_value(v, f.size));
      case Operand::DecNegated: return std::to_string(-signed_value(v, f.size));
      case Operand::Nibble:
        if (v > 0x0F) return fail("the high nibble is not 0"), std::nullopt;
        return std::to_string(v);
      case Operand::Hex: return hex_text(v);
      case Operand::HexDigit: return object_code_text(static_cast<std::uint16_t>(v));
      case Operand::Angle: return need(disasm::angle_text(static_cast<std::uint16_t>(v)), "angle");
      case Operand::Label: {
        const std::int64_t target = std::int64_t{base_} + static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
        if (target < header_ || target > block_) return fail("a label field outside the block"), std::nullopt;
        targets_.push_back(static_cast<std::uint32_t>(target));
        return ":" + label_name(static_cast<std::uint32_t>(target));
      }
      case Operand::Name: return need(name_text(p), "file name");
      case Operand::Latitude: {
        const std::int32_t t = static_cast<std::int32_t>(v);
        return need(disasm::latitude_text(t, t, 7), "latitude");
      }
      case Operand::Longitude: {
        const std::int32_t t = static_cast<std::int32_t>(v);
        return need(disasm::longitude_text(t, t, 0), "longitude");
      }
      case Operand::Fixed: return need(disasm::fixed_text(v, bgl::kFixedOne, 32), "real");
      case Operand::Accel: return need(disasm::fixed_text(v, bgl::kAccelOne, 16), "real");
      case Operand::Truncated: return need(disasm::fixed_text(v, 1.0, 16), "real");
      case Operand::FixedRounded:
        return need(disasm::fixed_rounded_text(static_cast<std::int32_t>(v), bgl::kFixedOne), "real");
      case Operand::Distance: return need(disasm::distance_text(static_cast<std::int32_t>(v)), "distance");
      case Operand::JumpDistance: {
        // A vector whose words add up to 1..3 takes its distance as a decimal word.
        std::int32_t sum = 0;
        for (std::size_t w = 0; w < 3; ++w) sum += std::abs(std::int32_t{bgl::get_i16(p - 6 + 2 * w)});
        if (sum >= 1 && sum <= 3) {
          if ((v >> 16) != 0) return fail("a distance beyond 16 bits for a short vector"), std::nullopt;
          return std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
        }
        return need(disasm::distance_text(static_cast<std::int32_t>(v)), "distance");
      }
      case Operand::Scale: return need(disasm::scale_text(static_cast<std::int32_t>(v)), "scale");
      case Operand::Percent: return need(disasm::percent_text(static_cast<std::uint16_t>(v)), "brightness");
      case Operand::Colour: {
        std::string text = hex_text(v & 0xFF);
        if (v >> 8) text += " " + hex_text(v >> 8);
        return text;
      }
      case Operand::Nibbles: return hex_text(v >> 4) + " " + hex_text(v & 0x0F);
      case Operand::Runway: return runway_text(static_cast<std::uint8_t>(v));
      case Operand::SideNear: {
        const std::int64_t t = signed_value(v, f.size);
        return (t > 0 ? "R" : "L") + std::to_string(t > 0 ? t : -t);
      }
      case Operand::SideFar: return std::to_string(signed_value(v, f.size));
      case Operand::Literal: break;
    }
    return std::nullopt;
  }

  std::span<const std::uint8_t> ins_;
  std::vector<bool> covered_;
  std::vector<std::string> operands_;
  std::vector<std::uint32_t> targets_;
  std::string why_;
  std::uint32_t base_;
  std::uint32_t header_;
  std::uint32_t block_;
};

// Items of a list instruction whose head `head` (at least the layout's
// head length) is known, or nothing for a count no statement writes.
std::optional<std::uint32_t> item_count(const InstructionLayout& row, std::span<const std::uint8_t> head) {
  if (row.shape == Shape::Counted) {
    const std::int16_t n = bgl::get_i16(head.data() + row.count_offset);
    if (n < 0) return std::nullopt;
    return static_cast<std::uint32_t>(n);
  }
  // The matrix of a relief: (a + 1) x (b + 1) in 16 bits.
  const auto a = bgl::get_u16(head.data() + 2);
  const auto b = bgl::get_u16(head.data() + 4);
  return static_cast<std::uint16_t>((a + 1u) * (b + 1u));
}

// The number of points a relief statement gives: the bounds at +14 and +16
// are the smallest and largest of the points given, and the points left out
// stay 0. Nothing when no count gives these bounds.
constexpr std::size_t kReliefBounds = 14;
constexpr std::size_t kReliefBoundsSize = 4;
constexpr std::int16_t kReliefNoMinimum = 32767;

std::optional<std::uint32_t> relief_points_given(std::span<const std::uint8_t> ins, std::uint32_t n, std::uint8_t head,
                                                 std::uint8_t item) {
  auto point = [&](std::uint32_t i) { return ins.data() + head + i * item; };
  std::uint32_t nonzero = n;
  while (nonzero > 0 && bgl::get_u32(point(nonzero - 1)) == 0) --nonzero;
  std::int16_t minimum = kReliefNoMinimum;
  std::int16_t maximum = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (i >= nonzero && bgl::get_i16(ins.data() + kReliefBounds) == minimum &&
        bgl::get_i16(ins.data() + kReliefBounds + 2) == maximum) {
      return i;
    }
    const std::int16_t value = bgl::get_i16(point(i) + 2);
    minimum = std::min(minimum, value);
    maximum = std::max(maximum, value);
  }
  if (bgl::get_i16(ins.data() + kReliefBounds) == minimum && bgl::get_i16(ins.data() + kReliefBounds + 2) == maximum) {
    return n;
  }
  return std::nullopt;
}

struct Piece {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::string statement;
  std::string comment;
  bool raw = false;
  std::vector<std::uint32_t> targets;
  const InstructionLayout* layout = nullptr;
};

// One linear decoding of the byte code behind the header, with instruction
// boundaries forced at the given offsets.
class Decoder {
 public:
  Decoder(std::span<const std::uint8_t> block, AreaKind kind, std::uint32_t header, const std::vector<bool>& forced)
      : block_(block),
        header_(header),
        size_(static_cast<std::uint32_t>(block.size())),
        forced_(forced),
        table_(kind == AreaKind::Dynamic ? bgl::dynamic_instructions() : bgl::visual_instructions()),
        passes_(kind == AreaKind::Visual   ? bgl::kVisualPass
                : kind == AreaKind::Area16 ? bgl::kSect16Pass
                                           : bgl::kDynamicPass),
        opcode_size_(kind == AreaKind::Dynamic ? bgl::kDynamicOpcodeSize : bgl::kVisualOpcodeSize) {}

  void run() {
    at_ = header_;
    while (at_ < size_) step();
  }

  // Raw-data lines for [from, to), split at forced boundaries.
  void raw(std::uint32_t from, std::uint32_t to, const std::string& comment) {
    std::uint32_t start = from;
    while (start < to) {
      std::uint32_t end = std::min(to, start + kRawBytesPerLine);
      for (std::uint32_t i = start + 1; i < end; ++i) {
        if (forced_[i]) {
          end = i;
          break;
        }
      }
      Piece p;
      p.offset = start;
      p.length = end - start;
      p.raw = true;
      p.comment = start == from ? comment : "";
      p.statement = "DBX(";
      for (std::uint32_t i = start; i < end; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, " %02X", block_[i]);
        p.statement += byte;
      }
      p.statement += " )";
      pieces.push_back(std::move(p));
      start = end;
    }
  }

  std::vector<Piece> pieces;
  std::vector<BlockProblem> problems;

 private:
  void problem(std::uint32_t offset, std::string message) { problems.push_back({offset, std::move(message)}); }

  std::string opcode_name(std::uint16_t opcode) const {
    char text[24];
    std::snprintf(text, sizeof text, "opcode 0x%0*X", static_cast<int>(2 * opcode_size_), opcode);
    return text;
  }

  // Skips the opcode of an instruction that cannot be read as one.
  void skip_opcode(std::uint32_t pos, const std::string& message) {
    problem(pos, message);
    raw(pos, pos + static_cast<std::uint32_t>(opcode_size_), message);
    at_ = pos + static_cast<std::uint32_t>(opcode_size_);
  }

  // An instruction longer than what is left of the block: the rest is its bytes.
  void cut(std::uint32_t pos, const std::string& name) {
    problem(pos, name + " cut by the block end");
    raw(pos, size_, name + " cut by the block end");
    at_ = size_;
  }

  void step() {
    const std::uint32_t pos = at_;
    if (size_ - pos < opcode_size_) {
      raw(pos, size_, "");
      at_ = size_;
      return;
    }
    const std::uint16_t opcode = static_cast<std::uint16_t>(field_value(block_.data() + pos, opcode_size_));
    const InstructionLayout* row = bgl::find_instruction(table_, opcode, passes_);
    if (!row) {
      skip_opcode(pos, "unknown " + opcode_name(opcode));
      return;
    }
    const std::string name = std::string(row->keyword, row->keyword + std::strlen(row->keyword) -
                                                            (row->keyword[std::strlen(row->keyword) - 1] == '('));
    std::uint32_t length = row->length;
    std::uint32_t items = 0;
    if (size_ - pos < length) {
      cut(pos, name);
      return;
    }
    if (row->shape != Shape::Fixed) {
      const std::optional<std::uint32_t> n = item_count(*row, block_.subspan(pos, length));
      if (!n) {
        skip_opcode(pos, name + " with a negative count");
        return;
      }
      items = *n;
      length += items * row->item_size;
      if (size_ - pos < length) {
        cut(pos, name);
        return;
      }
    }
    for (std::uint32_t i = pos + 1; i < pos + length; ++i) {
      if (forced_[i]) {
        raw(pos, i, name + " holds a jump target");
        at_ = i;
        return;
      }
    }
    at_ = pos + length;

    const std::span<const std::uint8_t> ins = block_.subspan(pos, length);
    OperandWriter w(ins, pos, header_, size_);
    w.cover(0, opcode_size_);
    bool ok = true;
    for (const Field& f : row->fields) ok = ok && w.add(f, 0);
    if (row->shape == Shape::Counted) w.cover(row->count_offset, 2);
    std::uint32_t written = items;
    if (row->shape == Shape::Relief) {
      const std::optional<std::uint32_t> given = relief_points_given(ins, items, row->length, row->item_size);
      if (given) {
        written = *given;
        w.cover(kReliefBounds, kReliefBoundsSize);
      } else {
        ok = ok && w.fail("the bounds of the points differ from the points");
      }
    }
    for (std::uint32_t i = 0; ok && i < written; ++i) {
      for (const Field& f : row->item) ok = ok && w.add(f, row->length + i * row->item_size);
    }
    ok = ok && w.uncovered_zero();
    if (ok && references_ + static_cast<int>(w.targets().size()) > kMaxLabelReferences) {
      ok = w.fail("more label references than a block holds");
    }
    std::string statement = ok ? w.statement(row->keyword) : std::string();
    if (ok && statement.size() > kMaxStatementText) ok = w.fail("a statement longer than a source line");
    if (!ok) {
      raw(pos, pos + length, name + ": " + w.why());
      return;
    }
    references_ += static_cast<int>(w.targets().size());
    Piece p;
    p.offset = pos;
    p.length = length;
    p.statement = std::move(statement);
    p.targets = std::move(w.targets());
    p.layout = row;
    pieces.push_back(std::move(p));
  }

  std::span<const std::uint8_t> block_;
  std::uint32_t header_;
  std::uint32_t size_;
  const std::vector<bool>& forced_;
  std::span<const InstructionLayout> table_;
  std::uint8_t passes_;
  std::size_t opcode_size_;
  std::uint32_t at_ = 0;
  int references_ = 0;
};

// Offsets that a label can stand at: the pieces' first bytes and the block end.
std::vector<bool> boundaries(const std::vector<Piece>& pieces, std::uint32_t size) {
  std::vector<bool> b(size + 1, false);
  for (const Piece& p : pieces) b[p.offset] = true;
  b[size] = true;
  return b;
}

void collect_geometry(const std::vector<Piece>& pieces, std::span<const std::uint8_t> block, BlockDisassembly& d) {
  for (const Piece& p : pieces) {
    if (!p.layout || p.layout->item_size == 0 || p.layout->passes == bgl::kDynamicPass) continue;
    const InstructionLayout& row = *p.layout;
    const std::uint8_t* ins = block.data() + p.offset;
    const std::uint32_t items = (p.length - row.length) / row.item_size;
    if (row.opcode == kPointsOpcode || row.opcode == kVecPointsOpcode) {
      const int first = bgl::get_i16(ins + kPointFirstIndex);
      for (std::uint32_t i = 0; i < items; ++i) {
        const std::uint8_t* q = ins + row.length + i * row.item_size;
        d.points.push_back({static_cast<double>(bgl::get_i16(q)), static_cast<double>(bgl::get_i16(q + 2)),
                            static_cast<double>(bgl::get_i16(q + 4)),
                            first + static_cast<int>(i)});
      }
    } else if (std::find(std::begin(kPolygonOpcodes), std::end(kPolygonOpcodes), row.opcode) !=
               std::end(kPolygonOpcodes)) {
      BlockPolygon polygon{p.offset, {}};
      for (std::uint32_t i = 0; i < items; ++i) polygon.points.push_back(bgl::get_i16(ins + row.length + i * row.item_size));
      d.polygons.push_back(std::move(polygon));
    }
  }
}

}  // namespace

BlockDisassembly disassemble_block(std::span<const std::uint8_t> block, AreaKind kind) {
  BlockDisassembly d;
  const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(block.size(), 0xFFFF));
  block = block.first(size);
  HeaderLine header = disassemble_header(block, kind);
  d.problems = std::move(header.problems);
  if (!header.complete) {
    // Too short for its header: nothing but its bytes can be shown.
    std::vector<bool> none(size + 1, false);
    Decoder raw(block, kind, 0, none);
    raw.raw(0, size, "");
    for (Piece& p : raw.pieces) d.lines.push_back({p.offset, p.length, "", std::move(p.statement), "", true});
    return d;
  }
  d.lines.push_back({0, header.length, "", std::move(header.statement), std::move(header.comment), false});

  // Decode, then force instruction boundaries at every jump target that fell
  // inside an instruction, until the targets all stand at boundaries.
  std::vector<bool> forced(size + 1, false);
  std::vector<Piece> pieces;
  std::vector<BlockProblem> problems;
  for (int round = 0;; ++round) {
    Decoder decoder(block, kind, header.length, forced);
    decoder.run();
    pieces = std::move(decoder.pieces);
    problems = std::move(decoder.problems);
    const std::vector<bool> at = boundaries(pieces, size);
    bool moved = false;
    for (const Piece& p : pieces) {
      for (std::uint32_t t : p.targets) {
        if (!at[t]) forced[t] = moved = true;
      }
    }
    if (!moved) break;
    if (round + 1 == kMaxBoundaryRounds) {
      // Still moving: whatever refers to a target off the boundaries is raw.
      std::vector<Piece> kept;
      for (Piece& p : pieces) {
        const bool lost = std::any_of(p.targets.begin(), p.targets.end(), [&](std::uint32_t t) { return !at[t]; });
        if (!lost) {
          kept.push_back(std::move(p));
          continue;
        }
        std::vector<bool> none(size + 1, false);
        Decoder raw(block, kind, header.length, none);
        raw.raw(p.offset, p.offset + p.length, "a jump into an instruction");
        for (Piece& r : raw.pieces) kept.push_back(std::move(r));
      }
      pieces = std::move(kept);
      break;
    }
  }
  d.problems.insert(d.problems.end(), problems.begin(), problems.end());

  std::set<std::uint32_t> targets;
  for (const Piece& p : pieces) targets.insert(p.targets.begin(), p.targets.end());
  for (Piece& p : pieces) {
    if (targets.count(p.offset)) d.lines.push_back({p.offset, 0, label_name(p.offset), "", "", false});
    d.lines.push_back({p.offset, p.length, "", std::move(p.statement), std::move(p.comment), p.raw});
  }
  if (targets.count(size)) d.lines.push_back({size, 0, label_name(size), "", "", false});
  d.lines.push_back({size, 0, "", closing_statement(kind), "", false});
  collect_geometry(pieces, block, d);
  return d;
}

std::string block_source(const BlockDisassembly& d) {
  std::string text;
  for (const DisasmLine& line : d.lines) {
    if (!line.comment.empty()) {
      // A comment line of its own; parentheses would open a statement.
      std::string comment = line.comment;
      std::replace(comment.begin(), comment.end(), '(', ' ');
      std::replace(comment.begin(), comment.end(), ')', ' ');
      text += "; " + comment + "\n";
    }
    text += line.label.empty() ? line.statement : ":" + line.label;
    text += "\n";
  }
  return text;
}
