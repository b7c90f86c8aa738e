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

// The stage wallpaper for the current theme and stage; every place that changes the stage of a
// running game calls it.
void ReloadStageWallpaper();
