/*
 * Turns the byte code of a block into assembler statements, with raw DBX lines for instructions
 * that cannot be written as one. disassemble_block() and check_block() read the header first and
 * then call decode_pieces(), which runs a fresh Decoder over the block until the jump targets
 * stand at the starts of pieces or the rounds run out. A Decoder walks forward once and carries
 * the label count, the error count and the next point index from one instruction to the next, so a
 * change to an early instruction can change how later ones come out. The pieces then become lines,
 * labels and picture geometry.
 */
#include "dump/block_disassembler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <optional>
#include <thread>

#include "common/bgl.h"
#include "common/bgl_instructions.h"
#include "dump/disasm_header.h"
#include "dump/disasm_operands.h"

namespace {

using disasm::OperandWriter;
using disasm::field_value;
using disasm::label_name;
using disasm::runway_in_range;
using bgl::Field;
using bgl::InstructionLayout;
using bgl::Operand;
using bgl::Shape;

constexpr std::uint32_t kRawBytesPerLine = 16;
// The longest statement the assembler's reader takes whole: its line buffer
// holds 10240 characters with the terminating NUL, and overflows at the last.
constexpr std::size_t kMaxStatementText = 10238;
// The patch table holds 100 entries, one of them the block's length field.
constexpr int kMaxLabelReferences = 99;
// Rounds of decoding that may still move instruction boundaries to jump targets.
constexpr int kMaxBoundaryRounds = 16;

// Opcodes whose instructions carry geometry for pictures.
constexpr std::uint16_t kPointsOpcode = 0x001A;
constexpr std::uint16_t kVecPointsOpcode = 0x0029;
constexpr std::uint16_t kPolygonOpcodes[] = {0x003E, 0x002A, 0x0027, 0x001D, 0x0020, 0x007A};
// Byte offset, counted from the opcode, of the 16-bit index that the first point of the
// instruction gets.
constexpr std::size_t kPointFirstIndex = 2;

// What the assembler counts as errors in statements that write any bytes:
// polygons test their point indices against the points defined so far in
// the block, point lists the size of the point table, and so on.
constexpr std::uint16_t kVecPolyOpcode = 0x001D;
// The opcodes of kPolygonOpcodes without kVecPolyOpcode, which is tested for its number of points
// but not for their indices.
constexpr std::uint16_t kTestedPolygonOpcodes[] = {0x003E, 0x002A, 0x0027, 0x0020, 0x007A};
constexpr std::uint16_t kReliefOpcode = 0x0015;
constexpr std::uint16_t kRunwayDataOpcode = 0x0044;
// Byte offset of the runway id within the instruction; an id of 0 is not tested.
constexpr std::size_t kRunwayIdField = 27;
constexpr std::uint16_t kRefPointOpcodes[] = {0x002F, 0x003C, 0x0077, 0x0082};
constexpr int kPointTableSize = 400;
constexpr int kMinPolygonPoints = 3;

template <std::size_t N>
bool among(const std::uint16_t (&opcodes)[N], std::uint16_t opcode) {
  return std::find(std::begin(opcodes), std::end(opcodes), opcode) != std::end(opcodes);
}

// Items of a list instruction whose head `head` (at least the layout's
// head length) is known, or nothing for a count no statement writes.
std::optional<std::uint32_t> item_count(const InstructionLayout& row, std::span<const std::uint8_t> head) {
  if (row.shape == Shape::Counted) {
    // The count is read as signed, so 0x8000 and above are refused instead of becoming a huge
    // length.
    const std::int16_t n = bgl::get_i16(head.data() + row.count_offset);
    if (n < 0) return std::nullopt;
    return static_cast<std::uint32_t>(n);
  }
  // The matrix of a relief: (a + 1) x (b + 1) in 16 bits.
  const auto a = bgl::get_u16(head.data() + 2);
  const auto b = bgl::get_u16(head.data() + 4);
  // 2 and 3 give 3 x 4 = 12 items, while 255 and 255 give 65536, which wraps to 0.
  return static_cast<std::uint16_t>((a + 1u) * (b + 1u));
}

// The number of points a relief statement gives: the bounds at +14 and +16
// are the smallest and largest of the points given, and the points left out
// stay 0. Nothing when no count gives these bounds.
constexpr std::size_t kReliefBounds = 14;
constexpr std::size_t kReliefBoundsSize = 4;
// Where the minimum starts before a point is seen, so a relief with no points given has the bounds
// 32767 and 0.
constexpr std::int16_t kReliefNoMinimum = 32767;

// Trailing zero points may have been given or left out, and the bounds decide. With values 5 and 7
// followed by two zero points, the bounds 5 and 7 mean 2 points given; the bounds 0 and 7 mean 3,
// the smallest count that fits.
std::optional<std::uint32_t> relief_points_given(std::span<const std::uint8_t> ins, std::uint32_t n, std::uint8_t head,
                                                 std::uint8_t item) {
  auto point = [&](std::uint32_t i) { return ins.data() + head + i * item; };
  std::uint32_t nonzero = n;
  while (nonzero > 0 && bgl::get_u32(point(nonzero - 1)) == 0) --nonzero;
  std::int16_t minimum = kReliefNoMinimum;
  std::int16_t maximum = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    // Counts below `nonzero` are not tried: a point that is not zero must have been given.
    if (i >= nonzero && bgl::get_i16(ins.data() + kReliefBounds) == minimum &&
        bgl::get_i16(ins.data() + kReliefBounds + 2) == maximum) {
      return i;
    }
    const std::int16_t value = bgl::get_i16(point(i) + 2);
    minimum = std::min(minimum, value);
    maximum = std::max(maximum, value);
  }
  // The loop compares before it adds a point, so the full count is left to test here.
  if (bgl::get_i16(ins.data() + kReliefBounds) == minimum && bgl::get_i16(ins.data() + kReliefBounds + 2) == maximum) {
    return n;
  }
  return std::nullopt;
}

