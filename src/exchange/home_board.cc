#include "exchange/home_board.h"

#include <utility>

#include "entry/hier_lookup.h"
#include "importers/strip_ssid.h"
#include "platform/failure.h"
#include "platform/text.h"
#include "shell/program.h"
#include "wpdb/wp_database.h"
#include "wpdb/wp_file.h"

namespace plovan::wp {

namespace {

// The entry line of |call| in |text| (first found, as the filing step
// finds it), from line start |at|.
std::string_view line_at(std::string_view text, std::size_t at) {
  std::size_t end = text.find_first_of("\r\n", at);
  return text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

// Gives |take| the line of WP file |name| that begins with |key|, when
// there is one.
template <typename Take>
void own_line_in(Program& p, const std::string& key, const std::string& name, Take take) {
  if (p.wp_files.in_job()) {
    // A WP file the job holds, or one on the disk held from now on; a
    // missing one is not touched, since touching it would make it.
    HeldFiles::Held* held = p.wp_files.held(name);
    if (held == nullptr && !p.wp_files.exists(name)) return;
    WpFile file = held != nullptr ? WpFile(p.wp_files, *held) : WpFile(p.wp_files, name);
    std::size_t at = file.find_line(key);
    if (at != std::string::npos) take(line_at(file.text(), at));
    return;
  }
  if (!p.fs.exists(name)) return;
  std::string content = read_file(p, name);
  std::size_t at = content.starts_with(key) ? 0 : content.find("\n" + key);
  if (at != std::string::npos) take(line_at(content, at == 0 ? 0 : at + 1));
}

std::optional<std::string> own_line_of(Program& p, const std::string& key) {
  std::optional<std::string> name = wp_file_name(p, key);
  if (!name) return std::nullopt;
  p.CURRENT_FILE_NAME = *name;
  std::optional<std::string> line;
  own_line_in(p, key, *name, [&](std::string_view found) { line = std::string(found); });
  return line;
}

}  // namespace

std::optional<std::string> board_own_entry(Program& p, std::string_view board) {
  std::string call = upper_cased(without_ssid(trim_blanks(board)));
  if (call.empty()) return std::nullopt;
  std::string saved = p.CURRENT_FILE_NAME;
  std::optional<std::string> line;
  try {
    line = own_line_of(p, "C~" + call + " ");
  } catch (const Failure&) {
    // A WP file that cannot be read holds no entry to complete from.
  }
  p.CURRENT_FILE_NAME = saved;
  if (!line) return std::nullopt;
  EntryReading e = read_entry_line(*line);
  if (e.q_value.find('.') == std::string::npos) return std::nullopt;
  if (upper_cased(without_ssid(e.home_bbs)) != call) return std::nullopt;
  return line;
}

std::optional<std::string> board_address(Program& p, std::string_view board) {
  if (std::optional<std::string> found = find_hier_address(p, board)) return found;
  if (std::optional<std::string> own = board_own_entry(p, board))
    return std::string(read_entry_line(*own).q_value);
  return std::nullopt;
}

bool entry_on_file(Program& p, const std::string& c_field, const std::string& name) {
  // A WP file the job holds is searched in memory, where nothing can fail
  // and no file is to be named: most update lines over the limit of new
  // entries ask of one.
  if (p.wp_files.in_job()) {
    if (HeldFiles::Held* held = p.wp_files.held(name))
      return WpFile(p.wp_files, *held).find_line(c_field) != std::string::npos;
  }
  // Swapped, not copied: the current file is named only while this one is read.
  std::string saved = name;
  std::swap(saved, p.CURRENT_FILE_NAME);
  bool found = false;
  try {
    own_line_in(p, c_field, name, [&](std::string_view) { found = true; });
  } catch (const Failure&) {
    // A WP file that cannot be read fails again, and is told, when filed into.
  }
  std::swap(saved, p.CURRENT_FILE_NAME);
  return found;
}

bool is_this_board(const Program& p, std::string_view call) {
  if (p.ZQ_SIGN.empty()) return false;
  call = trim_blanks(call);
  // A first byte above "@" is never cut as an SSID: two callsigns that
  // begin with such bytes, and not the same letter, differ.
  auto beyond_ssid = [](char c) { return static_cast<unsigned char>(c) > '@'; };
  if (!call.empty() && beyond_ssid(call.front()) && beyond_ssid(p.ZQ_SIGN.front()) &&
      upper_key(call.front()) != upper_key(p.ZQ_SIGN.front()))
    return false;
  // Compared piece by piece, neither callsign formed: every update line asks.
  auto [call_first, call_rest] = without_ssid_pieces(call);
  auto [sign_first, sign_rest] = without_ssid_pieces(p.ZQ_SIGN);
  if (call_first.size() + call_rest.size() != sign_first.size() + sign_rest.size()) return false;
  auto at = [](std::string_view first, std::string_view rest, std::size_t k) {
    return upper_key(k < first.size() ? first[k] : rest[k - first.size()]);
  };
  for (std::size_t k = 0; k < call_first.size() + call_rest.size(); ++k)
    if (at(call_first, call_rest, k) != at(sign_first, sign_rest, k)) return false;
  return true;
}

}  // namespace plovan::wp
