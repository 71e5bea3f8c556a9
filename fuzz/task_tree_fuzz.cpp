// Any bytes read as a task tree give a tree or a failure, in time and memory bounded by the
// bytes, however deep they nest; a tree read writes bytes that read back to a tree as long.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/media/task_tree.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rt::ByteArray bytes = rt::ByteArray::FromRange(data, data + size);
  auto input = rt::New<vmf::ByteArrayInput>(bytes);
  vmf::TaskTree tree;
  try {
    tree.ReadTree(input);
  } catch (const rt::Exception&) {
    return 0;
  }
  // What was read is written, and the writing reads back (a failure there aborts).
  auto first = rt::New<vmf::ByteArrayOutput>();
  tree.WriteTree(first);
  vmf::TaskTree again;
  again.ReadTree(rt::New<vmf::ByteArrayInput>(first->ToArray()));
  if (again.Count() != tree.Count()) std::abort();
  tree.FindAll(-1);
  tree.Clear();
  return 0;
}
