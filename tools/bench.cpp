// Runs the benchmark's programs as child processes and prints their figures:
// wall time (the best of a few runs, the programs taking turns), lines/s and
// MB/s of the source, and the peak memory of the child (its maximum resident
// set as getrusage reports it). bench/run.sh prepares the inputs.
//
//   torvex_bench asm <torvex> <as> <name.scn> <name.s> [runs]
//       torvex and GNU as side by side on sources of equal size and lines
//   torvex_bench pair <torvex> <a.scn> <b.scn> [runs]
//       torvex on two sources side by side (a source of includes and the
//       same text inline)
//   torvex_bench link <torbind> <out.bgl> <input.bgl>...
//       the linker against cp of the same inputs
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Run {
  double seconds = 0;
  long max_rss_kib = 0;
  int status = 0;
};

// Runs the command with its output to /dev/null and waits for it.
Run run_child(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  Run r;
  struct rusage ru {};
  if (pid < 0 || wait4(pid, &r.status, 0, &ru) < 0) {
    r.status = -1;
    return r;
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.max_rss_kib = ru.ru_maxrss;
  return r;
}

struct Best {
  double seconds = 1e30;
  long max_rss_kib = 0;
  void add(const Run& r) {
    seconds = std::min(seconds, r.seconds);
    max_rss_kib = std::max(max_rss_kib, r.max_rss_kib);
  }
};

long count_lines(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> buf(1 << 16);
  long lines = 0;
  while (f) {
    f.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    lines += std::count(buf.data(), buf.data() + f.gcount(), '\n');
  }
  return lines;
}

std::string which(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(at, end - at) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return name;
}

int bench_asm(const std::string& torvex, const std::string& gas, const std::string& scn, const std::string& s,
              int runs) {
  const double mb = static_cast<double>(std::filesystem::file_size(scn)) / 1e6;
  const long lines = count_lines(scn);
  const std::string out = scn + ".bgl", obj = s + ".o";
  Best tv, as;
  for (int i = 0; i < runs; ++i) {  // taking turns, so that both see the same machine
    Run a = run_child({torvex, scn, out});
    Run b = run_child({gas, "-o", obj, s});
    if (a.status == -1 || b.status != 0) {
      std::fprintf(stderr, "a run failed: %s / %s\n", scn.c_str(), s.c_str());
      return 1;
    }
    tv.add(a);
    as.add(b);
  }
  std::printf("%7.1f MB %9ld lines | torvex %7.3f s %6.2f Mlines/s %7.1f MB/s peak %6.2f MiB | as %7.3f s"
              " peak %6.2f MiB | torvex/as %.2f\n",
              mb, lines, tv.seconds, static_cast<double>(lines) / tv.seconds / 1e6, mb / tv.seconds,
              static_cast<double>(tv.max_rss_kib) / 1024.0, as.seconds, static_cast<double>(as.max_rss_kib) / 1024.0,
              tv.seconds / as.seconds);
  return 0;
}

int bench_pair(const std::string& torvex, const std::string& a, const std::string& b, int runs) {
  Best first, second;
  for (int i = 0; i < runs; ++i) {
    Run x = run_child({torvex, a, a + ".bgl"});
    Run y = run_child({torvex, b, b + ".bgl"});
    if (x.status == -1 || y.status == -1) {
      std::fprintf(stderr, "a run failed: %s / %s\n", a.c_str(), b.c_str());
      return 1;
    }
    first.add(x);
    second.add(y);
  }
  std::printf("%s %7.3f s | %s %7.3f s | ratio %.2f\n", std::filesystem::path(a).filename().c_str(), first.seconds,
              std::filesystem::path(b).filename().c_str(), second.seconds, first.seconds / second.seconds);
  return 0;
}

int bench_link(const std::string& torbind, const std::vector<std::string>& args, int runs) {
  namespace fs = std::filesystem;
  const std::vector<std::string> inputs(args.begin() + 1, args.end());
  double bytes = 0;
  for (const auto& in : inputs) bytes += static_cast<double>(fs::file_size(in));
  fs::path copies = fs::path(args[0]).parent_path() / "cp_of_inputs";
  Best link, copy;
  for (int i = 0; i < runs; ++i) {
    std::vector<std::string> l{torbind};
    l.insert(l.end(), args.begin(), args.end());
    // Both programs write new files: the output of the run before goes, as
    // the copies of the cp run before go, outside the time taken.
    fs::remove(args[0]);
    Run a = run_child(l);
    fs::remove_all(copies);
    fs::create_directories(copies);
    std::vector<std::string> c{which("cp")};
    c.insert(c.end(), inputs.begin(), inputs.end());
    c.push_back(copies.string());
    Run b = run_child(c);
    if (a.status == -1 || b.status != 0) {
      std::fprintf(stderr, "a link run failed\n");
      return 1;
    }
    link.add(a);
    copy.add(b);
  }
  fs::remove_all(copies);
  std::printf("link %zu inputs, %.1f MB | torbind %7.4f s peak %6.2f MiB | cp %7.4f s | torbind/cp %.2f\n",
              inputs.size(), bytes / 1e6, link.seconds, static_cast<double>(link.max_rss_kib) / 1024.0, copy.seconds,
              link.seconds / copy.seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() >= 5 && a[0] == "asm") return bench_asm(a[1], which(a[2]), a[3], a[4], a.size() > 5 ? std::atoi(a[5].c_str()) : 3);
  if (a.size() >= 4 && a[0] == "pair") return bench_pair(a[1], a[2], a[3], a.size() > 4 ? std::atoi(a[4].c_str()) : 5);
  if (a.size() >= 4 && a[0] == "link") return bench_link(a[1], std::vector<std::string>(a.begin() + 2, a.end()), 21);
  std::fprintf(stderr,
               "usage: torvex_bench asm <torvex> <as> <name.scn> <name.s> [runs]\n"
               "       torvex_bench pair <torvex> <a.scn> <b.scn> [runs]\n"
               "       torvex_bench link <torbind> <out.bgl> <input.bgl>...\n");
  return 2;
}
