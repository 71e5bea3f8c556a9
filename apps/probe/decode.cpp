// vmf_probe decode FILE: detects the charset of a file's bytes and prints its text as UTF-8.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "apps/probe/probe.h"
#include "framework/base/string_util.h"
#include "runtime/exceptions.h"

namespace {

int Decode(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: vmf_probe decode FILE\n");
    return 2;
  }
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "decode: cannot open %s\n", args[0].c_str());
    return 1;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  rt::ByteArray data = rt::ByteArray::FromVector(bytes);
  try {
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
