// The HTTP front: the API, the pages and the health check. It keeps no state between requests
// (everything is in the database), so fronts can run side by side behind a proxy.
#pragma once

#include <functional>

#include "server/config.h"

namespace httplib {
class Server;
}

// Sets up the routes on server; the stores are opened per serving thread from config.database.
void SetUpFront(httplib::Server& server, const ServerConfig& config);
// Checks a player name: 1 to 24 bytes of UTF-8, no control characters, no space at either end.
bool IsPlayerName(const std::string& name);
