#include "framework/input/input_recorder.h"

#include "framework/app/scene.h"

namespace vmf {

void InputRecorder::RecordScene(const rt::Ref<Scene>& scene) {
  if (ActiveMode != 1 || !scene) return;
  RecordedScenes.push_back(scene->GetClassName());
}

}  // namespace vmf
