// The gateway to the data the build ships as text assets: existence through the name index,
// bytes loaded on the main thread, the density and language variants of a name, descrambling of
// shipped archive files, and byte data of the user defaults.
//
// Engine paths are the resource prefix, Config::DataFolderName (a folder, with or without its
// trailing "/") and the name. Paths the engine
// refuses (a ".." element, absolute, a backslash left after joining) count as missing.
#pragma once

#include <cstdint>

#include "engine/core/resources.h"
#include "framework/base/byte_array_input.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class ResourceLoader {
 public:
  // Density bucket from the display density, language and country from the default locale.
  static void Init();
  // Never empty; ends with the name itself.
  static rt::Array<rt::String> GetCandidateNames(const rt::String& name);
  // The one name (no variants), through the name index; without one, by loading.
  static bool Exists(const rt::String& name);
  static bool ExistsCore(const rt::String& name);
  static rt::Ref<engine::TextAsset> LoadAsset(const rt::String& path);
  static rt::ByteArray LoadBytesRaw(const rt::String& path);
  static rt::ByteArray LoadBytes(const rt::String& name);
  static rt::ByteArray LoadBytesIn(const rt::String& folder, const rt::String& name);
  static rt::Ref<InputStreamBase> OpenStream(const rt::String& name);
  static rt::Ref<ByteArrayInput> OpenStreamIfExists(const rt::String& name);
  static rt::Ref<ByteArrayInput> OpenRawStream(const rt::String& path);
  // The table is kept, never read.
  static void SetDescrambling(const rt::Array<int32_t>& table, bool on);
  static rt::ByteArray ReadUserDefaults(const rt::String& key);
  // The application's density table (null: none) and value, kept for the loader's readers.
  static void SetDensity(const rt::Array<int64_t>& table, int32_t value) {
    densityTable_ = table;
    densityValue_ = value;
  }
  static rt::Array<int64_t> get_DensityTable() { return densityTable_; }
  static int32_t get_DensityValue() { return densityValue_; }

  // An empty, complete name index: every existence test then loads.
  static void InstallEmptyIndex();
  // Start-up registration: an application switch installs an empty name index.
  static void Register();

  static rt::String get_DeviceCountry();
  static rt::String get_DeviceLanguage();
  static int32_t get_DensityBucket();
  static bool get_Descramble();
  static rt::Array<int32_t> get_ScrambleTable();
  // Uninitialised, no index, no descrambling (tests).
  static void ResetForTests();
 private:
  static inline rt::Array<int64_t> densityTable_;
  static inline int32_t densityValue_ = 0;
};

}  // namespace vmf
