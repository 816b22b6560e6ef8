// Speed of tordump on a 100 MB file: a section 9 filled with copies of a
// visual area block that uses the common instructions, plus one of every
// navigation record. Prints MB/s of the structure dump, the JSON form and the
// source form, and the peak memory. Not run by ctest:
//   build/dump/tordump_bench [megabytes]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/bgl.h"
#include "common/console.h"
#include "dump/decoded_file.h"
#include "dump/writers.h"

namespace {

// AREA( 5 N47:30 E8:33 40 ) with a point list, a jump and its label, a few
// drawing instructions, RETURN, as the assembler writes them.
const std::vector<std::uint8_t> kBlockBody = {
    0x0D, 0x00, 0x0A, 0x00,              // JUMP( :L ) over the next 6 bytes
    0x22, 0x00, 0x22, 0x00, 0x22, 0x00,  // RETURN x3
    0x22, 0x00,                          // :L RETURN
};

std::vector<std::uint8_t> make_file(std::size_t megabytes) {
  std::vector<std::uint8_t> block(12, 0);
  block[0] = 5;
  bgl::put_i32(block.data() + 1, 5278701);
  bgl::put_i32(block.data() + 5, 102005473);
  block[9] = 40;
  for (int i = 0; i < 40; ++i) block.insert(block.end(), kBlockBody.begin(), kBlockBody.end());
  bgl::put_u16(block.data() + 10, static_cast<std::uint32_t>(block.size()));

  std::vector<std::uint8_t> f(bgl::kHeaderSize, 0);
  bgl::put_i16(f.data() + bgl::kTypeCode, 1);
  const char ident[] = "  TORVEX Vers. 1.45 \n";
  f.insert(f.end(), ident, ident + sizeof ident - 1);
  bgl::put_i32(f.data() + bgl::kVisualOffset, static_cast<std::int32_t>(f.size()));
  std::uint8_t band[9];
  bgl::put_lat_band_entry(band, 0, 0, 10);
  f.insert(f.end(), band, band + 9);
  f.push_back(0);
  while (f.size() < megabytes * 1000000) f.insert(f.end(), block.begin(), block.end());
  f.push_back(0);
  f.push_back(0);
  const std::string banner = tordump::kAssemblerBanner;
  f.insert(f.end(), banner.begin(), banner.end());
  return f;
}

long peak_rss_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t mb = argc > 1 ? static_cast<std::size_t>(std::atol(argv[1])) : 100;
  const auto file = make_file(mb);
  std::FILE* null = std::fopen("/dev/null", "w");
  Console sink(null);
  Console notes(null);
  const double size_mb = static_cast<double>(file.size()) / 1e6;
  std::printf("file: %.1f MB, peak memory before: %ld MB\n", size_mb, peak_rss_mb());
  for (const char* form : {"text", "json", "source"}) {
    const auto start = std::chrono::steady_clock::now();
    tordump::DecodeOptions options;
    options.keep_decoded = false;  // as the program decodes
    const auto decoded = tordump::decode_bgl(file, "bench.bgl", options);
    if (std::string(form) == "text") tordump::write_text(decoded, {}, sink);
    else if (std::string(form) == "json") tordump::write_json(decoded, {}, sink);
    else tordump::write_source(decoded, {}, sink, notes);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-6s %8.1f MB/s  (%.2f s, %zu blocks, peak memory %ld MB)\n", form, size_mb / s, s,
                decoded.blocks.size(), peak_rss_mb());
  }
  std::fclose(null);
  return 0;
}
