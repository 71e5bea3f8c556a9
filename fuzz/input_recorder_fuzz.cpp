// A recording package of any bytes is refused whole, changing nothing, or stands in for the data
// folder's files until they are restored; the folder's own file comes back as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "fuzz/scratch_folder.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "framework/app/config.h"
#include "framework/input/input_recorder.h"
#include "runtime/exceptions.h"

namespace {

const rt::ByteArray kOwn{'o', 'w', 'n'};

std::string OwnFile() { return (vmf::InputRecorder::DataFolder() / "own.dat").string(); }

bool OwnFileIsBack() {
  const rt::ByteArray now = engine::Files::ReadAllBytes(OwnFile());
  return !now.IsNull() && now.Length() == kOwn.Length() && std::equal(now.begin(), now.end(), kOwn.begin());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;
  const std::string pattern = vmf_fuzz::MakeScratchFolder("input_recorder");
  engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(pattern);
  engine::Application::Facts().productName = "fuzz";
  engine::Files::CreateDirectories(vmf::InputRecorder::DataFolder().string());
  engine::Files::WriteAllBytes(OwnFile(), kOwn);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vmf::InputRecorder::ResetForTests();
  try {
    vmf::InputRecorder::LoadPackage(rt::ByteArray::FromRange(data, data + size));
  } catch (const rt::FormatException&) {
    if (vmf::InputRecorder::FilesSwapped || !vmf::InputRecorder::PlayQueue.empty() || !OwnFileIsBack()) std::abort();
    return 0;
  }
  while (vmf::InputRecorder::TakeFrame()) {
  }
  vmf::InputRecorder::RestoreFiles();
  if (!OwnFileIsBack()) std::abort();
  // Nothing of the package stays in the data folder.
  if (engine::Files::ListFiles(vmf::InputRecorder::DataFolder().string(), "*").size() != 1) std::abort();
  vmf::InputRecorder::ResetForTests();
  return 0;
}
