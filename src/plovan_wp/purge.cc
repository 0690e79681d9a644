#include "plovan_wp/purge.h"

#include <optional>

#include "platform/file_system.h"
#include "platform/text.h"
#include "plovan_wp/command.h"
#include "plovan_wp/run_job.h"
#include "plovan_wp/update_line.h"
#include "plovan_wp/wp_database.h"
#include "shell/program.h"
#include "wpdb/filing.h"
#include "wpdb/wp_file.h"
#include "wpdb/wp_job.h"

namespace plovan::wp {

Purge purge_text(std::string_view text, double before) {
  Purge out;
  out.kept.reserve(text.size());
  for (const EntryLine& line : split_entry_lines(text)) {
    if (line.is_entry() && read_entry_line(line.readable()).order < before) {
      out.removed.push_back({line.number, std::string(line.text)});
    } else {
      out.kept += text.substr(line.offset, line.text.size() + line.ending.size());
    }
  }
  return out;
}

namespace {

std::string count_of(std::size_t n) { return std::to_string(n) + (n == 1 ? " entry" : " entries"); }

int run(Context& c, Args& args) {
  RunOptions options = take_run_options(args);
  std::optional<std::string> before = args.value("--before");
  bool dry_run = args.flag("--dry-run");
  std::optional<std::string> backup = args.value("--backup");
  args.operands(0, 0);
  if (!before) throw UsageError{"purge needs --before YYMMDD"};
  if (!six_digits(*before)) throw UsageError{"--before takes a date YYMMDD, not " + *before};
  c.load_parameters(kRunFailed);
  c.require_wp_directory(!dry_run);

  const double limit = dated_order(*before);
  std::size_t removed = 0;
  std::size_t files = 0;
  auto job = [&](Program& p) {
    begin_file_work(p);
    for (const std::string& name : wp_directory_files(p, true)) {
      p.console.poll_key();  // a stop signal ends the purge between two files
      p.CURRENT_FILE_NAME = name;
      std::optional<WpFile> file;
      if (!dry_run) file.emplace(p.wp_files, name);
      const std::string old = dry_run ? read_file(p, name) : file->text();
      Purge purge = purge_text(old, limit);
      if (purge.removed.empty()) continue;
      if (!dry_run) {
        if (backup) {
          p.CURRENT_FILE_NAME = backup_name(p, *backup, name);
          replace_file(p.fs, p.CURRENT_FILE_NAME, old);
          p.CURRENT_FILE_NAME = name;
        }
        file->replace(std::move(purge.kept));
      }
      for (const PurgedLine& line : purge.removed)
        c.transcript.line(name + ":" + std::to_string(line.number) + ": " +
                          std::string(trim_blanks(line.text)));
      c.transcript.line(name + ": " + count_of(purge.removed.size()) + (dry_run ? " to remove" : " removed"));
      removed += purge.removed.size();
      ++files;
    }
  };
  std::string label = "purge before " + *before + (dry_run ? " (dry run)" : "");
  return run_job(c, options, label, job, [&](const std::string&) {
    return count_of(removed) + (dry_run ? " to remove from " : " removed from ") + std::to_string(files) +
           (files == 1 ? " WP file" : " WP files");
  });
}

}  // namespace

extern const Command purge_command{
    "purge",
    "remove the entries dated before a day",
    "purge --before YYMMDD [--dry-run] [--backup DIR] [--quiet] [--log FILE] [--no-wait | --wait SECONDS]",
    "Removes from every WP file each entry dated before YYMMDD, read as the\n"
    "filing step reads dates (00 to 80 are 2000 to 2080; an entry without a\n"
    "date is the oldest), and lists each as FILE:LINE: and the entry line, then\n"
    "the count for the file. Every other line stays as it was. Each WP file is\n"
    "changed all or nothing, under the lock of the WP directory, as a run.\n"
    "  --before YYMMDD  the first day kept\n"
    "  --dry-run        list what would go and change nothing\n"
    "  --backup DIR     first copy every WP file that changes into DIR (which\n"
    "                   must exist), all or nothing\n",
    run,
    true};

}  // namespace plovan::wp
