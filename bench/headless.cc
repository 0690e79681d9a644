// Runs the core without a terminal, for the benchmark: the scripted console
// on the real file system, in the station directory given.
//
//   plovan_headless run DIR TOKEN...   tokens: k:KEYS (keys) or l:TEXT (a typed line)
//   plovan_headless floor DIR LIST     the I/O floor: for each "WPFILE<TAB>LINE" of LIST,
//                                      open the WP file, read it, append the line, close it
//   plovan_headless durable-floor DIR LIST
//                                      the floor of the WP files' promise (run_durable_floor)
//
// Prints "seconds=S maxrss_kib=K" on standard output.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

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

constexpr std::size_t kPage = 4096;

// What the WP files' promise needs at the least for the same entries: a
// change within one page of the file (an append that does not begin a new
// page, a replacement that does not shrink the file) written in place in
// one write; any other change the whole new content written to a new file,
// made durable and renamed in; at the end the files written in place and
// the directories made durable. A row whose line's callsign is on file
// replaces that line.
int run_durable_floor(const char* list) {
  std::ifstream in(list);
  std::string row;
  long entries = 0;
  std::string content(std::size_t{64} * 1024, '\0');
  std::set<std::string> in_place;
  std::set<std::string> dirs;
  while (std::getline(in, row)) {
    std::size_t tab = row.find('\t');
    if (tab == std::string::npos) continue;
    std::string path = row.substr(0, tab);
    for (char& c : path)
      if (c == '\\') c = '/';
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
    if (fd < 0) continue;
    dirs.insert(path.substr(0, path.rfind('/') + 1));
    ssize_t got = ::read(fd, content.data(), content.size());
    std::string_view old(content.data(), got < 0 ? 0 : static_cast<std::size_t>(got));
    std::string line = row.substr(tab + 1) + "\r\n";
    std::string key = line.substr(0, line.find(' ') + 1);
    const void* hit = ::memmem(old.data(), old.size(), key.data(), key.size());
    std::string next;
    std::size_t first = old.size();
    if (hit == nullptr) {
      next = std::string(old) + line;
    } else {
      std::size_t at = static_cast<const char*>(hit) - old.data();
      std::size_t lf = old.find('\n', at);
      std::size_t right = lf == std::string_view::npos ? old.size() : lf + 1;
      next = std::string(old.substr(0, at)) + line + std::string(old.substr(right));
      first = 0;
      while (first < old.size() && first < next.size() && old[first] == next[first]) ++first;
    }
    std::size_t end = next.size();
    if (next.size() == old.size())
      while (end > first && old[end - 1] == next[end - 1]) --end;
    bool new_page = first == old.size() && !old.empty() && old.size() % kPage == 0;
    if (end > first && next.size() >= old.size() && first / kPage == (end - 1) / kPage && !new_page) {
      if (::pwrite(fd, next.data() + first, end - first, static_cast<off_t>(first)) < 0)
        std::perror(path.c_str());
      in_place.insert(path);
    } else if (end > first) {
      std::string tmp = path + ".~TMP";
      int t = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
      if (t < 0 || ::pwrite(t, next.data(), next.size(), 0) < 0 || ::fdatasync(t) != 0 ||
          ::rename(tmp.c_str(), path.c_str()) != 0)
        std::perror(tmp.c_str());
      if (t >= 0) ::close(t);
    }
    ::close(fd);
    ++entries;
  }
  for (const std::string& path : in_place) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0 && ::fdatasync(fd) != 0) std::perror(path.c_str());
    if (fd >= 0) ::close(fd);
  }
  for (const std::string& dir : dirs) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0 && ::fsync(fd) != 0) std::perror(dir.c_str());
    if (fd >= 0) ::close(fd);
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
  int status = mode == "floor" && argc > 3           ? run_floor(argv[3])
               : mode == "durable-floor" && argc > 3 ? run_durable_floor(argv[3])
                                                     : run_job(argc, argv);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("seconds=%.4f maxrss_kib=%ld\n", seconds, max_rss_kib());
  return status;
}
