// Background music: one track at a time from the music folders, named without an extension; the
// extension is the first of settings.musicExtensions for which a file exists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// True when base + one of the configured extensions names an existing file.
bool MusicFileExists(std::string_view base);
// base + the first configured extension, in list order, that the player can decode and for
// which a file exists; then the same for the shipped counterpart of a base in the player's music
// folder; empty when none does (a lone "game1.wma" is then no track at all).
std::string CompleteMusicPath(std::string_view base);

// Plays the track base (a path without extension), lets it go on when it already plays, or stops
// the music when base is empty or names no file. With BGM 0 nothing starts or stops.
void PlayMusic(std::string_view base);
// A track of the menus: the player's data folder + "music/" + name ("title", "select",
// "nameentry").
void PlayMenuMusic(std::string_view name);

// The folder of the game tracks: the player's data folder + "music/" + the theme's file name
// without extension when Music is -1 ("Sync Theme"), else MusicDir.
std::string GameMusicFolder(std::string_view themeFileName);
// Chooses the game track by the BGM setting for stage stageIndex (0-based) from folder.
void PlayGameMusicFrom(const std::string& folder, std::int32_t stageIndex);
// The game tracks of the chosen theme for stage stageIndex (the game plays them from
// game/stage_start.h for the stage being played).
void PlayThemeMusic(std::int32_t stageIndex);

// The player's volume from BGMVolume (start-up and the options screen).
void ApplyMusicVolume();
