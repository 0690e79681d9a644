#pragma once
// The jobs behind the menu keys, each in two parts: its asking (the prompts
// of its opening screen, which give its parameters) and its doing (a
// function of those parameters that asks nothing more). The menu asks and
// then does; plovan-wp calls the doing part with the parameters of its
// command line. A doing part runs to its end and returns, which shows the
// main menu; Q at a pause throws BackToMenu; failures go up to the menu's
// error screen.

#include <optional>
#include <string>

namespace plovan {

struct Program;

/// The file that O imports and its format: 'U' user records, 'H' lookup
/// lines, 'T' Tovak, 'M' MSYS.
struct OtherFile {
  std::string name;
  char format;
};

/// O's prompts: the file's name, then its format (any other key asks for
/// the name again). Nothing when the operator answered Q.
std::optional<OtherFile> ask_other_file(Program& p);
/// W's opening screen and path prompt: the directory or disk of the WP
/// files to merge, as typed. Nothing when the operator answered Q.
std::optional<std::string> ask_merge_path(Program& p);
/// R's opening screen and path prompt: where KORVID.REJ lies, as typed.
/// Nothing when the operator answered Q.
std::optional<std::string> ask_reject_path(Program& p);

void import_user_file(Program& p);                          // U
void import_lookup_file(Program& p);                        // H
void import_other_file(Program& p, const OtherFile& file);  // O
void merge_wp_files(Program& p, const std::string& path);   // W
void recheck_rejects(Program& p, const std::string& path);  // R

}  // namespace plovan
