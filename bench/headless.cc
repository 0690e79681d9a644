// Runs the core without a terminal, for the benchmark: the scripted console
// on the real file system, in the station directory given.
//
//   plovan_headless run DIR TOKEN...   tokens: k:KEYS (keys) or l:TEXT (a typed line)
//   plovan_headless floor DIR LIST     the old I/O floor: for each "WPFILE<TAB>LINE" row of
//                                      LIST, open the WP file, read it, append the line, close it
//   plovan_headless durable DIR AFTER  the floor of a job that holds its WP files: every file
//                                      of DIR outside its WP directory (the sources) read
//                                      once, then each WP file that AFTER/WP (the same
//                                      station after the job) holds otherwise read once and
//                                      written once, a new file made durable and renamed in,
//                                      then the WP directory made durable
//   plovan_headless changed DIR AFTER  the floor of a night of several commands: every file of
//                                      DIR read once, then each file that AFTER (the same
//                                      station after the night) holds otherwise, or holds
//                                      new, written once as a new file made durable and
//                                      renamed in, then each directory written into made
//                                      durable
//
// Prints "seconds=S maxrss_kib=K" on standard output.

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix_file_system.h"
#include "plovan/run.h"
#include "shell/program.h"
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
  plovan::SystemClock clock;
  plovan::Program program(console, fs, clock);
  try {
    plovan::run_program(program);
  } catch (const plovan::ScriptEnded&) {
  }
  std::printf("run_count=%lld\n", static_cast<long long>(program.RUN_COUNT));
  return 0;
}

// One row of a floor list: the WP file as a host path, the entry line with
// its line end, and the line it replaces (at < 0: none).
struct Row {
  std::string path;
  std::string line;
  long at = -1;
  std::size_t length = 0;
};

bool parse_row(const std::string& text, Row* row) {
  std::vector<std::string> cols;
  for (std::size_t from = 0;;) {
    std::size_t tab = text.find('\t', from);
    cols.push_back(text.substr(from, tab - from));
    if (tab == std::string::npos) break;
    from = tab + 1;
  }
  if (cols.size() < 2) return false;
  row->path = cols[0];
  for (char& c : row->path)
    if (c == '\\') c = '/';
  row->line = cols[1] + "\r\n";
  row->at = cols.size() >= 4 ? std::atol(cols[2].c_str()) : -1;
  row->length = cols.size() >= 4 ? std::strtoul(cols[3].c_str(), nullptr, 10) : 0;
  return true;
}

// The least that filing an entry needs, in plain system calls on host paths.
int run_floor(const char* list) {
  std::ifstream in(list);
  std::string text;
  long entries = 0;
  std::string content(std::size_t{64} * 1024, '\0');
  Row row;
  while (std::getline(in, text)) {
    if (!parse_row(text, &row)) continue;
    int fd = ::open(row.path.c_str(), O_RDWR | O_CREAT, 0666);
    if (fd < 0) continue;
    ssize_t got = ::read(fd, content.data(), content.size());
    if (got >= 0 && ::pwrite(fd, row.line.data(), row.line.size(), got) < 0) std::perror(row.path.c_str());
    ::close(fd);
    ++entries;
  }
  std::printf("run_count=%ld\n", entries);
  return 0;
}

void must(bool ok, const std::string& what) {
  if (!ok) {
    std::perror(what.c_str());
    std::exit(1);
  }
}

// All bytes of host file |path|; empty when it cannot be read.
std::string read_whole(const std::string& path) {
  std::string data;
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return data;
  char buffer[1 << 16];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
    data.append(buffer, static_cast<std::size_t>(got));
  ::close(fd);
  return data;
}

// The new content written to a new file, made durable and renamed in.
void replace_whole(const std::string& path, const std::string& content) {
  std::string tmp = path + ".~TMP";
  int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  must(fd >= 0, tmp);
  must(::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()), tmp);
  must(::fdatasync(fd) == 0, tmp);
  ::close(fd);
  must(::rename(tmp.c_str(), path.c_str()) == 0, path);
}

// The regular files under |dir| (a relative host path), |skip| left out.
void files_under(const std::string& dir, const std::string& skip, std::vector<std::string>* out) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = name;
    if (dir != ".") path.insert(0, dir + "/");
    struct stat st;
    if (path == skip || ::stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) files_under(path, skip, out);
    if (S_ISREG(st.st_mode)) out->push_back(path);
  }
  ::closedir(d);
}

// The least a job of this design needs, given the WP directory it left
// (|after|): every source of the station read once, every WP file it changed
// read once and written once as a new file made durable and renamed in, then
// the WP directory made durable once.
int run_durable_floor(const std::string& after) {
  std::map<std::string, std::string> wanted;  // WP/NAME -> the content the job left
  std::vector<std::string> names;
  files_under(after + "/WP", "", &names);
  for (const std::string& path : names) wanted["WP" + path.substr(path.rfind('/'))] = read_whole(path);
  std::vector<std::string> sources;
  files_under(".", "WP", &sources);
  auto start = std::chrono::steady_clock::now();
  std::size_t bytes = 0;
  for (const std::string& source : sources) bytes += read_whole(source).size();
  long changed = 0;
  for (const auto& [path, content] : wanted) {
    if (read_whole(path) == content) continue;
    replace_whole(path, content);
    ++changed;
  }
  int fd = ::open("WP", O_RDONLY | O_DIRECTORY);
  must(fd >= 0 && ::fsync(fd) == 0, "WP");
  ::close(fd);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("run_count=%ld source_bytes=%zu floor_seconds=%.4f\n", changed, bytes, seconds);
  return 0;
}

// The least a night of several commands needs, given the station it left
// (|after|): every file of the station read once, every file the night
// changed or made written once as a new file made durable and renamed in,
// then each directory it wrote into made durable once.
int run_changed_floor(const std::string& after) {
  std::vector<std::string> names;
  files_under(after, "", &names);
  std::map<std::string, std::string> wanted;  // path in the station -> the content the night left
  for (const std::string& path : names) wanted[path.substr(after.size() + 1)] = read_whole(path);
  std::vector<std::string> before;
  files_under(".", "", &before);
  auto start = std::chrono::steady_clock::now();
  std::map<std::string, std::string> held;
  std::size_t bytes = 0;
  for (const std::string& path : before) bytes += (held[path] = read_whole(path)).size();
  long changed = 0;
  std::map<std::string, int> directories;
  for (const auto& [path, content] : wanted) {
    auto old = held.find(path);
    if (old != held.end() && old->second == content) continue;
    std::size_t slash = path.rfind('/');
    replace_whole(path, content);
    directories[slash == std::string::npos ? "." : path.substr(0, slash)] = 1;
    ++changed;
  }
  for (const auto& [dir, unused] : directories) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    must(fd >= 0 && ::fsync(fd) == 0, dir);
    ::close(fd);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("run_count=%ld source_bytes=%zu floor_seconds=%.4f\n", changed, bytes, seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: plovan_headless run|floor|durable|changed DIR ...\n");
    return 2;
  }
  std::string mode = argv[1];
  if (chdir(argv[2]) != 0) {
    std::perror(argv[2]);
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  int status = 0;
  if (mode == "floor" && argc > 3) {
    status = run_floor(argv[3]);
  } else if (mode == "durable" && argc > 3) {
    status = run_durable_floor(argv[3]);  // its own clock (floor_seconds): the result is read first
  } else if (mode == "changed" && argc > 3) {
    status = run_changed_floor(argv[3]);  // likewise
  } else {
    status = run_job(argc, argv);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("seconds=%.4f maxrss_kib=%ld\n", seconds, max_rss_kib());
  return status;
}
