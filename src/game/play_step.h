// The game-logic half of a play frame, in the play scene's order: clock and time bonus, item
// choice and use, paddle bounce, motion, collisions, blasts, item timers, game timers, lost balls.
#pragma once

void StepPlay();
