// A worker process: takes jobs from the database one at a time, checks each recording and
// writes the verdict. Any number run on any number of machines against one database; a worker
// killed mid-job loses nothing (its lease runs out and another takes the job again).
#pragma once

#include <atomic>

#include "server/config.h"

// Runs until stop is set (the job in hand is finished first). Returns the process's exit code.
int RunWorker(const ServerConfig& config, const std::atomic<bool>& stop);
