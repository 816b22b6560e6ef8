/*
 * Finishes what a run leaves beside its main output. write_side_outputs closes the listing first,
 * then has dependency_rule build the make rule, with each name passed through make_escape, and
 * writes it out. It belongs after the last pass, because it takes the list of files read as
 * complete.
 */
#include "assembler/driver/depfile.h"

#include <cstdio>

#include "assembler/core/messages.h"
#include "assembler/core/state.h"
#include "assembler/driver/listing.h"
#include "assembler/driver/options.h"
#include "common/file_kind.h"

std::string make_escape(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // One backslash before a blank comes out as three: the original, its double, and the blank's
    // own escape.
    if (c == ' ' || c == '\t') {
      // the backslashes just written stand before a blank: each is doubled
      for (std::size_t j = i; j > 0 && name[j - 1] == '\\'; --j) out += '\\';
      out += '\\';
    } else if (c == '#') {
      out += '\\';
    } else if (c == '$') {
      out += '$';
    }
    out += c;
  }
  return out;
}

std::string dependency_rule(const std::string& target, const std::vector<std::string>& prerequisites,
                            bool source_first) {
  std::string text = make_escape(target) + ":";
  std::size_t column = text.size();
  for (const std::string& p : prerequisites) {
    const std::string word = make_escape(p);
    // The 1 is the separating blank: from column 70 a 5-character word reaches 76 and stays, a
    // 6-character one moves to a continued line.
    if (column + 1 + word.size() > 76 && column > 0) {
      text += " \\\n";
      column = 0;
    }
    text += ' ';
    text += word;
    column += 1 + word.size();
  }
  text += '\n';
  for (std::size_t i = source_first ? 1 : 0; i < prerequisites.size(); ++i) {
    text += '\n';
    text += make_escape(prerequisites[i]);
    text += ":\n";
  }
  return text;
}

bool write_side_outputs(AssemblerState& s, const TorvexOptions& options) {
  if (auto* listing = dynamic_cast<Listing*>(s.listing.get())) {
    const bool written = listing->finish(s);
    s.listing.reset();
    if (!written) return false;
  }
  if (options.depfile_path.empty()) return true;
  for (const std::string& read : s.search.files_read) {
    // This must come before fopen, whose "w" mode would empty a file that the run has read.
    if (names_same_file(read, options.depfile_path)) {
      report_warning(s, kSideFileClashFormat, kDepfileName, options.depfile_path.c_str(), kIsAnInput);
      return false;
    }
  }
  const std::string text =
      dependency_rule(s.output_path, s.search.files_read, options.has_source && options.source != "-");
  std::FILE* f = std::fopen(options.depfile_path.c_str(), "w");
  bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Buffered text may reach the disk only at the close, so its result counts too.
  if (f) ok &= std::fclose(f) == 0;
  if (!ok) report_warning(s, kErrorWritingFormat, options.depfile_path.c_str());
  return ok;
}
