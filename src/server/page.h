// The pages people read: an index of the tables and one page per table, rendered here as plain
// HTML (no script). Every text that came from outside, names above all, goes through EscapeHtml.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/store.h"

std::string EscapeHtml(std::string_view text);
// For a URL's fragment or query value: everything but unreserved characters is %-escaped.
std::string EscapeUrlPart(std::string_view text);
// "1:23.456" from milliseconds.
std::string TimeText(std::int32_t ms);

// watchBase: where the web build is ("/play/"), or empty when there is none here: then each entry
// has a download link only.
std::string TablePage(const TableName& name, const std::vector<TableRow>& rows,
                      const std::string& watchBase);
std::string IndexPage(const std::vector<TableName>& tables);
