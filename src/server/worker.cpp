/*
 * Claims one job after another from the store, has its recording checked, and writes the verdict
 * back until stop is set. Each claim carries a token that must come back with the verdict or the
 * release. Those writes go through Persist, which repeats them when the database fails; database
 * errors elsewhere reach the catch in RunWorker, which waits and starts the round again. stop is
 * looked at between jobs and during sleeps, so a check under way is finished first.
 */
#include "server/worker.h"

#include <chrono>
#include <thread>

#include "server/log.h"
#include "server/player_key.h"
#include "server/store.h"
#include "server/verify.h"

namespace {

// Wall clock time, because these seconds are stored and compared by other processes. Waits and
// durations in this worker use the steady clock, which no clock change can move.
std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Sleeps in slices of 20 ms so that a stop is noticed quickly. The time is rounded up to whole
// slices: 50 ms becomes 60.
void Sleep(std::int32_t ms, const std::atomic<bool>& stop) {
  for (std::int32_t waited = 0; waited < ms && !stop; waited += 20) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Writes a verdict until the database takes it: a restarted database loses no check. Gives up
// when the lease would have run out (another worker has the job by then).
template <typename F>
void Persist(F&& write, std::int32_t leaseSeconds, const std::atomic<bool>& stop) {
  // Counted from this call, not from the claim. If the job passes to another worker in the
  // meantime, the store finds the lease lost and writes no verdict.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(leaseSeconds);
  std::int32_t backoff = 100;
  for (;;) {
    try {
      // Tried at least once, even when stop is already set. It may run several times, so it must
      // bear repeating. Only StoreError is caught; other exceptions pass through.
      write();
      return;
    } catch (const StoreError& e) {
      if (std::chrono::steady_clock::now() > until) {
        Log(LogLevel::error,
            std::string("verdict not written, the job will be taken again: ") + e.what());
        return;
      }
      Log(LogLevel::warning, std::string("writing the verdict again: ") + e.what());
      Sleep(backoff, stop);
      // The waits grow as 100, 200, 400, 800, 1600 and then 2000 ms.
      backoff = std::min(backoff * 2, 2000);
    }
  }
}

}  // namespace

int RunWorker(const ServerConfig& config, const std::atomic<bool>& stop) {
  const VerifyLimits limits{config.gameDir, config.checkSeconds, config.checkMemoryBytes};
  std::unique_ptr<Store> store;
  std::int32_t backoff = 100;
  std::int32_t idle = 20;
  auto lastSweep = std::chrono::steady_clock::now();
  Log(LogLevel::info, "started; checking with the game in " + config.gameDir);
  while (!stop) {
    try {
      // Opened inside the loop, so a database that is not up yet when the worker starts is tried
      // again like any other failure.
      if (!store) store = OpenStore(config.database);
      if (std::chrono::steady_clock::now() - lastSweep > std::chrono::seconds(60)) {
        // Noted before the call, so a sweep that fails is not repeated until another minute has
        // passed.
        lastSweep = std::chrono::steady_clock::now();
        // Request counts are kept by minute. In minute 100 everything before 98 goes, which keeps
        // the current minute and the two before it.
        store->ForgetRequestsBefore(Now() / 60 - 2);
      }
      const std::string token = NewPlayerKey();
      const std::optional<Job> job = store->Claim(token, Now(), config.leaseSeconds);
      // The claim got an answer, so the database works and the next failure starts again from the
      // short wait.
      backoff = 100;
      if (!job) {
        // Nothing to do: look again soon, less often the longer it stays quiet.
        Sleep(idle, stop);
        // The pause doubles from 20 ms up to 250 ms, and goes back to 20 as soon as there is a
        // job.
        idle = std::min(idle * 2, 250);
        continue;
      }
      idle = 20;
      // Catches a recording whose checks never came to a verdict, for instance because the worker
      // died each time. With maxAttempts 3 it is refused when attempts reads 4, without being
      // played again.
      if (job->attempts > config.maxAttempts) {
        Log(LogLevel::warning, "submission " + std::to_string(job->id) + " stopped " +
                                   std::to_string(job->attempts - 1) + " checks: refused");
        Persist(
            [&] {
              store->FinishRefused(job->id, token, "the check of this recording never finished",
                                   Now());
            },
            config.leaseSeconds, stop);
        continue;
      }
      const auto started = std::chrono::steady_clock::now();
      const Verification v = VerifyRecording(job->recording, limits);
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - started)
                          .count();
      const std::string what = "submission " + std::to_string(job->id) + " (" +
                               std::to_string(job->recording.size()) + " bytes, " +
                               std::to_string(ms) + " ms): ";
      switch (v.outcome) {
        case VerifyOutcome::accepted: {
          // Stays false both when the store reports the lease lost and when Persist gave up, so
          // the log line claims "accepted" only after a write that went through.
          bool written = false;
          Persist([&] { written = store->FinishAccepted(job->id, token, v.game, Now()); },
                  config.leaseSeconds, stop);
          Log(LogLevel::info, what + (written ? "accepted, " : "lease lost, not written: ") +
                                  v.game.theme + " " + v.game.variant + " " + v.game.mode +
                                  " score " + std::to_string(v.game.score));
          break;
        }
        case VerifyOutcome::refused:
          Persist([&] { store->FinishRefused(job->id, token, v.reason, Now()); },
                  config.leaseSeconds, stop);
          Log(LogLevel::info, what + "refused: " + v.reason);
          break;
        case VerifyOutcome::retry:
          Log(LogLevel::error, what + "could not be checked here: " + v.reason);
          // The release lets the job be claimed again without waiting for its lease to run out.
          // The pause after it keeps a worker that cannot check from taking the same job again at
          // once.
          Persist([&] { store->Release(job->id, token); }, config.leaseSeconds, stop);
          Sleep(1000, stop);
          break;
      }
    } catch (const StoreError& e) {
      // Reached by failures in opening, sweeping and claiming, since Persist deals with its own.
      // The wait doubles from 100 ms to at most 5 seconds.
      Log(LogLevel::warning, std::string("database: ") + e.what());
      Sleep(backoff, stop);
      backoff = std::min(backoff * 2, 5000);
    }
  }
  Log(LogLevel::info, "stopped");
  return 0;
}
