// The stage select (scene scStageSelect): the current stage of the chosen theme as it will be
// played, stepping through the stages and the themes, the two stage records of the shown stage,
// and Start, which plays that one stage.
#pragma once

// Scene handler, called once per frame while the scene is scStageSelect.
void SceneStageSelect();
