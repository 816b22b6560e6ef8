// Times `tordump --html` on a generated scenery of about 10 MB: radio aids and
// many area blocks of points and polygons spread over a degree square.
// Prints the time of the whole run of the tordump program and the page size
// against the file size.
// Usage: tordump_report_bench [megabytes]
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assembler/driver/driver.h"
#include "common/console.h"

namespace {

// One block: a reference point, a box of eight points, its roof and walls,
// a jump over some raw data, the return.
void write_block(std::ofstream& f, int i) {
  const long lat_sec = (i * 7919L) % 3600, lon_sec = (i / 3600 * 97L + i * 104729L) % 3600;  // spread over the square
  char lat[32], lon[32];
  std::snprintf(lat, sizeof lat, "N47:%02ld:%02ld", lat_sec / 60, lat_sec % 60);
  std::snprintf(lon, sizeof lon, "E8:%02ld:%02ld", lon_sec / 60, lon_sec % 60);
  const int w = 10 + i % 50, d = 10 + i % 30, h = 5 + i % 20;
  f << "AREA( 5 " << lat << ' ' << lon << " 20 )\n"
    << "  REFPOINT( 2 :end 1.0 " << lat << ' ' << lon << " E= 430 )\n"
    << "  POINTS( 0  " << -w << " 0 " << -d << "  " << w << " 0 " << -d << "  " << w << " 0 " << d << "  " << -w << " 0 " << d
    << "\n     " << -w << ' ' << h << ' ' << -d << "  " << w << ' ' << h << ' ' << -d << "  " << w << ' ' << h << ' ' << d << "  "
    << -w << ' ' << h << ' ' << d << " )\n"
    << "  POLY( A 4 5 6 7 )\n  POLY( A 0 1 5 4 )\n  POLY( A 1 2 6 5 )\n  POLY( A 2 3 7 6 )\n  POLY( A 3 0 4 7 )\n"
    << "  JUMP( :end )\n  DBX( 01 02 03 04 05 06 07 08 )\n"
    << ":end\n  RETURN\nENDA\n";
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 10;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "tordump_report_bench";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path src = dir / "bench.scn", bgl = dir / "bench.bgl", html = dir / "bench.html";
  {
    std::ofstream f(src);
    f << "HEADER( 1 N48 N47 E9 E8 )\nLATRANGE( N47 N48 )\n";
    for (int i = 0; i < 300; ++i) {
      f << "VOR( " << 108 + i % 10 << ".50 1 1F 0 V" << i << " VOR_" << i << " N47:" << i % 60 << " E8:" << (i * 7) % 60 << " 400 2 )\n";
      f << "NDB( " << 200 + i << ".0 1 N" << i << " NDB_" << i << " N47:" << (i * 3) % 60 << " E8:" << (i * 11) % 60 << " 150 )\n";
    }
    const int blocks = static_cast<int>(megabytes * 1e6 / 222);  // bytes of one block
    for (int i = 0; i < blocks; ++i) write_block(f, i);
  }
  std::FILE* sink = std::fopen("/dev/null", "w");
  {
    Console quiet(sink ? sink : stdout);
    const std::string s = src.string(), o = bgl.string();
    const char* args[] = {"torvex", s.c_str(), o.c_str()};
    if (run_torvex(3, args, quiet) != 0) {
      std::fprintf(stderr, "the generated source does not assemble\n");
      return 1;
    }
  }
  // The program itself, as a designer runs it.
  const std::string command = std::string("'") + TORDUMP_EXE + "' --html '" + html.string() + "' '" + bgl.string() + "'";
  const auto t0 = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const auto t1 = std::chrono::steady_clock::now();
  const int rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const double in = static_cast<double>(fs::file_size(bgl)), page = static_cast<double>(fs::file_size(html));
  std::printf("input:  %.2f MB (%s)\n", in / 1e6, bgl.c_str());
  std::printf("page:   %.2f MB, %.2f x the input\n", page / 1e6, page / in);
  std::printf("tordump --html: %.3f s, exit code %d\n", std::chrono::duration<double>(t1 - t0).count(), rc);
  if (sink) std::fclose(sink);
  if (!std::getenv("TORDUMP_BENCH_KEEP")) fs::remove_all(dir);
  return 0;
}
