// Runs the core without a terminal, for the benchmark: the scripted console
// on the real file system, in the station directory given.
//
//   plovan_headless run DIR TOKEN...   tokens: k:KEYS (keys) or l:TEXT (a typed line)
//   plovan_headless floor DIR LIST     the old I/O floor: for each "WPFILE<TAB>LINE" row of
//                                      LIST, open the WP file, read it, append the line, close it
//   plovan_headless durable DIR LIST   the floor of what a WP file must keep through a power
//                                      cut: each row's change (an append, or with
//                                      "<TAB>AT<TAB>LENGTH" the replacement of the line there)
//                                      written in place when its changed bytes lie in one
//                                      page and the file does not shrink (another page of the
//                                      file written in place before made durable first),
//                                      otherwise the new content written to a new file, made
//                                      durable and renamed over the WP file; at the end all
//                                      of it durable
//
// Prints "seconds=S maxrss_kib=K" on standard output.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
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
  plovan::Program program(console, fs);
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

constexpr std::size_t kPage = 4096;

void must(bool ok, const std::string& what) {
  if (!ok) {
    std::perror(what.c_str());
    std::exit(1);
  }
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

int run_durable_floor(const char* list) {
  std::ifstream in(list);
  std::string text;
  long entries = 0;
  std::string buffer(std::size_t{64} * 1024, '\0');
  std::map<std::string, std::size_t> dirty_page;  // the page written in place since the last sync
  std::set<std::string> in_place, dirs;
  Row row;
  while (std::getline(in, text)) {
    if (!parse_row(text, &row)) continue;
    ++entries;
    int fd = ::open(row.path.c_str(), O_RDWR | O_CREAT, 0666);
    must(fd >= 0, row.path);
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    must(got >= 0, row.path);
    std::string_view old(buffer.data(), static_cast<std::size_t>(got));
    const std::string& line = row.line;
    std::size_t at = row.at < 0 ? old.size() : static_cast<std::size_t>(row.at);
    std::size_t end = row.at < 0 ? old.size() : at + row.length;
    // The bytes that change: from the first that differs, to the last that
    // differs in a line of the same length, or to the end of the file.
    std::size_t same = 0;
    std::string bytes;
    if (line.size() >= end - at) {
      while (same < end - at && old[at + same] == line[same]) ++same;
      std::size_t last = line.size();
      if (line.size() == end - at) {
        while (last > same && old[at + last - 1] == line[last - 1]) --last;
        bytes = line.substr(same, last - same);
      } else {
        bytes = line.substr(same);
        bytes.append(old.substr(end));
      }
    }
    std::size_t from = at + same;
    if (line.size() >= end - at && !bytes.empty() && from / kPage == (from + bytes.size() - 1) / kPage) {
      auto [it, first] = dirty_page.try_emplace(row.path, from / kPage);
      if (!first && it->second != from / kPage) {
        must(::fdatasync(fd) == 0, row.path);
        it->second = from / kPage;
      }
      must(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(from)) ==
               static_cast<ssize_t>(bytes.size()),
           row.path);
      in_place.insert(row.path);
      ::close(fd);
    } else {
      ::close(fd);
      std::string content;
      content.reserve(old.size() + line.size());
      content.append(old.substr(0, at));
      content.append(line);
      content.append(old.substr(end));
      replace_whole(row.path, content);
      dirty_page.erase(row.path);
    }
    std::size_t slash = row.path.rfind('/');
    dirs.insert(slash == std::string::npos ? "." : row.path.substr(0, slash));
  }
  // All of it durable when the job ends.
  for (const std::string& path : in_place) {
    int fd = ::open(path.c_str(), O_RDONLY);
    must(fd >= 0 && ::fdatasync(fd) == 0, path);
    ::close(fd);
  }
  for (const std::string& dir : dirs) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    must(fd >= 0 && ::fsync(fd) == 0, dir);
    ::close(fd);
  }
  std::printf("run_count=%ld\n", entries);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: plovan_headless run|floor|durable DIR ...\n");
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
    status = run_durable_floor(argv[3]);
  } else {
    status = run_job(argc, argv);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("seconds=%.4f maxrss_kib=%ld\n", seconds, max_rss_kib());
  return status;
}
