// scene_shell_demo: drives the scene stack headless from a script and prints, per tick, the
// lifecycle calls, the passes, updates per scene, states, soft keys, frame rate and a draw log.
//
// Script format: one command per line; '#' starts a comment; words are separated by spaces and
// options are key=value words. A script runs within the limits of run_script.h; a bad line ends
// it with "line N: ..." on standard error and exit status 1. Commands of the harness itself:
//
//   config NAME 0|1            set a Config switch (SceneDrawOption, InGameDialogs, SlowMotionKey, LogEnabled)
//   default-rate N             the stack's default frame rate (20 at start)
//   frame-ms N                 clock advance per tick (50 at start)
//   scene NAME [KIND] [opts]   create a scene (KIND "test" by default; others come from SceneKind files)
//   push NAME [above=PRED]     push (above a predecessor)
//   switch NAME [async]        SwitchTo, synchronous or on the transition worker
//   finish NAME | finish-top   mark finishing
//   bring-to-top NAME | send-to-back NAME | unwind | finish-all
//   tick [N]                   N frames: clock, main-thread queue, Tick, Draw, then a summary line
//   advance MS                 move the clock without a frame (a slow tick)
//   key back|escape|hold-star|release-star
//   when NAME update ACTION    one-shot action in NAME's next update: switch-self, switch:B, push:B,
//                              finish, finish:B, hold:N, fail (throws)
//   hold N | throttle 0|1 | redraw | full-redraw | skip-draw
//   overlay NAME|none          the overlay scene
//   web-panel NAME [back=1]    a web view panel of the component back end (a fake that cannot go back)
//   node SCENE NAME [group=G] [order=O] [alpha=A] [kind=K]
//   native-answer N            answer of the native exit dialog
//   dialog-result N            result of the in-game message dialog
//   app-pause | app-resume | app-inactive | app-active | shutdown
//   post-event K               post an application event of that kind
//   await NAME                 wait until NAME's gated start or finish runs on the worker
//   open NAME                  let NAME's gated operation continue
//   join                       wait until the transition worker has ended
//   echo TEXT                  print the text
//
// Test-scene options: id=N rate=F update=U catchup=1 transparent=1 unwind=0|1 back=0|1 covered=0|1
// start-false=N finish-false=N update-false=N resume-false=N keys=LEFT,RIGHT event=K gate=1
// fail-start=1 busy=ALPHA (draws the busy indicator with that alpha).
//
// Other files may add scene kinds and commands (they are linked straight into the program, so
// static registration is safe):
//   static shell::SceneKind kind("dialog", [](shell::Shell& sh, const std::string& name,
//                                             const shell::Options& o) { return scene; });
//   static shell::Command cmd("press", [](shell::Shell& sh, const std::vector<std::string>& w) { ... });
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/scene_shell/run_script.h"

#include "framework/app/scene.h"
#include "framework/app/scene_stack.h"
#include "framework/input/device_screen.h"

namespace shell {

using Options = std::map<std::string, std::string>;

// A bad line or a failed command: ends the script with the message after "line N: ".
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // One output line (a newline is added).
  virtual void Print(const std::string& line) = 0;
  virtual vmf::SceneStack& Stack() = 0;
  virtual vmf::DeviceScreen& Screen() = 0;
  // The scene of that script name; a missing one raises an error that ends the script.
  virtual rt::Ref<vmf::Scene> SceneNamed(const std::string& name) = 0;
  // The script name of a scene ("?" for scenes the script did not create).
  virtual std::string NameOf(const vmf::Scene* scene) = 0;
  virtual void Frames(int32_t n) = 0;
  virtual const RunLimits& Limits() = 0;
  // Runs `undo` when the script ends: for global state a command changes.
  virtual void AtEnd(std::function<void()> undo) = 0;
};

// Word `i` of a command line; a missing one raises the script error.
const std::string& Word(const std::vector<std::string>& w, size_t i);
// Number(text) within [lo, hi], else the script error naming `what`.
int32_t NumberIn(const std::string& text, int32_t lo, int32_t hi, const std::string& what);

// A whole int32 in decimal; anything else (a trailing letter, out of range) raises the script
// error that names the line.
int32_t Number(const std::string& text);
int32_t IntOption(const Options& o, const std::string& key, int32_t fallback);

using SceneMaker = std::function<rt::Ref<vmf::Scene>(Shell&, const std::string& name, const Options& options)>;
using CommandRun = std::function<void(Shell&, const std::vector<std::string>& words)>;

struct SceneKind {
  SceneKind(const char* kind, SceneMaker make);
};
struct Command {
  Command(const char* name, CommandRun run);
};

std::map<std::string, SceneMaker>& SceneKinds();
std::map<std::string, CommandRun>& Commands();

}  // namespace shell
