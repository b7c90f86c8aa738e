/*
 * Serves the score API, the HTML pages and the health check over HTTP. SetUpFront registers
 * everything on the server: a pre-routing step counts each request except /health against its
 * address, then the matching route borrows a store from the shared StorePool and answers as JSON,
 * HTML or a recording. A submission is checked by its headers first, then read, stored and
 * followed in the database until its state is final or the wait runs out. The handlers do their
 * work inside Guard, so an exception becomes an error answer.
 */
#include "server/front.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/log.h"
#include "server/page.h"
#include "server/player_key.h"
#include "server/store.h"

namespace {

using nlohmann::json;

// Wall-clock time, so that fronts on different machines agree on the number of the current minute.
std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// One store per serving thread, opened on first use and kept: the front itself remembers
// nothing of a request once it is answered.
class StorePool {
 public:
  explicit StorePool(std::string database) : database_(std::move(database)) {}
  class Lease {
   public:
    Lease(StorePool& pool, std::unique_ptr<Store> store) : pool_(pool), store_(std::move(store)) {}
    // Runs on every way out of a handler, early returns and exceptions included, so a borrowed
    // store comes back to the pool.
    ~Lease() {
      if (store_) pool_.Return(std::move(store_));
    }
    // Take can still return a Lease by value, because the object is built directly in the caller's
    // variable and needs no copy or move.
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Store* operator->() { return store_.get(); }

   private:
    // The pool must outlive the lease; the handlers see to that by each holding a shared_ptr to
    // it.
    StorePool& pool_;
    std::unique_ptr<Store> store_;
  };
  // Reuses the store returned last, or opens one when none is free. The pool therefore grows to
  // the largest number of leases held at the same time and does not shrink.
  Lease Take() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      if (!free_.empty()) {
        auto store = std::move(free_.back());
        free_.pop_back();
        return Lease(*this, std::move(store));
      }
    }
    // Opened after the lock is released, so a slow connection does not hold up threads that take
    // or return other stores.
    return Lease(*this, OpenStore(database_));
  }

 private:
  void Return(std::unique_ptr<Store> store) {
    const std::lock_guard<std::mutex> hold(lock_);
    free_.push_back(std::move(store));
  }
  std::string database_;
  std::mutex lock_;
  std::vector<std::unique_ptr<Store>> free_;
};

void SendJson(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump() + "\n", "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& message) {
  SendJson(res, status, json{{"error", message}});
}

// The address that the limits are counted on and that is stored with a submission. With a trusted
// proxy, "a, b" gives "b", the entry added by the nearest proxy. A header that is blank after its
// last comma falls back to the peer's own address.
std::string Address(const httplib::Request& req, const ServerConfig& config) {
  if (config.trustForwardedFor && req.has_header("X-Forwarded-For")) {
    const std::string chain = req.get_header_value("X-Forwarded-For");
    const auto comma = chain.rfind(',');
    std::string last = comma == std::string::npos ? chain : chain.substr(comma + 1);
    const auto first = last.find_first_not_of(' ');
    return first == std::string::npos ? req.remote_addr : last.substr(first);
  }
  return req.remote_addr;
}

json GameJson(const VerifiedGame& g) {
  // Made as an array from the start, so that a game in no table gives [] and not null.
  json tables = json::array();
  for (const VerifiedGame::Entry& e : g.entries) tables.push_back(e.table);
  return json{{"theme", g.theme}, {"variant", g.variant}, {"mode", g.mode},
              {"score", g.score}, {"time_ms", g.timeMs},  {"blocks", g.blocks},
              {"stage", g.stage}, {"cleared", g.cleared}, {"tables", tables}};
}

// The answer about a submission, and the HTTP status it goes with.
int StatusJson(const SubmissionStatus& s, json& body) {
  body = json{{"id", s.id}, {"state", s.state}, {"player", s.playerName}};
  if (!s.reason.empty()) body["reason"] = s.reason;
  if (s.game) {
    body["game"] = GameJson(*s.game);
    body["recording"] = "/api/v1/games/" + std::to_string(s.id) + ".rec";
  }
  if (s.state == "accepted") return 200;
  if (s.state == "refused") return 422;
  // Any state other than accepted or refused counts as still under way, which is what 202 tells
  // the client.
  return 202;
}

