#pragma once
// The reject re-check (menu key R): the entries of Korvid's reject file
// whose home board lacks its hierarchical address, completed by a lookup and
// filed.

namespace plovan {

struct Program;

/// R: asks for the path of KORVID.REJ (Q returns at once), reads it line by
/// line and files, as a plain import, every entry with a callsign digit and
/// a QTH digit but no "." whose board the lookup finds. The reject file is
/// only read.
void recheck_rejects(Program& p);

}  // namespace plovan