// A run of block bytes that becomes one output line. Pieces follow each other in offset order
// without gaps, starting behind the header.
struct Piece {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::string statement;
  std::string comment;
  bool raw = false;
  // Block offsets that the statement's labels refer to, the block end included.
  std::vector<std::uint32_t> targets;
  // Null for raw data, which is how collect_geometry() knows to pass it over.
  const InstructionLayout* layout = nullptr;
};

// One linear decoding of the byte code behind the header, with instruction
// boundaries forced at the given offsets.
class Decoder {
 public:
  Decoder(std::span<const std::uint8_t> block, AreaKind kind, const HeaderLine& header, const std::vector<bool>& forced,
          int error_budget)
      : Decoder(block, kind, header.length, forced) {
    // The header's own errors count against the same budget as those of the statements.
    errors = header.errors;
    budget_ = error_budget;
    // Without header bounds the vector stays empty, which turns off the test of reference points.
    if (header.has_bounds) bounds_.assign(std::begin(header.bounds), std::end(header.bounds));
  }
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
    // The capacity is a guess of four bytes to a piece; the min() keeps the unsigned difference
    // from wrapping when the header is longer than the block.
    pieces.reserve((size_ - std::min(size_, header_)) / 4 + 2);
    while (at_ < size_) step();
  }

  // Raw-data lines for [from, to), split at forced boundaries.
  void raw(std::uint32_t from, std::uint32_t to, const std::string& comment) {
    std::uint32_t start = from;
    while (start < to) {
      std::uint32_t end = std::min(to, start + kRawBytesPerLine);
      // The search starts one past `start`, since a forced boundary at `start` itself is already
      // met by this line.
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
      // A run split into several lines carries its note on the first one only.
      p.comment = start == from ? comment : "";
      p.statement = "DBX(";
      static constexpr char kDigits[] = "0123456789ABCDEF";
      for (std::uint32_t i = start; i < end; ++i) {
        const char byte[3] = {' ', kDigits[block_[i] >> 4], kDigits[block_[i] & 0x0F]};
        p.statement.append(byte, 3);
      }
      p.statement += " )";
      pieces.push_back(std::move(p));
      start = end;
    }
  }

  std::vector<Piece> pieces;
  std::vector<BlockProblem> problems;
  int errors = 0;

 private:
  // The errors a statement of `row` writing `ins` is counted when the
  // assembler reads it, and the point index that follows it.
  int statement_errors(const InstructionLayout& row, std::span<const std::uint8_t> ins, std::uint32_t items,
                       std::uint32_t written, int& next_point) const {
    // No errors are counted for dynamic instructions, and the point index is left as it was.
    if (row.passes == bgl::kDynamicPass) return 0;
    // The first 16-bit word of an item, which for a polygon is a point index.
    auto item_word = [&](std::uint32_t i) { return bgl::get_i16(ins.data() + row.length + i * row.item_size); };
    int e = 0;
    if (row.opcode == kPointsOpcode || row.opcode == kVecPointsOpcode) {
      // Point instructions set the index anew instead of adding to the old one. Four points from
      // index 398 fill 398 and 399, and the other two count as an error each.
      next_point = bgl::get_i16(ins.data() + kPointFirstIndex);
      e += next_point < 0;
      for (std::uint32_t i = 0; i < items; ++i) {
        if (next_point >= kPointTableSize) ++e;
        else ++next_point;
      }
    } else if (among(kTestedPolygonOpcodes, row.opcode)) {
      // With next_point at 4, the indices 0, 1 and 4 count one error, for the 4. Before any point
      // is defined the polygon itself counts one more, on top of each of its indices.
      e += next_point == 0;
      for (std::uint32_t i = 0; i < items; ++i) e += item_word(i) < 0 || item_word(i) >= next_point;
      e += items < kMinPolygonPoints;
    } else if (row.opcode == kVecPolyOpcode) {
      e += items < kMinPolygonPoints;
    } else if (row.opcode == kReliefOpcode) {
      // Points left out count as one error together, however many they are.
      e += written < items;
    } else if (row.opcode == kRunwayDataOpcode) {
      e += ins[kRunwayIdField] != 0 && !runway_in_range(ins[kRunwayIdField]);
    } else if (among(kRefPointOpcodes, row.opcode) && !bounds_.empty()) {
      std::int32_t lat = 0;
      std::int32_t lon = 0;
      for (const Field& f : row.fields) {
        if (f.kind == Operand::Latitude) lat = bgl::get_i32(ins.data() + f.offset);
        if (f.kind == Operand::Longitude) lon = bgl::get_i32(ins.data() + f.offset);
      }
      // The bounds stand in the order highest latitude, lowest latitude, highest longitude, lowest
      // longitude. A point outside in both directions still counts once.
      e += lat > bounds_[0] || lat < bounds_[1] || lon > bounds_[2] || lon < bounds_[3];
    }
    return e;
  }

  void problem(std::uint32_t offset, std::string message, bool damage = true) {
    problems.push_back({offset, std::move(message), damage});
  }

  std::string opcode_name(std::uint16_t opcode) const {
    char text[24];
    std::snprintf(text, sizeof text, "opcode 0x%0*X", static_cast<int>(2 * opcode_size_), opcode);
    return text;
  }

  // Skips the opcode of an instruction that no statement writes.
  void skip_opcode(std::uint32_t pos, const std::string& message) {
    // Decoding goes on right behind the opcode, so the bytes that follow are tried as instructions
    // of their own.
    problem(pos, message, false);
    raw(pos, pos + static_cast<std::uint32_t>(opcode_size_), message);
    at_ = pos + static_cast<std::uint32_t>(opcode_size_);
  }

  // An instruction longer than what is left of the block: the rest is its bytes.
  void cut(std::uint32_t pos, const std::string& name) {
    problem(pos, name + " cut by the block end");
    raw(pos, size_, name + " cut by the block end");
    at_ = size_;
  }

  // Decodes one instruction at at_ and moves at_ past what it used. The length checks come first,
  // then the operands are written, then the limits of the whole block are tested; whatever fails
  // on the way is put out as raw bytes. run() relies on at_ moving forward in each call.
  void step() {
    const std::uint32_t pos = at_;
    // Too few bytes for an opcode are put out without a note and are not reported as a problem.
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
    // The keyword without its parenthesis, for the notes of raw data.
    auto name = [row] {
      const std::size_t n = std::strlen(row->keyword);
      // The comparison gives 1 when the keyword ends in '(' and so cuts that character off.
      return std::string(row->keyword, n - (row->keyword[n - 1] == '('));
    };
    std::uint32_t length = row->length;
    std::uint32_t items = 0;
    // The fixed head must lie within the block before item_count() may read the count from it.
    if (size_ - pos < length) {
      cut(pos, name());
      return;
    }
    if (row->shape != Shape::Fixed) {
      const std::optional<std::uint32_t> n = item_count(*row, block_.subspan(pos, length));
      if (!n) {
        skip_opcode(pos, name() + " with a negative count");
        return;
      }
      items = *n;
      length += items * row->item_size;
      if (size_ - pos < length) {
        cut(pos, name());
        return;
      }
    }
    for (std::uint32_t i = pos + 1; i < pos + length; ++i) {
      // A target inside the instruction breaks it up: the bytes before the target go out raw, and
      // the next step decodes from the target itself.
      if (forced_[i]) {
        raw(pos, i, name() + " holds a jump target");
        at_ = i;
        return;
      }
    }
    // Moved before the operands are tried, so an instruction that ends up raw is still passed over
    // whole.
    at_ = pos + length;

    const std::span<const std::uint8_t> ins = block_.subspan(pos, length);
    OperandWriter& w = writer_;
    w.reset(ins, pos);
    // cover() accounts for bytes that no operand shows: the opcode here, and below the count and
    // the bounds of a relief.
    w.cover(0, opcode_size_);
    bool ok = true;
    // After a failure the remaining fields are not tried, so the reason in why() stays that of the
    // first one.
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
    // A byte that nothing accounts for must be zero, because the statement would have no place to
    // show its value.
    ok = ok && w.uncovered_zero();
    // The limit holds for the whole block and counts each reference, also several to the same
    // label.
    if (ok && references_ + static_cast<int>(w.targets().size()) > kMaxLabelReferences) {
      ok = w.fail("more label references than a block holds");
    }
    // Worked on as a copy: an instruction that is put out raw must leave the decoder's index
    // alone, since raw data defines no points.
    int next_point = next_point_;
    const int counted = ok ? statement_errors(*row, ins, items, written, next_point) : 0;
    // With a budget of 10 and 9 errors so far, a statement that counts 2 goes out raw and the
    // total stays at 9. Reaching the budget exactly is allowed.
    if (ok && errors + counted > budget_) ok = w.fail("its errors would end the assembly");
    std::string statement = ok ? w.statement(row->keyword) : std::string();
    if (ok && statement.size() > kMaxStatementText) ok = w.fail("a statement longer than a source line");
    if (!ok) {
      raw(pos, pos + length, name() + ": " + w.why());
      return;
    }
    // The running totals change only from here on, once the statement is certain to be written.
    references_ += static_cast<int>(w.targets().size());
    errors += counted;
    next_point_ = next_point;
    Piece p;
    p.offset = pos;
    p.length = length;
    p.statement = std::move(statement);
    p.targets = w.targets();
    p.layout = row;
    pieces.push_back(std::move(p));
  }

  std::span<const std::uint8_t> block_;
  std::uint32_t header_;
  std::uint32_t size_;
  // Held by reference: the caller's vector must outlive the decoder and have an entry for each
  // byte of the block.
  const std::vector<bool>& forced_;
  std::span<const InstructionLayout> table_;
  std::uint8_t passes_;
  std::size_t opcode_size_;
  std::uint32_t at_ = 0;
  int references_ = 0;
  int budget_ = kAssemblerErrorLimit;
  int next_point_ = 0;  // as the assembler's next point index
  // Initialised from header_ and size_, so it has to be declared after them.
  OperandWriter writer_{{}, 0, header_, size_};  // one for every instruction, its buffers kept
  std::vector<std::int32_t> bounds_;
};