// Runs a handler, turning a database that cannot be reached into 503 for this request only.
template <typename F>
void Guard(httplib::Response& res, F&& handler) {
  try {
    handler();
  } catch (const StoreError& e) {
    // The exception's text goes to the log only; the client gets a fixed sentence.
    Log(LogLevel::warning, std::string("database: ") + e.what());
    SendError(res, 503, "the score database cannot be reached just now; try again later");
  } catch (const std::exception& e) {
    Log(LogLevel::error, std::string("request failed: ") + e.what());
    SendError(res, 500, "the server failed on this request");
  }
}

// Takes the length of each character from the high bits of its first byte, then checks that the
// bytes after it have the form 10xxxxxx. For C3 A9, C3 >> 5 is 6, so n is 2, and A9 & C0 is 80, so
// the pair passes. A continuation byte in first place matches none of the patterns, gets n = 0 and
// fails.
bool ValidUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The length test comes before the inner loop, which would otherwise read past the end of a
    // text cut off inside a character.
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    if (n == 2 && c < 0xC2) return false;  // overlong
    i += n;
  }
  return true;
}

}  // namespace

bool IsPlayerName(const std::string& name) {
  // The limit counts bytes, so a name of three-byte characters holds at most eight of them. The
  // empty test has to come first, since front and back need at least one character.
  if (name.empty() || name.size() > 24 || !ValidUtf8(name)) return false;
  if (name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // taken for control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

// To be called before the server starts listening. The handlers keep copies of config and share
// the pool, so the caller's config need not live on after the call.
void SetUpFront(httplib::Server& server, const ServerConfig& config) {
  auto pool = std::make_shared<StorePool>(config.database);
  // Where the table pages' watch links lead: web_url wins over web_dir, and the text stays empty
  // when neither is set.
  const std::string watchBase = !config.webUrl.empty()   ? config.webUrl
                                : !config.webDir.empty() ? std::string("/play/")
                                                         : std::string();

  // The server calls this when it starts to listen, and it owns and deletes the queue it gets.
  server.new_task_queue = [threads = config.httpThreads] {
    return new httplib::ThreadPool(static_cast<std::size_t>(threads));
  };
  server.set_read_timeout(config.readTimeoutSeconds, 0);
  server.set_write_timeout(config.readTimeoutSeconds, 0);
  // An idle connection occupies one of the pool's threads, so it is kept for a short time only.
  server.set_keep_alive_timeout(5);
  // This limit belongs to the HTTP library; the submission handler also counts the unpacked bytes
  // itself.
  server.set_payload_max_length(static_cast<std::size_t>(config.maxRecordingBytes));
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    // The path only: query values and headers (the player key) stay out of the log.
    Log(LogLevel::info,
        req.method + " " + req.path + " " + std::to_string(res.status) + " " + req.remote_addr);
  });

  // Per-address limits, counted in the database so that they hold across every front.
  server.set_pre_routing_handler(
      [pool, config](const httplib::Request& req, httplib::Response& res) {
        // Health checks use up no one's limit, and with the database down they still reach their
        // own handler, which answers in its own form.
        if (req.path == "/health") return httplib::Server::HandlerResponse::Unhandled;
        bool limited = false;
        Guard(res, [&] {
          const std::string address = Address(req, config);
          // Seconds 120 to 179 all give minute 2, so the limits apply to clock minutes and not to
          // the last sixty seconds.
          const std::int64_t minute = Now() / 60;
          auto store = pool->Take();
          limited = !store->CountRequest(address, "request", minute, config.requestsPerMinute);
          // A POST counts against both limits, but one already over the general limit is not
          // counted as a submission.
          if (!limited && req.method == "POST") {
            limited = !store->CountRequest(address, "submit", minute, config.submissionsPerMinute);
          }
          if (limited) {
            res.set_header("Retry-After", "60");
            SendError(res, 429, "too many requests from this address; wait a minute");
          }
        });
        // On 429 or 503 the answer is already in res, and Handled sends it without running a
        // route.
        return limited || res.status == 503 ? httplib::Server::HandlerResponse::Handled
                                            : httplib::Server::HandlerResponse::Unhandled;
      });

  server.Get("/health", [pool](const httplib::Request&, httplib::Response& res) {
    Guard(res, [&] {
      auto store = pool->Take();
      const QueueCounts c = store->Counts();
      SendJson(res, 200,
               json{{"status", "ok"},
                    {"schema", store->SchemaVersion()},
                    {"queued", c.queued},
                    {"running", c.running},
                    {"accepted", c.accepted},
                    {"refused", c.refused}});
    });
    // Replaces the error body written by Guard, so that a monitor finds a "status" field in this
    // case too.
    if (res.status == 503)
      res.set_content("{\"status\":\"database unreachable\"}\n", "application/json");
  });

  // The form with a content reader runs before the body is read, so a bad name or key is refused
  // without unpacking a recording.
  server.Post("/api/v1/games", [pool, config](const httplib::Request& req, httplib::Response& res,
                                              const httplib::ContentReader& reader) {
    // Declared outside Guard because the connection handling after it needs the value even when
    // the handler returned early or threw.
    bool bodyRead = false;
    Guard(res, [&] {
      const std::string name = req.get_header_value("X-Pelmarix-Name");
      if (!IsPlayerName(name)) {
        SendError(res, 400,
                  "X-Pelmarix-Name must hold a player name: 1 to 24 bytes of UTF-8, no control "
                  "characters, no space at either end");
        return;
      }
      std::string key = req.get_header_value("X-Pelmarix-Key");
      if (!key.empty() && !IsPlayerKey(key)) {
        SendError(res, 400, "X-Pelmarix-Key is not a player key");
        return;
      }
      auto store = pool->Take();
      const std::optional<std::string> owner = store->PlayerKeyHash(name);
      // A name that has an owner needs the owner's key; a missing key is refused just like a wrong
      // one. A name without an owner accepts the key that was sent, or gets a new one below.
      if (owner && (key.empty() || !SameHash(*owner, PlayerKeyHash(key)))) {
        SendError(res, 409, "the name is taken by another player key");
        return;
      }
      std::string newKey;
      if (key.empty()) {
        newKey = NewPlayerKey();
        key = newKey;
      }
      // The body as gzip is undone, cut off past the cap (a small gzip can unpack to gigabytes).
      std::string body;
      bool tooBig = false;
      bodyRead = true;
      const bool read = reader([&](const char* data, std::size_t length) {
        // Tested before the append, so body never grows past the cap: with a cap of 4194304, a
        // body of 4194000 bytes and a piece of 400 is stopped. Returning false ends the reading
        // and makes reader return false too.
        if (body.size() + length > static_cast<std::size_t>(config.maxRecordingBytes)) {
          tooBig = true;
          return false;
        }
        body.append(data, length);
        return true;
      });
      // The library can refuse a body by its declared length without calling the function above,
      // which leaves tooBig unset. Comparing Content-Length here turns that case into 413 instead
      // of 400. A missing header counts as 0.
      if (!read && std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10) >
                       static_cast<std::uint64_t>(config.maxRecordingBytes)) {
        tooBig = true;
      }
      if (tooBig) {
        SendError(
            res, 413,
            "a recording may hold at most " + std::to_string(config.maxRecordingBytes) + " bytes");
        return;
      }
      if (!read) {
        SendError(res, 400, "the recording could not be read");
        return;
      }
      // Only the opening words are checked here; the verdict on the game itself is read from the
      // database below.
      if (!body.starts_with("pelmarix-replay ")) {
        SendError(res, 422, "not a recording of this game");
        return;
      }
      // The hash is taken over the unpacked bytes, so a recording has the same one whether or not
      // it was sent as gzip.
      const SubmitResult submitted = store->Submit(
          {Sha256Hex(body), body, name, PlayerKeyHash(key), Address(req, config)}, Now());
      Log(LogLevel::info, "submission " + std::to_string(submitted.id) + " from \"" + name + "\"" +
                              (submitted.duplicate ? " (sent before)" : ""));
      // Waits a while for the verdict, reading the database only, so any worker can give it.
      std::int32_t wait = config.waitSeconds;
      if (req.has_param("wait")) {
        // The client can shorten the wait but not lengthen it: with a setting of 15, "60" gives 15
        // and "-5" gives 0. Text that is not a number also gives 0, which means an answer at once.
        wait = std::clamp(std::atoi(req.get_param_value("wait").c_str()), 0, config.waitSeconds);
      }
      // The steady clock keeps the wait right when the system time is changed.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
      std::optional<SubmissionStatus> status = store->Status(submitted.id);
      std::int32_t pause = 20;
      // The pauses run 20, 40, 80, 160 and then 250 ms, so a quick verdict is seen early and a
      // slow one costs about four queries a second. The request keeps its thread and its store all
      // this while, so http_threads also bounds how many submissions can wait together.
      while (status && (status->state == "queued" || status->state == "running") &&
             std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        pause = std::min(pause * 2, 250);
        status = store->Status(submitted.id);
      }
      if (!status) {
        SendError(res, 500, "the submission was not kept");
        return;
      }
      json answer;
      const int code = StatusJson(*status, answer);
      if (submitted.duplicate) answer["duplicate"] = true;
      // Shown this once: the game keeps it so that no one else can post under the name.
      if (!newKey.empty() && !submitted.duplicate) answer["player_key"] = newKey;
      // A client whose wait ran out with 202 asks for the verdict here later.
      answer["status_url"] = "/api/v1/games/" + std::to_string(submitted.id);
      SendJson(res, code, answer);
    });
    // A body refused unread (or read only in part) is not taken for the connection's next
    // request: the connection ends with the answer.
    if (!bodyRead || res.status == 413 || res.status == 400) res.set_header("Connection", "close");
  });

  // Eighteen digits always fit in 64 bits, so stoll cannot overflow on a number that matches. The
  // pattern must match the whole path, so a path ending in .rec goes to the next route.
  server.Get(R"(/api/v1/games/(\d{1,18}))",
             [pool](const httplib::Request& req, httplib::Response& res) {
               Guard(res, [&] {
                 auto store = pool->Take();
                 const auto status = store->Status(std::stoll(req.matches[1].str()));
                 if (!status) {
                   SendError(res, 404, "no such submission");
                   return;
                 }
                 json answer;
                 const int code = StatusJson(*status, answer);
                 // Looking up a refused game is itself a success, so 422 becomes 200 here and the
                 // state field carries the refusal. A game still under way keeps its 202.
                 SendJson(res, code == 422 ? 200 : code, answer);
               });
             });

  server.Get(R"(/api/v1/games/(\d{1,18})\.rec)", [pool](const httplib::Request& req,
                                                        httplib::Response& res) {
    Guard(res, [&] {
      auto store = pool->Take();
      const auto id = req.matches[1].str();
      const auto recording = store->AcceptedRecording(std::stoll(id));
      if (!recording) {
        SendError(res, 404, "no verified game of that number");
        return;
      }
      // The pattern lets only digits into id, so it needs no escaping in the header.
      res.set_header("Content-Disposition", "attachment; filename=\"pelmarix-" + id + ".rec\"");
      res.set_content(*recording, "application/octet-stream");
    });
  });

  // One path segment of a table's address. A segment with other characters or more than 40 of them
  // matches no route and ends as 404.
  const std::string part = R"(([A-Za-z0-9_\-]{1,40}))";
  server.Get("/api/v1/tables/" + part + "/" + part + "/" + part, [pool](const httplib::Request& req,
                                                                        httplib::Response& res) {
    Guard(res, [&] {
      auto store = pool->Take();
      const TableName name{req.matches[1], req.matches[2], req.matches[3]};
      json entries = json::array();
      std::int32_t place = 0;
      for (const TableRow& row : store->Table(name, 100)) {
        // Places count from 1 in the order the store returns the rows, so rows with equal scores
        // still get different places.
        entries.push_back(json{{"place", ++place},
                               {"player", row.player},
                               {"score", row.score},
                               {"time_ms", row.timeMs},
                               {"blocks", row.blocks},
                               {"game", row.game},
                               {"recording", "/api/v1/games/" + std::to_string(row.game) + ".rec"},
                               {"accepted_at", row.acceptedAt}});
      }
      SendJson(res, 200,
               json{{"theme", name.theme},
                    {"variant", name.variant},
                    {"table", name.table},
                    {"entries", entries}});
    });
  });

  server.Get("/tables/" + part + "/" + part + "/" + part,
             [pool, watchBase](const httplib::Request& req, httplib::Response& res) {
               Guard(res, [&] {
                 auto store = pool->Take();
                 const TableName name{req.matches[1], req.matches[2], req.matches[3]};
                 res.set_content(TablePage(name, store->Table(name, 100), watchBase),
                                 "text/html; charset=utf-8");
               });
             });

  server.Get("/", [pool](const httplib::Request&, httplib::Response& res) {
    Guard(res, [&] {
      auto store = pool->Take();
      res.set_content(IndexPage(store->Tables()), "text/html; charset=utf-8");
    });
  });

  // The folder is served even when web_url sends the watch links elsewhere. A folder that cannot
  // be mounted is only logged, and the server runs on without it.
  if (!config.webDir.empty() && !server.set_mount_point("/play", config.webDir)) {
    Log(LogLevel::warning, "the web build folder " + config.webDir + " cannot be served");
  }

  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // Also called for errors the handlers have answered themselves; their bodies are kept, and
    // only errors without one get a message here.
    if (!res.body.empty()) return;
    const std::string message = res.status == 404   ? "no such page"
                                : res.status == 413 ? "the request is too large"
                                : res.status == 400 ? "the request could not be read"
                                                    : "the request failed";
    SendError(res, res.status, message);
  });
}
