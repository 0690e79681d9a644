#pragma once
// The reject re-check (menu key R): the entries of Korvid's reject file
// whose home board lacks its hierarchical address, completed by a lookup and
// filed.

#include <string>

namespace plovan {

struct Program;

/// R's doing (its asking is ask_reject_path): reads KORVID.REJ under |path|
/// (INPUT_PATH from now on) line by line and files, as a plain import,
/// every entry with a callsign digit and a QTH digit but no "." whose board
/// the lookup finds. The reject file is only read.
void recheck_rejects(Program& p, const std::string& path);

}  // namespace plovan