// Offsets that a label can stand at: the pieces' first bytes and the block end.
std::vector<bool> boundaries(const std::vector<Piece>& pieces, std::uint32_t size) {
  // One entry more than there are bytes, so that the block end can be looked up too.
  std::vector<bool> b(size + 1, false);
  for (const Piece& p : pieces) b[p.offset] = true;
  b[size] = true;
  return b;
}

void collect_geometry(const std::vector<Piece>& pieces, std::span<const std::uint8_t> block, BlockDisassembly& d) {
  for (const Piece& p : pieces) {
    // The test of item_size also guards the division by it below.
    if (!p.layout || p.layout->item_size == 0 || p.layout->passes == bgl::kDynamicPass) continue;
    const InstructionLayout& row = *p.layout;
    const std::uint8_t* ins = block.data() + p.offset;
    // The count is worked out from the length of the piece, which fits lists with a stored count
    // and reliefs alike.
    const std::uint32_t items = (p.length - row.length) / row.item_size;
    if (row.opcode == kPointsOpcode || row.opcode == kVecPointsOpcode) {
      const int first = bgl::get_i16(ins + kPointFirstIndex);
      for (std::uint32_t i = 0; i < items; ++i) {
        const std::uint8_t* q = ins + row.length + i * row.item_size;
        // Three signed 16-bit coordinates, and the index by which polygons refer to the point.
        d.points.push_back({static_cast<double>(bgl::get_i16(q)), static_cast<double>(bgl::get_i16(q + 2)),
                            static_cast<double>(bgl::get_i16(q + 4)),
                            first + static_cast<int>(i)});
      }
    } else if (std::find(std::begin(kPolygonOpcodes), std::end(kPolygonOpcodes), row.opcode) !=
               std::end(kPolygonOpcodes)) {
      // The indices are kept as stored, including those that statement_errors() counts as errors.
      BlockPolygon polygon{p.offset, {}};
      for (std::uint32_t i = 0; i < items; ++i) polygon.points.push_back(bgl::get_i16(ins + row.length + i * row.item_size));
      d.polygons.push_back(std::move(polygon));
    }
  }
}

