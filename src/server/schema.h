// The schema, as migrations in order: version N is the Nth entry. Both stores run the same
// statements; the few words the two dialects spell differently are written as {id} (the key
// column), {blob} (bytes) and the store puts in its own.
#pragma once

#include <string>
#include <vector>

struct Migration {
  std::int32_t version;
  std::vector<std::string> statements;
};

const std::vector<Migration>& Migrations();
// The statement with the dialect's words in place of {id} and {blob}.
std::string ForDialect(const std::string& statement, const std::string& id,
                       const std::string& blob);
