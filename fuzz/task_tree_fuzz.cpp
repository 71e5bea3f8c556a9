// Any bytes read as a task tree give a tree or a failure, in time and memory bounded by the
// bytes, however deep they nest; a tree read writes bytes that read back to the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
  // Written, read back and written again, the tree gives the same bytes (the first writing
  // normalises what reading tolerates: booleans other than 1, text that is not UTF-8).
  auto first = rt::New<vmf::ByteArrayOutput>();
  tree.WriteTree(first);
  vmf::TaskTree again;
  again.ReadTree(rt::New<vmf::ByteArrayInput>(first->ToArray()));
  auto second = rt::New<vmf::ByteArrayOutput>();
  again.WriteTree(second);
  const rt::ByteArray a = first->ToArray(), b = second->ToArray();
  if (a.Length() != b.Length() || std::memcmp(a.Data(), b.Data(), static_cast<size_t>(a.Length())) != 0) std::abort();
  tree.FindAll(-1);
  tree.Clear();
  return 0;
}
