// A stand-in for a screen that is not built yet: its name on a dark page.
#pragma once

#include "engine/scene.h"

namespace app {

class Placeholder : public engine::Scene {
 public:
  using Scene::Scene;
  void create() override;
};

}  // namespace app
