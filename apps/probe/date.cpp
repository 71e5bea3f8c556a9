// vmf_probe date MILLIS PATTERN: the instant formatted in the off-device zone.
#include <cstdio>

#include "apps/probe/probe.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/calendar_fields.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace {

int RunDate(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: vmf_probe date MILLIS PATTERN\n");
    return 2;
  }
  int64_t ms = 0;
  // Text that does not parse ends with status 2, like a wrong argument count; an rt::Exception
  // from the calendar work below gives 1.
  if (!rt::TryParseInt64(rt::String::FromUtf8(args[0]), ms)) {
    std::fprintf(stderr, "date: not a number of milliseconds: %s\n", args[0].c_str());
    return 2;
  }
  auto core = rt::New<vmf::AppCore>();
  core->Awake();
  vmf::AppCore::SetInstance(core);
  // Set before the calendar is made and formatted, so both steps run with the flag on.
  vmf::Config::OffDevice = true;
  try {
    // Now only supplies the object: SetMillis puts the requested instant in place before Format
    // reads it.
    auto calendar = vmf::CalendarFields::Now();
    calendar->SetMillis(ms);
    std::printf("%s\n", calendar->Format(rt::String::FromUtf8(args[1])).ToUtf8().c_str());
  } catch (const rt::Exception& e) {
    std::fprintf(stderr, "date: %s\n", e.ToString().ToUtf8().c_str());
    return 1;
  }
  return 0;
}

probe::Registration reg("date", "MILLIS PATTERN", RunDate);

}  // namespace
