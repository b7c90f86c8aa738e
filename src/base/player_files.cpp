/*
 * Holds the one shared PlayerFiles; a reset clears its hooks too.
 */
#include "base/player_files.h"

PlayerFiles playerFiles;

void ResetPlayerFiles() { playerFiles = PlayerFiles{}; }
