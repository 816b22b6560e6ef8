#include "linker/control_file.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "common/file_kind.h"
#include "linker/diagnostics.h"
#include "linker/messages.h"

namespace torbind {

bool allocate_linker_tables(LinkerState& s) {
  s.link_entries.reset(new (std::nothrow) LinkEntry[kMaxLinkEntries]);
  if (!s.link_entries) {
    report(s, LinkSeverity::Error, LinkCheck::None, {}, "%s", msg::kNoEntryTable);
    return false;
  }
  s.working_buffer.reset(new (std::nothrow) std::uint8_t[kWorkingBufferSize]);
  if (!s.working_buffer) {
    report(s, LinkSeverity::Error, LinkCheck::None, {}, "%s", msg::kNoWorkingBuffer);
    return false;
  }
  s.files.reset(new (std::nothrow) FileSlot[kMaxFiles]);
  if (!s.files) {
    report(s, LinkSeverity::Error, LinkCheck::None, {}, "%s", msg::kNoFileTable);
    return false;
  }
  return true;
}

bool read_control_line(std::FILE* f, std::string& line, bool* cut) {
  line.clear();
  if (cut) *cut = false;
  int c = std::getc(f);
  if (c == EOF) return false;
  while (c != EOF && c >= 0x20) {
    line.push_back(static_cast<char>(c));
    if (line.size() == kMaxNameLength) {
      const int dropped = std::getc(f);  // the 80th character is dropped
      if (cut) *cut = dropped != EOF && dropped >= 0x20;
      return true;
    }
    c = std::getc(f);
  }
  return true;
}

namespace {

// The identification text of the first input: the bytes from offset 128 up
// to its lowest section offset of 128 or more, at most 255, up to a NUL.
void read_first_input_text(LinkerState& s, FileSlot& slot) {
  std::int64_t lowest = 0;
  for (const bgl::SectionInfo& info : bgl::kSections) {
    std::int64_t off = bgl::get_i32(slot.header + info.header_offset);
    if (off >= static_cast<std::int64_t>(bgl::kHeaderSize) && (lowest == 0 || off < lowest)) lowest = off;
  }
  if (lowest <= static_cast<std::int64_t>(bgl::kHeaderSize)) return;
  std::int64_t n = lowest - static_cast<std::int64_t>(bgl::kHeaderSize);
  if (n > static_cast<std::int64_t>(kMaxFirstInputText)) n = kMaxFirstInputText;
  std::int64_t available = slot.file.size() - static_cast<std::int64_t>(bgl::kHeaderSize);
  if (n > available) n = available;
  char text[kMaxFirstInputText];
  std::size_t len = 0;
  if (n > 0 && slot.file.read_at(bgl::kHeaderSize, text, static_cast<std::size_t>(n))) {
    while (len < static_cast<std::size_t>(n) && text[len] != '\0') ++len;
  }
  // The text is printed as a line even when there is nothing before its NUL.
  s.first_input_text.assign(text, len);
  if (s.quiet) return;
  s.out.write(text, len);
  s.out.write("\n");
}

// Different spellings of a path and links can name one file, so the file system is asked when the
// names differ; an error counts as different.
bool same_file(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// The name of a later file of the job that is the output itself, or nullptr.
const std::string* later_name_of_output(const LinkerState& s, int from) {
  for (std::size_t i = static_cast<std::size_t>(from); i < s.job_names.size(); ++i)
    if (same_file(s.files[0].name, s.job_names[i])) return &s.job_names[i];
  return nullptr;
}

// The header of an input. The merge walks the parts of the inputs one at a
// time, a part of every input before the next part, so an input's buffer reads
// ahead no further than the end of its header and, once the header is known,
// than the start of the next part: every byte is fetched once.
bool read_header(FileSlot& slot) {
  slot.file.set_read_ahead_stops({static_cast<std::int64_t>(bgl::kHeaderSize)});
  if (!slot.file.read_at(0, slot.header, bgl::kHeaderSize)) return false;
  std::vector<std::int64_t> stops{static_cast<std::int64_t>(bgl::kHeaderSize)};
  for (const bgl::SectionInfo& info : bgl::kSections) stops.push_back(bgl::get_i32(slot.header + info.header_offset));
  slot.file.set_read_ahead_stops(std::move(stops));
  return true;
}

// Ends the run on an input that cannot be read: the output named before it
// is left empty, unless a file of the job is that output under another name.
bool end_on_unreadable_input(LinkerState& s, int number) {
  if (const std::string* alias = later_name_of_output(s, number)) {
    report(s, LinkSeverity::Error, LinkCheck::None, {*alias}, msg::kInputIsDestination, alias->c_str());
    return false;
  }
  BinaryFile& output = s.output().file;
  // Under the strict checks a failed run leaves the earlier output as it was.
  if (output.create_output(s.output().name.c_str())) output.commit(!s.diag.strict);
  return false;
}

}  // namespace

bool add_file(LinkerState& s, const std::string& given) {
  if (s.file_count >= kMaxFiles) {
    report(s, LinkSeverity::Warning, LinkCheck::TooManyInputs, control_line(s), msg::kTooManyFiles, given.c_str());
    return true;
  }
  const int number = s.file_count;
  FileSlot& slot = s.files[number];
  slot.name = given.substr(0, kMaxNameLength);
  if (number == 0) {
    if (!s.control_file.empty() && same_file(s.control_file, slot.name)) {
      report(s, LinkSeverity::Error, LinkCheck::None, {s.control_file}, msg::kControlIsDestination, s.control_file.c_str());
      return false;
    }
    std::error_code ignored;
    s.diag.output_created = !std::filesystem::exists(slot.name, ignored);
    if (!slot.file.open_output(slot.name.c_str())) {
      report(s, LinkSeverity::Error, LinkCheck::None, {slot.name}, msg::kCannotOpenDestination, slot.name.c_str());
      return false;
    }
  } else {
    if (const char* kind = special_file_kind(slot.name)) {
      report(s, LinkSeverity::Error, LinkCheck::None, {slot.name}, msg::kNotRegularInput, slot.name.c_str(), kind);
      return end_on_unreadable_input(s, number);
    }
    if (!slot.file.open_input(slot.name.c_str())) {
      report(s, LinkSeverity::Error, LinkCheck::None, {slot.name}, msg::kCannotOpenInput, slot.name.c_str());
      // The run ends here; the output named before this input is left empty.
      return end_on_unreadable_input(s, number);
    }
    // Emptying the output would destroy this input: end before writing.
    if (same_file(s.output().name, slot.name)) {
      report(s, LinkSeverity::Error, LinkCheck::None, {slot.name}, msg::kInputIsDestination, slot.name.c_str());
      return false;
    }
    slot.header_ok = read_header(slot);
    if (!slot.header_ok) {
      std::fill(std::begin(slot.header), std::end(slot.header), std::uint8_t{0});
      report(s, LinkSeverity::Warning, LinkCheck::DamagedInput, {slot.name}, msg::kShortHeader, slot.name.c_str());
    } else if (number == 1 && (s.ident_flags & kIdentCopyFirstInput)) {
      read_first_input_text(s, slot);
    }
  }
  ++s.file_count;
  return true;
}

bool process_control_line(LinkerState& s, const std::string& line, bool cut) {
  s.control_line_number = static_cast<std::int16_t>(s.control_line_number + 1);
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i == line.size() || line[i] == ';') return true;
  if (line[i] == '-') {
    const char letter = i + 1 < line.size() ? line[i + 1] : '\0';
    const std::string value = i + 2 <= line.size() ? line.substr(i + 2) : std::string();
    switch (std::toupper(static_cast<unsigned char>(letter))) {
      case 'A':
        s.ident_flags = static_cast<std::uint16_t>(std::strtol(value.c_str(), nullptr, 16));
        break;
      case 'C':
        s.comment_text = value.substr(0, kMaxCommentLength);
        break;
      case 'S':
        s.section_mask = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 16));
        break;
      case 'T':
        s.type_option = static_cast<std::int16_t>(std::strtol(value.c_str(), nullptr, 10));
        break;
      default:
        report(s, LinkSeverity::Warning, LinkCheck::UnknownOption, control_line(s), msg::kControlLineError, s.control_line_number);
        break;
    }
    return true;
  }
  if (cut && s.file_count == 0) {
    // A shortened output name would name another file.
    report(s, LinkSeverity::Error, LinkCheck::None, control_line(s), msg::kNameTooLong, line.substr(i).c_str());
    return false;
  }
  return add_file(s, line.substr(i));
}

