// The section table and the record-list copiers.
#include <algorithm>
#include <cstring>

#include "linker/map_file.h"
#include "linker/merge.h"
#include "linker/diagnostics.h"
#include "linker/messages.h"

namespace torbind {

namespace {

using LR = LengthRule;

// The block lists of "sy" are gathered whole in the working buffer.
constexpr RecordCopier kSy{"sy", {{4, LR::Fixed, bgl::kSynthBlockSize}}, 1, UnknownKind::CopyByte, false};
// Kinds 5, 8 and 11 all keep a 16-bit length at offset 10, so 12 bytes must be read before the
// length is known. The last member is `flushes`: true lets copy_list write the buffer out between
// records.
constexpr RecordCopier kS9{"s9", {{5, LR::U16At, 10}, {8, LR::U16At, 10}, {11, LR::U16At, 10}}, 3, UnknownKind::CopyByte, true};
constexpr RecordCopier kS11{"s11", {{bgl::kMenuEntryTag, LR::U16At, 1}}, 1, UnknownKind::CopyByte, true};
constexpr RecordCopier kS13{"s13", {{4, LR::U16At, 10}}, 1, UnknownKind::CopyByte, true};
constexpr RecordCopier kS14{"s14", {{4, LR::Fixed, bgl::kNdbRecordSize}}, 1, UnknownKind::CopyByte, true};
// The field at offset 9 leaves out the first 11 bytes of the record, so a stored 32 stands for a
// record of 43 bytes.
constexpr RecordCopier kS15{"s15", {{4, LR::ElevenPlusU16At, 9}}, 1, UnknownKind::CopyByte, true};
// Area-16 blocks (kind 101) carry a 16-bit length at offset 1; the other
// kinds a one-byte length. Reading both bytes keeps blocks of 256 bytes and
// more whole and reads the same length for shorter ones.
constexpr RecordCopier kS16{"s16",
                            {{4, LR::U8At, 1},
                             {5, LR::U8At, 1},
                             {6, LR::U8At, 1},
                             {7, LR::U8At, 1},
                             {62, LR::U8At, 1},
                             {100, LR::U8At, 1},
                             {101, LR::U16At, 1}},
                            7,
                            UnknownKind::CopyByte,
                            true};

// Bytes of a record up to and including its length field.
std::size_t head_size(const AcceptedKind& k) {
  // A fixed kind needs nothing but its kind byte, hence 1; a 16-bit field at offset 10 gives 12.
  // copy_list reads this many bytes before it asks record_length for the whole size.
  switch (k.rule) {
    case LR::Fixed: return 1;
    case LR::U8At: return k.value + 1u;
    case LR::U16At:
    case LR::ElevenPlusU16At: return k.value + 2u;
  }
  return 1;
}

// The result covers the whole record, kind byte and head included. `head` must already hold
// head_size() bytes. Damaged input can give a length smaller than the head, which copy_list tests
// before using it.
std::int64_t record_length(const AcceptedKind& k, const std::uint8_t* head) {
  switch (k.rule) {
    case LR::Fixed: return k.value;
    case LR::U8At: return head[k.value];
    case LR::U16At: return bgl::get_u16(head + k.value);
    case LR::ElevenPlusU16At: return 11 + static_cast<std::int64_t>(bgl::get_u16(head + k.value));
  }
  return 0;
}

// The length of every record a copier accepts when all of them have one
// fixed length, else 0.
std::size_t fixed_record_length(const RecordCopier& c) {
  std::size_t len = 0;
  for (int i = 0; i < c.kind_count; ++i) {
    if (c.kinds[i].rule != LR::Fixed) return 0;
    // Where the fixed lengths differ the largest counts, so the room test in copy_list holds for
    // whichever kind comes next.
    len = std::max<std::size_t>(len, c.kinds[i].value);
  }
  return len;
}

// Null means the table does not list this first byte; the copier's `unknown` member then decides
// how copy_list goes on.
const AcceptedKind* find_kind(const RecordCopier& c, std::uint8_t first) {
  for (int i = 0; i < c.kind_count; ++i)
    if (c.kinds[i].kind == first) return &c.kinds[i];
  return nullptr;
}

using bgl::kSections;
constexpr std::uint8_t kBand = bgl::kLatBandTag;
constexpr std::uint8_t kSynth = bgl::kSynthIndexTag;

}  // namespace

// Unlike in the lists above, an unknown first byte closes this list and is not copied.
const RecordCopier kVorIlsCopier{
    "VOR/ILS", {{4, LR::Fixed, bgl::kVorRecordSize}, {5, LR::Fixed, bgl::kIlsRecordSize}}, 2, UnknownKind::EndList,
    true};

// The order of the rows matters: row i points at kSections[i]. Rows with tag 0 have no copier.
const SectionDescriptor kSectionDescriptors[bgl::kSectionCount] = {
    {&kSections[0], bgl::kFreqIndexTag, &kVorIlsCopier},
    {&kSections[1], kSynth, &kSy},
    {&kSections[2], kSynth, &kSy},
    {&kSections[3], kSynth, &kSy},
    {&kSections[4], kSynth, &kSy},
    {&kSections[5], kSynth, &kSy},
    {&kSections[6], kSynth, &kSy},
    {&kSections[7], 0, nullptr},
    {&kSections[8], 0, nullptr},
    {&kSections[9], kBand, &kS9},
    {&kSections[10], 0, nullptr},
    {&kSections[11], bgl::kMenuGroupTag, &kS11},
    {&kSections[12], 0, nullptr},
    {&kSections[13], kBand, &kS13},
    {&kSections[14], kBand, &kS14},
    {&kSections[15], kBand, &kS15},
    {&kSections[16], kBand, &kS16},
    {&kSections[17], 0, nullptr},
    {&kSections[18], 0, nullptr},
    {&kSections[19], 0, nullptr},
    {&kSections[20], 0, nullptr},
    {&kSections[21], 0, nullptr},
};

// A full table is left as it stands, with a warning and false as the result. max_entry_count only
// rises here, so it keeps the highest count reached.
bool add_link_entry(LinkerState& s, const LinkEntry& entry) {
  if (s.link_entry_count >= kMaxLinkEntries) {
    report(s, LinkSeverity::Warning, LinkCheck::Overflow, {}, msg::kEntryTableOverflow, s.link_entry_count);
    return false;
  }
  s.link_entries[s.link_entry_count++] = entry;
  if (s.max_entry_count < s.link_entry_count) s.max_entry_count = static_cast<std::int16_t>(s.link_entry_count);
  return true;
}

namespace {

// Gathers the list in the working buffer, which belongs to the linker state and is overwritten
// from its start, and appends it to the output. `used` moves on only after a record has been read
// completely, so the early exits can flush the buffer without writing half a record.
std::int64_t copy_list(LinkerState& s, const RecordCopier& copier, const char* section_name,
                       const LinkEntry& entry) {
  FileSlot& in = s.input(entry.input_number);
  BinaryFile& out = s.output().file;
  std::uint8_t* const buf = s.working_buffer.get();
  std::size_t used = 0;
  std::int64_t total = 0;
  auto flush = [&] {
    out.append(buf, used);
    total += static_cast<std::int64_t>(used);
    used = 0;
  };
  // Every way out writes what the buffer holds and the closing 0.
  auto end_list = [&] {
    flush();
    out.append_byte(0);
    // `total` counts flushed bytes only; the 1 is the closing 0. An empty list therefore returns
    // 1, not 0.
    return total + 1;
  };
  auto truncated = [&] {
    report_part_left_out(s, {in.name}, msg::kListTruncated, in.name.c_str(), section_name);
    return end_list();
  };
  // A list that does not fit the working buffer is closed where it stands.
  auto overflow = [&] {
    report(s, LinkSeverity::Warning, LinkCheck::Overflow, {in.name}, msg::kBufferOverflow, copier.suffix);
    return end_list();
  };
  const std::size_t fixed_length = fixed_record_length(copier);

  // A position that cannot be reached still yields a closing 0, so the output holds an empty list
  // in its place.
  if (!in.file.seek(entry.list_position)) {
    report_part_left_out(s, {in.name, entry.list_position}, msg::kListOutside, in.name.c_str(), section_name,
           static_cast<long long>(entry.list_position));
    return end_list();
  }
  for (;;) {
    std::uint8_t first = 0;
    if (!in.file.read(&first, 1)) return truncated();
    if (used == kWorkingBufferSize) return overflow();  // not even the closing 0 fits
    if (first == 0) return end_list();
    const AcceptedKind* kind = find_kind(copier, first);
    if (!kind) {
      if (copier.unknown == UnknownKind::EndList) {
        report(s, LinkSeverity::Warning, LinkCheck::DamagedInput, {in.name, in.file.position() - 1}, msg::kFreqTabError, entry.input_number);
        return end_list();
      }
      report(s, LinkSeverity::Error, LinkCheck::DamagedInput, {in.name, in.file.position() - 1}, msg::kFatalError, copier.suffix);
      // The byte is copied and the walk goes on, but the run has failed.
      s.exit_code = 1;
      // The byte after it is taken as a kind again, so a 0 inside the unknown record closes the
      // list.
      buf[used++] = first;
    } else {
      const std::int64_t record_start = in.file.position() - 1;
      // The longest head in the tables is 12 bytes (a 16-bit length at offset 10). A kind whose
      // length field ends past offset 15 would need a larger array.
      std::uint8_t head[16] = {first};
      const std::size_t head_len = head_size(*kind);
      if (!in.file.read(head + 1, head_len - 1)) return truncated();
      const std::int64_t len = record_length(*kind, head);
      // A stored length of 5 in a kind with a 12-byte head would make len - head_len negative, and
      // the cast below would turn that into a huge read.
      if (len < static_cast<std::int64_t>(head_len)) {
        report_part_left_out(s, {in.name, record_start}, msg::kBadRecordLength, in.name.c_str(), section_name,
               static_cast<unsigned>(first), static_cast<long long>(record_start), static_cast<long long>(len));
        return end_list();
      }
      if (len > static_cast<std::int64_t>(kWorkingBufferSize - used)) return overflow();
      std::memcpy(buf + used, head, head_len);
      // A record cut off by the end of the file may leave bytes in the buffer, but `used` still
      // points at its start, so truncated() writes only the records before it.
      if (!in.file.read(buf + used + head_len, static_cast<std::size_t>(len) - head_len)) return truncated();
      used += static_cast<std::size_t>(len);
      ++s.records_copied;
    }
    // Flushing happens between records only. A record longer than the space left above
    // kFlushThreshold can still overflow when the buffer is filled up to the threshold.
    if (copier.flushes && used > kFlushThreshold) flush();
    // With records of one fixed length the next one is known not to fit.
    if (fixed_length != 0 && used + fixed_length > kWorkingBufferSize) return overflow();
  }
}

}  // namespace

std::int64_t copy_record_list(LinkerState& s, const RecordCopier& copier, const char* section_name,
                              const LinkEntry& entry) {
  // The output size is taken before copying because the list is appended there; the map file gets
  // it as the list's position. The record count is a difference, since s.records_copied runs on
  // over all lists.
  const std::int64_t at = s.output().file.size();
  const int records_before = s.records_copied;
  const std::int64_t bytes = copy_list(s, copier, section_name, entry);
  if (s.map) s.map->list_copied(entry, at, bytes, s.records_copied - records_before);
  return bytes;
}

}  // namespace torbind
