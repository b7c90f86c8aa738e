// pelmarix-scores: the score server. One command runs it on one machine (the front and its
// workers, SQLite beside it); the front and the workers also run alone, on as many machines as
// wanted against one PostgreSQL database.
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/config.h"
#include "server/front.h"
#include "server/log.h"
#include "server/store.h"
#include "server/verify.h"
#include "server/worker.h"
#include "version.h"

// The environment passed on to posix_spawn, so that workers start with the same variables as the
// front. POSIX leaves this declaration to the program.
extern char** environ;

namespace {

// Set by OnStopSignal, and by RunFront once the listener has returned. It is atomic because the
// signal handler, the main thread and the watcher thread all touch it.
std::atomic<bool> stopping{false};
httplib::Server* runningFront = nullptr;

// Very few calls are allowed inside a signal handler, so it just raises the flag. In the front,
// the watcher thread polls the flag about every 50 ms and does the actual stopping.
void OnStopSignal(int) { stopping = true; }

const char* kHelp =
    "Usage: pelmarix-scores [--config FILE] [--set KEY=VALUE]... [COMMAND]\n"
    "Commands:\n"
    "  serve        the HTTP front and its worker processes (the default)\n"
    "  front        the HTTP front only\n"
    "  worker       one worker only: checks the recordings waiting in the database\n"
    "  migrate      bring the database's schema up to date and exit\n"
    "  check FILE   check one recording here and print what the server would keep\n"
    "Settings (config file lines \"key = value\", or --set): address, port, database\n"
    "(sqlite:PATH or a PostgreSQL connection string), game_dir, workers, http_threads,\n"
    "max_recording_bytes, wait_seconds, check_seconds, lease_seconds, max_attempts,\n"
    "check_memory_bytes, submissions_per_minute, requests_per_minute, trust_forwarded_for,\n"
    "read_timeout_seconds, web_dir, web_url, log_level.\n";

void WatchSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // Writing to a connection the client has closed would otherwise kill the process; with the
  // signal ignored, the write fails with an error instead.
  signal(SIGPIPE, SIG_IGN);
}

// Turns a StoreError into a log line and false, which main maps to exit status 1. Other exception
// types pass through.
bool MigrateStore(const ServerConfig& config) {
  try {
    auto store = OpenStore(config.database);
    store->Migrate();
    Log(LogLevel::info, "database schema at version " + std::to_string(store->SchemaVersion()));
    return true;
  } catch (const StoreError& e) {
    Log(LogLevel::error, e.what());
    return false;
  }
}

// The workers of `serve`: this same program with the command "worker", started again when one
// ends by itself.
pid_t SpawnWorker(const std::vector<std::string>& arguments, std::int32_t number) {
  // Works on a copy, since each worker needs its own number. With the arguments "--set port=8080"
  // and number 2, the command line becomes: program name, --set port=8080 --worker-number 2
  // worker.
  std::vector<std::string> args = arguments;
  args.push_back("--worker-number");
  args.push_back(std::to_string(number));
  args.push_back("worker");
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must be complete by now: a later
  // push_back could move the strings and leave the pointers dangling.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // /proc/self/exe names the running program whatever argv[0] or the current directory say. A
  // failed start gives -1, a value the loops in RunFront skip.
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Runs until a signal stops the listener, which blocks the calling thread; a second thread watches
// the flag and the workers meanwhile. Empty workerArguments mean a front without workers. Returns
// 1 when the port cannot be bound and 0 after an orderly stop.
int RunFront(const ServerConfig& config, const std::vector<std::string>& workerArguments) {
  httplib::Server server;
  SetUpFront(server, config);
  std::vector<pid_t> workers(static_cast<std::size_t>(workerArguments.empty() ? 0 : config.workers),
                             -1);
  for (std::size_t i = 0; i < workers.size(); ++i) {
    workers[i] = SpawnWorker(workerArguments, static_cast<std::int32_t>(i + 1));
  }
  // Binding is separate from listening so that a port already in use is reported here, before the
  // watcher starts. The workers are running by this point and must be told to end, or they would
  // outlive the front.
  if (!server.bind_to_port(config.address, config.port)) {
    Log(LogLevel::error, "cannot listen on " + config.address + ":" + std::to_string(config.port));
    for (pid_t pid : workers) {
      if (pid > 0) kill(pid, SIGTERM);
    }
    return 1;
  }
  runningFront = &server;
  // Stops the front at a signal, and keeps the workers running.
  std::thread watcher([&] {
    while (!stopping) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      for (std::size_t i = 0; i < workers.size(); ++i) {
        int status = 0;
        // WNOHANG makes waitpid return 0 at once for a worker still running, and its pid when it
        // has ended, which also clears the zombie. The flag is read last, so a worker that ends
        // during the stop is not replaced.
        if (workers[i] > 0 && waitpid(workers[i], &status, WNOHANG) == workers[i] && !stopping) {
          Log(LogLevel::warning, "worker " + std::to_string(i + 1) + " ended; starting it again");
          workers[i] = SpawnWorker(workerArguments, static_cast<std::int32_t>(i + 1));
        }
      }
    }
    // Makes listen_after_bind return in the main thread, which then goes on to end the workers.
    server.stop();
  });
  // A PostgreSQL connection string can hold a password, so just the word PostgreSQL is logged for
  // it; an sqlite: setting is logged in full.
  Log(LogLevel::info,
      "serving on http://" + config.address + ":" + std::to_string(config.port) + " with " +
          std::to_string(workers.size()) + " workers, database " +
          (config.database.starts_with("sqlite:") ? config.database : std::string("PostgreSQL")));
  server.listen_after_bind();
  // The listener can also return without a signal. The watcher loops until this flag is set, so
  // the join below would hang without it.
  stopping = true;
  watcher.join();
  // The workers finish the job in hand, then end.
  for (pid_t pid : workers) {
    if (pid > 0) kill(pid, SIGTERM);
  }
  // Waiting is a separate loop so that all workers have their signal before the first wait; they
  // finish side by side instead of one after another.
  for (pid_t pid : workers) {
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
  }
  Log(LogLevel::info, "stopped");
  return 0;
}