// The pieces of the byte code behind a complete header: decoded, then with
// instruction boundaries forced at every jump target that fell inside an
// instruction, until the targets all stand at boundaries.
void decode_pieces(std::span<const std::uint8_t> block, AreaKind kind, const HeaderLine& header, int error_budget,
                   std::vector<Piece>& pieces, std::vector<BlockProblem>& problems, int& errors) {
  const auto size = static_cast<std::uint32_t>(block.size());
  // Kept over all rounds and only ever added to, so a boundary once forced stays forced.
  std::vector<bool> forced(size + 1, false);
  for (int round = 0;; ++round) {
    // Each round starts from the header again: a new boundary can change the instructions behind
    // it, and with them the label and error counts.
    Decoder decoder(block, kind, header, forced, error_budget);
    decoder.run();
    // Each round overwrites the results of the one before, so the caller gets those of the last
    // round.
    pieces = std::move(decoder.pieces);
    problems = std::move(decoder.problems);
    errors = decoder.errors;
    bool any_target = false;
    for (const Piece& p : pieces) any_target = any_target || !p.targets.empty();
    if (!any_target) break;
    const std::vector<bool> at = boundaries(pieces, size);
    bool moved = false;
    for (const Piece& p : pieces) {
      for (std::uint32_t t : p.targets) {
        // A target at 0x46 inside an instruction at 0x40 is forced here; in the next round 0x40 to
        // 0x45 become raw and decoding resumes at 0x46. Targets must not exceed the block size,
        // the last index of `at`.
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
        // With no boundaries forced, the bytes are split by line length alone. The first raw line
        // keeps the offset of the piece, so labels that refer to that offset still find it.
        std::vector<bool> none(size + 1, false);
        Decoder raw(block, kind, header.length, none);
        raw.raw(p.offset, p.offset + p.length, "a jump into an instruction");
        for (Piece& r : raw.pieces) kept.push_back(std::move(r));
      }
      pieces = std::move(kept);
      break;
    }
  }
}

}  // namespace

