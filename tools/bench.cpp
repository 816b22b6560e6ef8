// Assembles a generated source of many statements and prints the time per
// statement reading and the peak memory, so that changes to the reader and
// the keyword lookup can be compared. Usage: torvex_bench [statements]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "assembler/driver/driver.h"
#include "common/console.h"

int main(int argc, char** argv) {
  long statements = argc > 1 ? std::atol(argv[1]) : 200000;
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "torvex_bench";
  fs::create_directories(dir);
  fs::path src = dir / "bench.scn";
  {
    // A realistic mix that stays within every table limit: some hundred radio
    // aids, then area blocks of about 700 bytes with comments between them.
    std::ofstream f(src);
    f << "HEADER( 1 N48 N47 E9 E8 )\nLATRANGE( N47 N48 )\n";
    long written = 2;
    for (int i = 0; i < 300 && written < statements; ++i, written += 2) {
      f << "VOR( 113.50 1 1 0 ABC VOR_STATION N47:30 E8:30 400 0 )\n";
      f << "NDB( 344.00 1 NDB NDB_STATION N47:31 E8:32 400 )\n";
    }
    while (written < statements) {
      f << "; a comment line of moderate length, read and ignored in every pass\n";
      f << "AREA( 5 N47:30 E8:30 40 )\n";
      written += 2;
      for (int k = 0; k < 40 && written < statements; ++k, ++written)
        f << "  DBX( 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 )\n";
      f << "  RETURN\nENDA\n";
      written += 2;
    }
  }
  std::string src_s = src.string(), out_s = (dir / "bench.bgl").string();
  const char* args[] = {"torvex", src_s.c_str(), out_s.c_str()};
  // Console output goes nowhere, as it would to a terminal: memory stays that of the run.
  std::FILE* sink = std::fopen("/dev/null", "w");
  Console console(sink ? sink : stdout);
  auto t0 = std::chrono::steady_clock::now();
  int rc = run_torvex(3, args, console);
  auto t1 = std::chrono::steady_clock::now();
  double secs = std::chrono::duration<double>(t1 - t0).count();
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("statements: %ld (x8 passes)\n", statements);
  std::printf("time: %.3f s, %.1f ns per statement read\n", secs, secs * 1e9 / (8.0 * static_cast<double>(statements)));
  std::printf("peak memory: %ld KiB\n", ru.ru_maxrss);
  std::printf("output: %ju bytes, exit code %d\n", static_cast<std::uintmax_t>(fs::file_size(out_s)), rc);
  if (sink) std::fclose(sink);
  fs::remove_all(dir);
  return 0;
}