namespace {

// The file name a job line names, or nullptr for a blank, comment or option line.
const char* job_line_name(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i == line.size() || line[i] == ';' || line[i] == '-') return nullptr;
  return line.c_str() + i;
}

}  // namespace

bool read_job(LinkerState& s, int argc, const char* const* argv) {
  // The whole job is read before any line acts, so that every name is known
  // when the first one is opened.
  std::vector<std::string> lines;
  std::vector<bool> cut;
  if (argc == 2) {
    std::FILE* f = open_for_reading(argv[1]);
    if (!f) {
      if (errno == ENXIO && special_file_kind(argv[1]))
        report(s, LinkSeverity::Error, LinkCheck::None, {argv[1]}, msg::kControlWithoutWriter, argv[1]);
      else
        report(s, LinkSeverity::Error, LinkCheck::None, {argv[1]}, msg::kCannotOpenControl, argv[1]);
      return false;
    }
    s.control_file = argv[1];
    std::string line;
    bool line_cut = false;
    while (read_control_line(f, line, &line_cut)) {
      lines.push_back(line);
      cut.push_back(line_cut);
    }
    std::fclose(f);
  } else {
    for (int i = 1; i < argc; ++i) {
      lines.emplace_back(argv[i]);
      cut.push_back(false);
      // A name given as an argument is used whole or not at all.
      const char* name = job_line_name(lines.back());
      if (name && std::strlen(name) > kMaxNameLength) {
        report(s, LinkSeverity::Error, LinkCheck::None, {}, msg::kNameTooLong, name);
        return false;
      }
    }
  }
  for (const std::string& line : lines)
    if (const char* name = job_line_name(line)) s.job_names.emplace_back(name);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (!process_control_line(s, lines[i], cut[i])) return false;
  return true;
}

bool create_output_file(LinkerState& s) {
  if (s.file_count == 0) {
    report(s, LinkSeverity::Error, LinkCheck::None, control_line(s), "%s", msg::kNoDestination);
    return false;
  }
  FileSlot& slot = s.output();
  if (!slot.file.create_output(slot.name.c_str())) {
    report(s, LinkSeverity::Error, LinkCheck::None, {slot.name}, msg::kCannotOpenDestination, slot.name.c_str());
    return false;
  }
  return true;
}

}  // namespace torbind