BlockDisassembly disassemble_block(std::span<const std::uint8_t> block, AreaKind kind, int error_budget) {
  BlockDisassembly d;
  // Only the first 0xFFFF bytes are taken, so every offset fits in 16 bits.
  const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(block.size(), 0xFFFF));
  block = block.first(size);
  HeaderLine header = disassemble_header(block, kind);
  // Moved over first, so the header's problems come before those of the byte code.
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

  std::vector<Piece> pieces;
  std::vector<BlockProblem> problems;
  decode_pieces(block, kind, header, error_budget, pieces, problems, d.errors);
  d.problems.insert(d.problems.end(), problems.begin(), problems.end());

  std::vector<bool> targets(size + 1, false);
  std::size_t labels = 0;
  for (const Piece& p : pieces) {
    for (std::uint32_t t : p.targets) {
      // Adds 1 only the first time a target is seen; the sum serves just to reserve room for the
      // label lines.
      labels += !targets[t];
      targets[t] = true;
    }
  }
  d.lines.reserve(d.lines.size() + pieces.size() + labels + 2);
  for (Piece& p : pieces) {
    // A label is a line of length 0 at the same offset, placed before the piece it names.
    if (targets[p.offset]) d.lines.push_back({p.offset, 0, label_name(p.offset), "", "", false});
    d.lines.push_back({p.offset, p.length, "", std::move(p.statement), std::move(p.comment), p.raw});
  }
  // A jump to the block end has no piece to stand before, so its label goes ahead of the closing
  // statement.
  if (targets[size]) d.lines.push_back({size, 0, label_name(size), "", "", false});
  d.lines.push_back({size, 0, "", closing_statement(kind), "", false});
  // May run after the strings were moved out of the pieces, as it uses just their offset, length
  // and layout.
  collect_geometry(pieces, block, d);
  return d;
}

