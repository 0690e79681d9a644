// Runs the core without a terminal, for the benchmark: the scripted console
// on the real file system, in the station directory given.
//
//   plovan_headless run DIR TOKEN...   tokens: k:KEYS (keys) or l:TEXT (a typed line)
//   plovan_headless floor DIR LIST     the I/O floor: for each "WPFILE<TAB>LINE" of LIST,
//                                      open the WP file, read it, append the line, close it
//
// Prints "seconds=S maxrss_kib=K" on standard output.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/posix_file_system.h"
#include "shell/program.h"
#include "shell/run.h"
#include "testing/scripted_console.h"

namespace {

// The peak resident size of this process image. Not getrusage: its
// ru_maxrss keeps the peak of the process before exec (the benchmark's
// Python), which hides the program's own.
long max_rss_kib() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == "VmHWM:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int run_job(int argc, char** argv) {
  plovan::ScriptedConsole console;
  for (int i = 3; i < argc; ++i) {
    std::string token = argv[i];
    if (token.rfind("k:", 0) == 0) console.keys(token.substr(2));
    if (token.rfind("l:", 0) == 0) console.line(token.substr(2));
  }
  plovan::PosixFileSystem fs;
  plovan::Program program(console, fs);
  try {
    plovan::run_program(program);
  } catch (const plovan::ScriptEnded&) {
  }
  std::printf("run_count=%lld\n", static_cast<long long>(program.RUN_COUNT));
  return 0;
}

// The least that filing an entry needs, in plain system calls on host paths.
int run_floor(const char* list) {
  std::ifstream in(list);
  std::string row;
  long entries = 0;
  std::string content(std::size_t{64} * 1024, '\0');
  while (std::getline(in, row)) {
    std::size_t tab = row.find('\t');
    if (tab == std::string::npos) continue;
    std::string path = row.substr(0, tab);
    for (char& c : path)
      if (c == '\\') c = '/';
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
    if (fd < 0) continue;
    ssize_t got = ::read(fd, content.data(), content.size());
    std::string line = row.substr(tab + 1) + "\r\n";
    if (got >= 0 && ::pwrite(fd, line.data(), line.size(), got) < 0) std::perror(path.c_str());
    ::close(fd);
    ++entries;
  }
  std::printf("run_count=%ld\n", entries);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: plovan_headless run|floor DIR ...\n");
    return 2;
  }
  std::string mode = argv[1];
  if (chdir(argv[2]) != 0) {
    std::perror(argv[2]);
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  int status = mode == "floor" && argc > 3 ? run_floor(argv[3]) : run_job(argc, argv);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("seconds=%.4f maxrss_kib=%ld\n", seconds, max_rss_kib());
  return status;
}
