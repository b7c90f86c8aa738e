// The play screen's layers, drawn from the game state (read only). Each routine draws one layer;
// the game scenes call them in their own order.
#pragma once

#include <cstdint>

// Every layer in the play scene's order: wallpaper, ball and paddle shadows, blocks, shots and
// coins, walls, panel, effects, balls and paddle.
void DrawPlayScreen();

// The wallpaper surface into the play area or the whole screen.
void DrawWallpaperArea();
// Block shadows, then every standing block with its hit flash and its crack.
void DrawBlocks();
// The three walls and the two corners.
void DrawWalls();
// Beams, the muzzle flashes and falling coins.
void DrawShotsAndCoins();
// The side panel: score, time, lives, items and gauges.
void DrawPanel();
// Ball trails, balls, the aiming line, the paddle's after-images, the paddle and its guns.
// The aiming line takes one random number per row from the game's generator.
void DrawBallsAndPaddle();

