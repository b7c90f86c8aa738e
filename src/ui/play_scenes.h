// The scenes of a running game: stage intro, serve, play, miss, result, stage clear, scatter.
// Each is called once per frame by the scene dispatch.
#pragma once

void SceneStageIntro();
void SceneServe();
void ScenePlay();
void SceneMiss();
void SceneResult();
void SceneStageClear();
void SceneScatter();

// The field as it stands, every layer, nothing moved: the result screens and the pause screen.
void DrawStillField();

// The stage wallpaper for the current theme and stage; every place that changes the stage of a
// running game calls it.
void ReloadStageWallpaper();
