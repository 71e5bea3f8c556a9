// vmf_probe decode FILE: detects the charset of a file's bytes and prints its text as UTF-8.
#include <cstdio>
#include <vector>

#include "apps/probe/probe.h"
#include "engine/core/files.h"
#include "framework/base/string_util.h"
#include "runtime/exceptions.h"

namespace {

int Decode(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: vmf_probe decode FILE\n");
    return 2;
  }
  try {
    const rt::ByteArray data = engine::Files::ReadNamedFile(args[0]);
    rt::String charset = vmf::StringUtil::DetectCharset(data);
    std::printf("charset: %s\n", charset.IsNull() ? "none" : charset.ToUtf8().c_str());
    std::printf("%s\n", vmf::StringUtil::DecodeAuto(data).ToUtf8().c_str());
  } catch (const rt::Exception& e) {
    std::fprintf(stderr, "decode: %s\n", e.ToString().ToUtf8().c_str());
    return 1;
  }
  return 0;
}

probe::Registration reg("decode", "FILE", Decode);

}  // namespace
