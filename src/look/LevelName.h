// LevelName: the level's title standing in the level's scene, over the board,
// on a fresh start; and the builder that puts it there.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class Camera;
class LineRenderer;
class Text;

// The title in the scene: its texts and the lines beside them, all in one
// colour. Its animation ("LevelName") fades it in ("FadeIn"), holds it
// ("Show"), fades it out ("FadeOut") and then turns it off ("TurnOff"); alpha
// follows those states. A level entered at a checkpoint shows no title.
class LevelName : public Component {
  public:
    Color color{0.27f, 0.24f, 0.30f, 1};
    std::vector<Ref<Text>> texts;
    std::vector<Ref<LineRenderer>> lines;
    // Across in the world: the board's, unless the view is narrower.
    float width = 1;
    bool updateAlpha = true;
    float alpha = 0;
    Ref<Animator> anim;

    void Awake() override;
    // Off at once when the level resumes at a checkpoint; else coloured and
    // standing in the main camera's view.
    void Start() override;
    // While updateAlpha: alpha from the animation's state, and the colours again.
    void Update() override;
    void Describe(Fields& f) override;

    // Disables the title (its animation's last event).
    void TurnOff();

  private:
    // Square to the camera, high in the middle of its view at the distance it
    // was built at, no wider than most of the view.
    void StandInView(const Camera& camera);
    void Recolor();
};

// The title of the running level scene over its board: the level's name (the
// text of the key "LevelName") between two lines, of the size of a board of lo..hi.
void BuildLevelName(const glm::vec3& lo, const glm::vec3& hi);

}  // namespace trio
