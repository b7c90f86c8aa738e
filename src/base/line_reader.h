// Reading a text file line by line without letting one line take what memory it likes: every
// reader of a file the player's folders hold says how long a line of its format can be.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

enum LineRead : unsigned char {
  lrLine,     // a line ended by '\n' (a '\r' before it is kept)
  lrUnended,  // the last line of the file, with no '\n' after it
  lrTooLong,  // the line goes on past the limit: line holds its first limit bytes
  lrNone,     // the end of the file: no more lines
};

// Reads the next line into line (without its '\n'), at most limit bytes of it.
LineRead ReadLimitedLine(std::istream& in, std::string& line, std::size_t limit);

// What a message quotes back of a line or a name: at most limit bytes (default 60), with "..."
// when it was longer, and control characters written as \xNN so that nothing a file holds
// reaches the terminal as a control sequence.
std::string QuotedText(std::string_view text, std::size_t limit = 60);
