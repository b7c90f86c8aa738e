// The two overlays drawn over the halted playfield: the pause menu (scene scPause), with the
// stage's comment when the ball still waits on the paddle, and the retry question after a game
// that ended before the end of its theme (scene scRetry).
#pragma once

#include <string_view>

#include "base/translation.h"

// Shown in the comment panel when the stage has no comment (the source text; it is translated
// where it is drawn).
inline constexpr std::string_view kNoCommentText = TextToTranslate("＜説明はありません＞");

// Scene handler, called once per frame while the scene is scPause.
void ScenePause();
// Scene handler, called once per frame while the scene is scRetry.
void SceneRetry();
