/*
 * Reads length-capped lines straight from a stream's buffer, and turns text into a short printable
 * form for messages.
 */
#include "base/line_reader.h"

LineRead ReadLimitedLine(std::istream& in, std::string& line, std::size_t limit) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr || !in.good()) return lrNone;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      // Reading from the buffer directly leaves the stream's state alone, so the end is marked by
      // hand; the next call then stops at the good() test.
      in.setstate(std::ios::eofbit);
      return line.empty() ? lrNone : lrUnended;
    }
    if (c == '\n') return lrLine;
    // Tested after the newline, so a line of exactly limit bytes still gives lrLine. The byte just
    // taken is dropped.
    if (line.size() == limit) return lrTooLong;
    line += static_cast<char>(c);
  }
}

std::string QuotedText(std::string_view text, std::size_t limit) {
  const bool cut = text.size() > limit;
  if (cut) text = text.substr(0, limit);
  std::string out;
  out.reserve(text.size() + 3);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      // The high four bits, then the low four: byte 0x1b becomes \x1b.
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  if (cut) out += "...";
  return out;
}
