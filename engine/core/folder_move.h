// Moves a folder's contents into another folder so that nothing is lost whenever the process
// stops: everything is first copied beside the target into "<target>.incoming" and checked byte
// for byte, then a journal "<target>.incoming.done" naming the source is written, and only then
// are the copies renamed into the target and the source removed. The next start calls Resume,
// which finishes a move whose journal exists and otherwise rolls back a half-made copy.
#pragma once

#include <string>

namespace engine {

class FolderMove {
 public:
  // Moves every entry of `source` into `target` (created when missing). An entry whose name the
  // target already holds is a failure before anything changes. Raises rt::IOException naming the
  // folders on failure; the source is then untouched and no partial copy is left.
  static void Move(const std::string& source, const std::string& target);
  // Completes or undoes a move into `target` that an earlier process left unfinished. Raises
  // rt::IOException when that cannot be done. True when there was something to finish or undo.
  static bool Resume(const std::string& target);
};

}  // namespace engine
