/*
 * Runs the command line that asks for an HTML report, an SVG map or both. run_pictures first sorts
 * the arguments into outputs and inputs and checks them against each other, then decodes the
 * inputs, and only then opens an output. Both writers draw from the same decoded list. The result
 * is 2 for a usage error, 1 when an input had problems or a file could not be written, and
 * otherwise 0.
 */
#include "dump/picture_cli.h"

#include <cstdio>
#include <filesystem>

#include "common/bgl_reader.h"
#include "dump/cli.h"
#include "dump/decoded_file.h"
#include "dump/html_report.h"

namespace tordump {

namespace {

// Takes the bare option or the form with "=", so a longer word such as --htmlx does not match.
bool is_picture_option(const std::string& a) {
  return a == "--html" || a == "--svg" || a.rfind("--html=", 0) == 0 || a.rfind("--svg=", 0) == 0;
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  // equivalent sees through links but needs existing files. For an output not yet created, the
  // comparison falls to the normalized paths.
  if (std::filesystem::equivalent(a, b, ec) && !ec) return true;
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

}  // namespace

bool wants_pictures(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (is_picture_option(a)) return true;
  return false;
}

int run_pictures(const std::vector<std::string>& args, Console& /*out*/, Console& err) {
  std::string html, svg;
  std::vector<std::string> inputs;
  auto usage_error = [&](const std::string& what) {
    err.printf("tordump: %s\nTry 'tordump --help' for more information.\n", what.c_str());
    return 2;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (is_picture_option(a)) {
      const bool is_html = a.rfind("--html", 0) == 0;
      std::string& dest = is_html ? html : svg;
      const std::size_t eq = a.find('=');
      // The name is what follows the first "=", so --svg=a=b.svg names a=b.svg. Without "=", the
      // next argument is taken even if it starts with a dash. A repeated option replaces the
      // earlier name.
      if (eq != std::string::npos) {
        dest = a.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        dest = args[++i];
      } else {
        dest.clear();
      }
      if (dest.empty()) return usage_error(std::string("option '") + (is_html ? "--html" : "--svg") + "' needs a file name");
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_error("option '" + a + "' cannot be combined with --html or --svg");
    } else {
      inputs.push_back(a);
    }
  }
  if (inputs.empty()) return usage_error("no input file");
  if (!html.empty() && !svg.empty() && same_file(html, svg)) return usage_error("--html and --svg name the same file");
  // This has to precede the writing, because opening with "wb" empties an existing file.
  for (const std::string* output : {&html, &svg}) {
    for (const std::string& input : inputs) {
      if (!output->empty() && same_file(*output, input)) {
        err.printf("tordump: %s: the output would overwrite the input; nothing written\n", output->c_str());
        return 1;
      }
    }
  }

  std::vector<DecodedFile> decoded;
  decoded.reserve(inputs.size());
  bool clean = true;
  for (const std::string& input : inputs) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!read_input_file(input, bytes, why)) {
      err.printf("tordump: %s: %s\n", input.c_str(), why.c_str());
      clean = false;
      // An unreadable input still gets an entry with its problem, so the outputs can show it
      // beside the others.
      DecodedFile unreadable;
      unreadable.path = input;
      unreadable.problems.push_back({0, "cannot be read: " + why});
      decoded.push_back(std::move(unreadable));
      continue;
    }
    decoded.push_back(decode_bgl(bytes, input));
    for (const Problem& p : decoded.back().problems)
      err.printf("tordump: %s: offset 0x%08X: %s\n", input.c_str(), p.offset, p.message.c_str());
    // Problems do not stop the run: the pictures are still written, but the exit code becomes 1.
    if (!decoded.back().is_bgl || !decoded.back().problems.empty()) clean = false;
  }
  // The pointers refer to elements of decoded, so they are taken once it has stopped growing.
  std::vector<const DecodedFile*> files;
  for (const DecodedFile& f : decoded) files.push_back(&f);

  bool written = true;
  auto emit = [&](const std::string& path, void (*writer)(const std::vector<const DecodedFile*>&, Console&)) {
    // An empty path means that this output was not asked for.
    if (path.empty()) return;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr;
    if (ok) {
      Console to_file(file);
      writer(files, to_file);
      ok = std::ferror(file) == 0;
      // Buffered bytes may reach the disk only at fclose, so a full disk can show up here first.
      if (std::fclose(file) != 0) ok = false;
    }
    if (!ok) {
      err.printf("tordump: %s: cannot write\n", path.c_str());
      written = false;
    }
  };
  // A failure on the first output does not keep the second from being written.
  emit(html, write_html_report);
  emit(svg, write_svg_map);
  return (clean && written) ? 0 : 1;
}

}  // namespace tordump
