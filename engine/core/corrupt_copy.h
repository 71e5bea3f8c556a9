// Damaged files are moved aside, never overwritten: the player's data stays for a later look.
#pragma once

#include <string>

namespace engine {

// Moves a damaged file (or whatever stands at the path: a folder, a FIFO, a link) aside as
// "<path>.corrupt", then "<path>.corrupt.2", ".3", ..., never over an earlier copy; the newest
// five are kept. The kept path, empty when nothing could be moved.
std::string KeepCorruptCopy(const std::string& path);

}  // namespace engine
