// A script component: the engine's messages arrive as these virtual calls. Order within a frame:
// awake when added (or when its object first becomes active), start before the behaviour's first
// update, then each frame update, coroutine steps, late update, one GUI call per GUI event and one
// for the repaint. Application messages (pause, focus, quit) arrive between frames.
#pragma once

#include <string>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"

namespace engine {

class Behaviour : public Component {
  RT_CLASS("engine.Behaviour")

 public:
  // The first awake failure since the last call, as logged; empty when none. The hosts ask after
  // building the first scene, so a start-up that failed ends the run as a failure.
  static std::string TakeAwakeFailure();

  bool Enabled() const { return enabled_; }
  // A change of the switch sends the enable or disable message.
  void SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on)
      OnEnable();
    else
      OnDisable();
  }
  bool Started() const { return started_; }

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}

  // Runs the first step now; the rest once a frame. A null coroutine is an argument failure.
  rt::Ref<CoroutineHandle> StartCoroutine(const rt::Ref<Coroutine>& routine);
  void StopCoroutine(const rt::Ref<CoroutineHandle>& handle);
  void StopAllCoroutines();

  // Frame driver side.
  void RunStart();
  void StepCoroutines(int32_t frame);

 protected:
  void Attached() override;
  void Activated() override;
  void DestroyNow() override;

 private:
  void Step(CoroutineHandle& h);
  void SendAwake();
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  std::vector<rt::Ref<CoroutineHandle>> routines_;
};

}  // namespace engine
