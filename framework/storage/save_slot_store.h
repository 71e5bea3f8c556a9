// Stand-in until the save-slot store lands: only what the storage-root call needs.
#pragma once

namespace vmf {

class SaveSlotStore {
 public:
  // Re-creates the default storage under the current data folder.
  static void InitDefaultStorage() {}
};

}  // namespace vmf
