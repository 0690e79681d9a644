/*
 * Picks from the names in the WP directory those that pass the name test and puts the directory
 * before each.
 */
#include "wp/wp_files.h"

#include "shell/program.h"

namespace plovan::wp {

bool is_wp_file_name(const Program& p, std::string_view name) {
  if (name.size() != 5 || !name.ends_with(".WP")) return false;
  char digit = name[0];
  if (digit < '0' || digit > '9' || (p.small_format() && digit != '0')) return false;
  // Without the cast a byte from 128 up could be negative and fail.
  return static_cast<unsigned char>(name[1]) > ' ';
}

std::vector<std::string> wp_files(Program& p) {
  std::vector<std::string> names;
  for (const std::string& name : p.fs.files_beside(p.ZQWPAG_DIR)) {
    if (is_wp_file_name(p, name)) names.push_back(p.ZQWPAG_DIR + name);
  }
  return names;
}

}  // namespace plovan::wp
