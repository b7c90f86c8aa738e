/*
 * Builds the HTML of the index and of single tables as strings, from rows and names the caller has
 * already fetched. Head opens the document and leaves the body open, and each page function
 * appends its content and the closing tags. Names pass through EscapeHtml where they are shown and
 * through EscapeUrlPart where they become part of a link. The functions share no changing state
 * and can be called in any order.
 */
#include "server/page.h"

#include <array>
#include <cstdio>

namespace {

const char* kStyle =
    "body{font-family:sans-serif;margin:2em auto;max-width:48em;color:#222}"
    "table{border-collapse:collapse;width:100%}th,td{padding:.3em .6em;text-align:left;"
    "border-bottom:1px solid #ccc}td.n{text-align:right;font-variant-numeric:tabular-nums}";

std::string Head(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" +
         EscapeHtml(title) + "</title><style>" + kStyle + "</style></head><body>\n";
}

// Each part is escaped by itself, so a slash inside a name becomes %2F and cannot add a path
// segment.
std::string TablePath(const TableName& name) {
  return "/tables/" + EscapeUrlPart(name.theme) + "/" + EscapeUrlPart(name.variant) + "/" +
         EscapeUrlPart(name.table);
}

}  // namespace

// Looks at each input character once, so the & of an entity just written is not escaped again:
// "<b>" gives "&lt;b&gt;". Both kinds of quote are replaced because the result is also used inside
// attributes. Bytes of multi-byte UTF-8 characters pass unchanged.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

std::string EscapeUrlPart(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    // char may be signed; without this cast a byte above 127 could be negative and index outside
    // kDigits. The two bytes C3 A9 come out as %C3%A9.
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kDigits[u >> 4];
      out += kDigits[u & 15];
    }
  }
  return out;
}

std::string TimeText(std::int32_t ms) {
  std::array<char, 32> text{};
  // Minutes are not capped or wrapped into hours: 605007 ms gives 605007 / 60000 = 10, 605 % 60 =
  // 5 and a rest of 7, so "10:05.007".
  std::snprintf(text.data(), text.size(), "%d:%02d.%03d", ms / 60000, (ms / 1000) % 60, ms % 1000);
  return text.data();
}

std::string TablePage(const TableName& name, const std::vector<TableRow>& rows,
                      const std::string& watchBase) {
  const std::string title = name.theme + " / " + name.variant + " / " + name.table;
  std::string html = Head(title + " - Pelmarix scores");
  html += "<p><a href=\"/\">All tables</a></p>\n<h1>" + EscapeHtml(title) + "</h1>\n";
  if (rows.empty()) {
    html += "<p>No verified game stands in this table yet.</p>\n</body></html>\n";
    return html;
  }
  html +=
      "<table>\n<tr><th>#</th><th>Player</th><th>Score</th><th>Time</th><th>Blocks</th>"
      "<th>Recording</th></tr>\n";
  std::int32_t place = 0;
  for (const TableRow& row : rows) {
    const std::string recording = "/api/v1/games/" + std::to_string(row.game) + ".rec";
    // Places are simply counted in the order of rows, so the caller must pass them ranked, and
    // equal results still get different places.
    html += "<tr><td class=\"n\">" + std::to_string(++place) + "</td><td class=\"player\">" +
            EscapeHtml(row.player) + "</td><td class=\"n\">" + std::to_string(row.score) +
            "</td><td class=\"n\">" + TimeText(row.timeMs) + "</td><td class=\"n\">" +
            std::to_string(row.blocks) + "</td><td>";
    if (!watchBase.empty()) {
      // The recording's path travels inside the fragment, so its slashes are escaped too: game 7
      // gives #watch=%2Fapi%2Fv1%2Fgames%2F7.rec. "index.html" is appended directly, so watchBase
      // has to end with a slash.
      html += "<a class=\"watch\" href=\"" + EscapeHtml(watchBase) +
              "index.html#watch=" + EscapeUrlPart(recording) + "\">watch</a> &middot; ";
    }
    html += "<a class=\"download\" href=\"" + recording + "\" download>download</a></td></tr>\n";
  }
  html +=
      "</table>\n<p>Every game here was played again by the server from its recording and "
      "reached exactly this.</p>\n</body></html>\n";
  return html;
}

std::string IndexPage(const std::vector<TableName>& tables) {
  std::string html = Head("Pelmarix scores");
  html += "<h1>Pelmarix scores</h1>\n";
  if (tables.empty()) {
    html += "<p>No verified game yet.</p>\n";
  } else {
    html += "<ul>\n";
    for (const TableName& t : tables) {
      html += "<li><a href=\"" + EscapeHtml(TablePath(t)) + "\">" + EscapeHtml(t.theme) + " / " +
              EscapeHtml(t.variant) + " / " + EscapeHtml(t.table) + "</a></li>\n";
    }
    html += "</ul>\n";
  }
  html += "</body></html>\n";
  return html;
}