// Prints one line of JSON on standard output and gives the verdict as exit status: 0 accepted, 3
// refused, 1 retry, 2 when the file cannot be read. It opens no store itself, and main calls it
// before migrating.
int CheckOne(const ServerConfig& config, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "pelmarix-scores: cannot read %s\n", path.c_str());
    return 2;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const Verification v =
      VerifyRecording(bytes, {config.gameDir, config.checkSeconds, config.checkMemoryBytes});
  nlohmann::json out{{"outcome", v.outcome == VerifyOutcome::accepted  ? "accepted"
                                 : v.outcome == VerifyOutcome::refused ? "refused"
                                                                       : "retry"}};
  // The key is left out when there is no reason, and "game" below is present for an accepted
  // recording alone, so a reader of the output must allow for both being absent.
  if (!v.reason.empty()) out["reason"] = v.reason;
  if (v.outcome == VerifyOutcome::accepted) {
    nlohmann::json tables = nlohmann::json::array();
    for (const auto& e : v.game.entries) tables.push_back(e.table);
    out["game"] = {{"theme", v.game.theme}, {"variant", v.game.variant}, {"mode", v.game.mode},
                   {"score", v.game.score}, {"time_ms", v.game.timeMs},  {"blocks", v.game.blocks},
                   {"stage", v.game.stage}, {"cleared", v.game.cleared}, {"tables", tables}};
  }
  std::puts(out.dump().c_str());
  return v.outcome == VerifyOutcome::accepted ? 0 : v.outcome == VerifyOutcome::refused ? 3 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string configPath;
  std::vector<std::string> overrides;
  // Collects what a worker needs to load the same settings: the program name and each --config and
  // --set in their order. The command is left out, as SpawnWorker appends its own.
  std::vector<std::string> workerArguments{argv[0]};
  std::string command = "serve";
  std::string checkPath;
  std::string workerNumber;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that needs a value but stands last fails this test, falls through to the final
    // branch and is reported as an unknown argument.
    const bool hasValue = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--version") {
      std::puts("pelmarix-scores " PELMARIX_VERSION);
      return 0;
    } else if (a == "--config" && hasValue) {
      configPath = argv[++i];
      workerArguments.insert(workerArguments.end(), {a, configPath});
    } else if (a == "--set" && hasValue) {
      overrides.emplace_back(argv[++i]);
      workerArguments.insert(workerArguments.end(), {a, overrides.back()});
    } else if (a == "--worker-number" && hasValue) {
      workerNumber = argv[++i];
    } else if (a == "serve" || a == "front" || a == "worker" || a == "migrate") {
      // A later command replaces an earlier one: "front migrate" migrates.
      command = a;
    } else if (a == "check" && hasValue) {
      command = a;
      checkPath = argv[++i];
    } else {
      std::fprintf(stderr, "pelmarix-scores: unknown argument \"%s\"\n%s", a.c_str(), kHelp);
      return 2;
    }
  }
  ServerConfig config;
  std::string error;
  // Runs in workers too, which read the settings again from the arguments handed down. A bad
  // setting ends the program with status 2 before any signal handling or database work.
  if (!LoadServerConfig(configPath, overrides, config, error)) {
    std::fprintf(stderr, "pelmarix-scores: %s\n", error.c_str());
    return 2;
  }
  LogLevel level = LogLevel::info;
  if (!ParseLogLevel(config.logLevel, level)) {
    std::fprintf(stderr, "pelmarix-scores: log_level takes debug, info, warning or error\n");
    return 2;
  }
  SetLogLevel(level);
  WatchSignals();

  if (command == "check") return CheckOne(config, checkPath);
  if (command == "worker") {
    SetLogRole(workerNumber.empty() ? "worker" : "worker " + workerNumber);
    return RunWorker(config, stopping);
  }
  SetLogRole(command == "migrate" ? "migrate" : "front");
  // The front migrates before it serves; workers wait for a schema that is there.
  if (!MigrateStore(config)) return 1;
  if (command == "migrate") return 0;
  // serve and front differ just in this argument. For serve the list holds at least the program
  // name, so it is never taken for the empty list that means no workers.
  return RunFront(config, command == "serve" ? workerArguments : std::vector<std::string>{});
}
