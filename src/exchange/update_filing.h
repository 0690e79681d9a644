#pragma once
// Update lines filed into the WP files with the merge's rules: each taken
// line becomes one entry line, judged by validate_entry and filed in
// RUN_MODE 2 (added when new, replacing only an older line, the
// hierarchical address looked up where the merge looks it up).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "exchange/update_line.h"

namespace plovan {
struct Program;
}

namespace plovan::wp {

class MessageLines;

struct UpdateLine;
/// The most new entries one message, and one sender in one run, may bring
/// when no option says otherwise: no neighbour can fill the station.
inline constexpr std::int64_t kMostNewEntries = 500;

struct UpdateCounts {
  std::int64_t taken = 0;        // update lines of a wanted type handed to validate_entry
  std::int64_t passed_over = 0;  // every other line of the message
  /// When set, told of each line filed (added, replacing an older line, or
  /// on file as it is) with |from| below.
  std::function<void(const UpdateLine&, std::string_view from)> filed;
  /// The board the message being filed came from (its bottom R: line's,
  /// else its sender's); empty for lines of no message.
  std::string from;
  std::int64_t over_limit = 0;  // of those passed over: new entries beyond the limit

  // The limit of new entries and what the message and its sender brought.
  std::int64_t most_new = kMostNewEntries;
  std::int64_t message_new = 0;
  std::string sender;  // the current message's, SSID left out; empty when unknown
  std::unordered_map<std::string, std::int64_t> sender_new;  // asked at each message's head
  std::int64_t sender_before = 0;  // |sender|'s in sender_new when its message began
  /// The WP files found full, by their names, with the entries bound for
  /// them (each counted failed): the rest of the run is still filed.
  std::map<std::string, std::int64_t> full_files;
  /// The last line read (import_update_line), kept so that each line's
  /// fields reuse the room of the one before.
  UpdateParse parsed;
};

/// The current message's sender (|call|, its SSID left out), once its head
/// is read.
void set_update_sender(UpdateCounts& counts, std::string_view call);

/// The current message ends: what it brought counts for its sender, and
/// the next message begins afresh.
void end_update_message(UpdateCounts& counts);

/// The update types taken when none are asked for: the user's own data and
/// a board's own; G lines are guesses from message headers.
inline constexpr std::string_view kDefaultUpdateTypes = "UI";

/// One line of a message, as import_updates takes it (RUN_MODE 2 set by
/// the caller): filed when it is an update line of one of |types| dated
/// |tomorrow| or earlier, counted into |counts| either way. A new entry
/// beyond the limit of |counts| is passed over; a WP file over its capacity
/// takes no more entries of the run (each counted failed, the file named
/// once on the screen), and the others are still filed.
void import_update_line(Program& p, std::string_view text, bool too_long, std::string_view types,
                        std::string_view tomorrow, UpdateCounts& counts);

/// Files station |u| of an update line, judged taken already, from its
/// fields by the merge's rules (RUN_MODE 2 set by the caller), counting it
/// taken into |counts|.
void file_update(Program& p, const UpdateLine& u, UpdateCounts& counts);

/// Counts into |counts| the passing over of |text|, an update line passed
/// over for |why| (its type |type| for kTypeNotTaken), reports it when the
/// line begins with "On", and ends the entry.
void pass_over_update(Program& p, std::string_view text, PassedOver why, char type, UpdateCounts& counts);
/// The same for station |u|, said as its update line (update_text).
void pass_over_update(Program& p, const UpdateLine& u, PassedOver why, UpdateCounts& counts);

/// Files every update line of |source| whose type is one of |types| and
/// that is dated |tomorrow| (YYMMDD) or earlier; counts the lines into
/// |counts|. A passed-over line that begins with "On" is reported with its
/// reason, whatever its type; every line ends in finish_entry, so the run
/// can be stopped between two lines. The whole source counts as one
/// message for the limit of new entries.
void import_updates(Program& p, MessageLines& source, std::string_view types, std::string_view tomorrow,
                    UpdateCounts& counts);

}  // namespace plovan::wp
