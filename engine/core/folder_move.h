// Moves a folder's contents into another folder so that nothing is lost whenever the process
// stops: everything is first copied beside the target into "<target>.incoming" and checked byte
// for byte, then a journal "<target>.incoming.done" naming the source is written, and only then
// are the copies renamed into the target and the source removed. The next start calls Resume,
// which finishes a move whose journal exists and otherwise rolls back a half-made copy. The journal
// is a file like any other in the user's folders, so it is not trusted: a move is finished only
// when it names the source the caller expects (or a folder inside it). Symbolic links are copied
// and removed as links, never followed.
#pragma once

#include <string>

namespace engine {

class FolderMove {
 public:
  // Moves every entry of `source` into `target` (created when missing). An entry whose name the
  // target already holds is a failure before anything changes. Raises rt::IOException naming the
  // folders on failure; the source is then untouched and no partial copy is left.
  static void Move(const std::string& source, const std::string& target);
  // Completes or undoes a move into `target` that an earlier process left unfinished, from
  // `source` (the old data folder, or a folder inside it). A journal naming anything else is left
  // as it is, with a line in the error log, and false returned. Raises rt::IOException when the
  // move cannot be finished. True when there was something to finish or undo.
  static bool Resume(const std::string& target, const std::string& source);
  // With no source known: undoes a half-made copy; any journal is refused as above.
  static bool Resume(const std::string& target);
};

}  // namespace engine
