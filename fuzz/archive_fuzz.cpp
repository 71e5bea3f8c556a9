// Any bytes open as an archive or fail; every entry of an opened archive reads or fails, and
// nothing is read outside the data.
#include <cstddef>
#include <cstdint>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/media/resource_archive.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;
  // Name variants need the device locale, which is asked on the main thread: this one.
  static rt::Ref<vmf::AppCore> core = rt::New<vmf::AppCore>();
  vmf::AppCore::SetInstance(core);
  core->Awake();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rt::Ref<vmf::ResourceArchive> archive;
  try {
    archive = rt::New<vmf::ResourceArchive>(rt::ByteArray::FromRange(data, data + size));
  } catch (const rt::Exception&) {
    return 0;
  }
  archive->PatchText = false;
  for (const rt::String& name : archive->GetNames()) {
    try {
      (void)archive->ReadAllBytes(name);
    } catch (const rt::Exception&) {
    }
  }
  return 0;
}