// Takes the same path as disassemble_block() and so finds the same problems and errors, but builds
// no lines or geometry.
BlockCheck check_block(std::span<const std::uint8_t> block, AreaKind kind, int error_budget) {
  BlockCheck c;
  const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(block.size(), 0xFFFF));
  block = block.first(size);
  HeaderLine header = disassemble_header(block, kind);
  c.problems = std::move(header.problems);
  if (!header.complete) return c;
  std::vector<Piece> pieces;
  std::vector<BlockProblem> problems;
  decode_pieces(block, kind, header, error_budget, pieces, problems, c.errors);
  c.problems.insert(c.problems.end(), problems.begin(), problems.end());
  return c;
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
    // A label line has no statement of its own, so one or the other is written.
    text += line.label.empty() ? line.statement : ":" + line.label;
    text += "\n";
  }
  return text;
}

// Calls `task` once for each index below `n` and returns when all calls are done. The calls may
// run at the same time and in any order, so they must not share unguarded state, and an exception
// that leaves a task on a pool thread ends the program.
void for_each_in_parallel(std::size_t n, const std::function<void(std::size_t)>& task) {
  constexpr std::size_t kItemsPerThread = 32;
  constexpr unsigned kMaxThreads = 16;
  // hardware_concurrency() may return 0 when the number is unknown, hence the lower bound of 1.
  const unsigned cores = std::max(1u, std::min(kMaxThreads, std::thread::hardware_concurrency()));
  // 100 items give at most 3 threads; fewer than 64 run on the calling thread alone.
  const auto threads = static_cast<unsigned>(std::min<std::size_t>(cores, n / kItemsPerThread));
  if (threads <= 1) {
    for (std::size_t i = 0; i < n; ++i) task(i);
    return;
  }
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // fetch_add hands each index to one thread. Relaxed order is enough, as the counter guards no
    // other data and the joins make the results visible to the caller.
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < n;) task(i);
  };
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  // Counts from 1 because the calling thread does its share through work() below.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // The threads use `next` and `task` by reference, so they must end before this function returns.
  for (std::thread& t : pool) t.join();
}
