#include "exchange/wp_replies.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "entry/entry_reading.h"
#include "exchange/home_board.h"
#include "exchange/update_line.h"
#include "platform/failure.h"
#include "platform/text.h"
#include "platform/wildcard.h"
#include "shell/program.h"
#include "wpdb/wp_database.h"
#include "wpdb/wp_file.h"

namespace plovan::wp {

namespace {

// The WP file a callsign's entry is filed in, when the naming rule gives one.
std::optional<std::string> file_of(const Program& p, const std::string& call) {
  return wp_file_name(p, "C~" + call + " ");
}

// The wildcard query lines by their literal start upper-cased, so that an
// entry's callsign is matched only against the patterns whose start it
// begins with, not against every pattern of the batch.
class Patterns {
 public:
  bool empty() const { return by_start_.empty(); }

  void add(std::string_view pattern, std::size_t query) {
    std::string start = upper_cased(std::string(literal_start(pattern)));
    if (std::find(lengths_.begin(), lengths_.end(), start.size()) == lengths_.end())
      lengths_.push_back(start.size());
    by_start_[std::move(start)].emplace_back(pattern, query);
  }

  /// Calls |take| with each query whose pattern matches |call| (upper-cased).
  template <class Take>
  void match(std::string_view call, const Take& take) const {
    for (std::size_t length : lengths_) {
      if (length > call.size()) continue;
      auto at = by_start_.find(call.substr(0, length));
      if (at == by_start_.end()) continue;
      for (const auto& [pattern, query] : at->second)
        if (wildcard_match(pattern, call)) take(query);
    }
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, std::vector<std::pair<std::string_view, std::size_t>>, Hash,
                     std::equal_to<>>
      by_start_;
  std::vector<std::size_t> lengths_;  // of the starts, each once
};

}  // namespace

std::string answer_line_of(const WpEntry& e) {
  WpEntry dated = e;
  bool undated = !has_update_date(e);
  if (undated) dated.O = "O~810101 ";
  std::string line = *update_line_of(dated, 'X');
  // "On YYMMDD CALL/X @ ...": the callsign is one word
  line.erase(line.find(" @ ", 10) - 2, 2);
  if (undated) line.replace(3, 6, "?");
  return line;
}

std::size_t answers_held_by(const std::string& query) { return has_wildcard(query) ? kMaxAnswers + 1 : 1; }

void answer_requests(Program& p, const std::vector<ReplyRequest>& requests, std::int64_t& answered,
                     const std::function<void(std::string_view)>& write, std::size_t most_lines) {
  // Every query line, and which of them each callsign answers.
  std::vector<std::vector<std::string>> answers;
  std::vector<std::int64_t> found_by;  // every entry each query line found
  std::map<std::string, std::vector<std::size_t>> exact;
  Patterns wildcards;
  std::set<std::string> files;
  for (const ReplyRequest& r : requests) {
    for (const std::string& q : r.queries) {
      if (!has_wildcard(q)) {
        exact[q].push_back(answers.size());
        if (std::optional<std::string> f = file_of(p, q)) files.insert(upper_cased(*f));
      } else {
        wildcards.add(q, answers.size());
      }
      answers.emplace_back();
      found_by.push_back(0);
    }
  }
  auto take = [&](std::size_t query, const EntryReading& e) {
    // No reply shows more than |most_lines| of one query's answers.
    if (answers[query].size() < most_lines) answers[query].push_back(answer_line_of(e.entry()));
    ++found_by[query];
  };
  // The WP files as the job leaves them: those it holds (changed or made)
  // as it holds them, the others as on the disk.
  std::map<std::string, std::string> names;
  for (const std::string& name : wp_directory_files(p, true)) names.emplace(upper_cased(name), name);
  for (const HeldFiles::Held* held : p.wp_files.held_files())
    names.emplace(upper_cased(held->name), held->name);
  std::string content;
  EntryReading reading;
  std::string call;
  for (const auto& [key, name] : names) {
    if (wildcards.empty() && files.count(key) == 0) continue;
    const HeldFiles::Held* held = p.wp_files.held(name);
    if (held == nullptr) content = read_file(p, name);
    for (const EntryLine& l : split_entry_lines(held != nullptr ? std::string_view(held->text) : content)) {
      if (!l.is_entry()) continue;
      // Most entries answer no query: each is read whole only when it does.
      const std::string_view text = l.readable();
      bool read = false;
      auto reading_of = [&]() -> const EntryReading& {
        if (!read) read_entry_line(text, reading);
        read = true;
        return reading;
      };
      call.assign(entry_callsign(text));
      upper_case(call);
      if (auto hit = exact.find(call); hit != exact.end())
        for (std::size_t query : hit->second) take(query, reading_of());
      wildcards.match(call, [&](std::size_t query) { take(query, reading_of()); });
    }
  }
  std::size_t query = 0;
  std::string out;
  for (const ReplyRequest& r : requests) {
    // A board named alone is completed as every home board of the exchange.
    std::string at = r.at;
    if (!at.empty() && at.find('.') == std::string::npos) at = board_address(p, at).value_or(at);
    out = "SP " + r.to + (at.empty() ? "" : " @ " + at) + " < " + p.ZQ_SIGN +
          (r.bid.empty() ? "" : " $" + r.bid) + "\r\nWP Reply\r\n";
    std::size_t room = most_lines;
    std::int64_t more = 0;
    for (const std::string& pattern : r.queries) {
      std::vector<std::string>& lines = answers[query];
      std::size_t shown = std::min(lines.size(), room);
      for (std::size_t i = 0; i < shown; ++i) out += lines[i] + "\r\n";
      room -= shown;
      more += found_by[query] - static_cast<std::int64_t>(shown);
      if (lines.empty() && room > 0) {
        out += "*** " + pattern + " not found.\r\n";
        --room;
      }
      lines = {};
      ++query;
      ++answered;
    }
    if (more > 0)
      out += "*** " + std::to_string(more) + " more entries found (at most " + std::to_string(most_lines) +
             " lines a reply).\r\n";
    out += "/EX\r\n";
    write(out);
  }
}

RepliesFile::RepliesFile(Program& p, std::string name) : p_(p), name_(std::move(name)) {}

RepliesFile::~RepliesFile() = default;

void RepliesFile::append(std::string_view text) {
  if (!replacement_) {
    std::unique_ptr<File> old = p_.fs.exists(name_) ? p_.fs.open(name_, OpenMode::kRead) : nullptr;
    replacement_.emplace(p_.fs, name_);
    if (old) {
      // The old content in blocks: a replies file nobody fetched may be large.
      constexpr std::size_t kBlock = std::size_t{64} * 1024;
      std::string block(kBlock, '\0');
      std::int64_t at = 0;
      for (std::size_t got; (got = read_old(*old, at, block)) > 0; at += static_cast<std::int64_t>(got))
        replacement_->append(std::string_view(block).substr(0, got));
    }
  }
  replacement_->append(text);
}

std::size_t RepliesFile::read_old(File& old, std::int64_t at, std::string& block) {
  try {
    return old.read_at(at, block.data(), block.size());
  } catch (const Failure&) {
    abandon();
    throw;
  }
}

void RepliesFile::commit() {
  if (!replacement_) return;
  std::optional<Replacement> r = std::move(replacement_);
  replacement_.reset();
  r->commit();
}

void RepliesFile::abandon() {
  if (!replacement_) return;
  std::optional<Replacement> r = std::move(replacement_);
  replacement_.reset();
  r->abandon();
}

}  // namespace plovan::wp
