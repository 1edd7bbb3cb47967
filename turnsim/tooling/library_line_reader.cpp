// Line reading for the tool libraries.
#include "turnsim/tooling/library_line_reader.h"

namespace turnsim {

// Every character read goes through here, so lineEnds_ counts each LF consumed, including those
// passed by SkipPastAmpersand and SkipChar.
int LibraryLineReader::Take(std::streambuf& buf) {
  const int c = buf.sbumpc();
  if (c == '\n') {
    ++lineEnds_;
  }
  return c;
}

bool LibraryLineReader::ReadUntil(std::string& line, bool stopAtAmpersand, bool& metAmpersand) {
  line.clear();
  metAmpersand = false;
  bool readAny = false;
  std::streambuf* buf = in_.rdbuf();
  if (buf == nullptr || !in_.good()) {
    return false;
  }
  lineNumber_ = lineEnds_ + 1;
  for (;;) {
    const int c = Take(*buf);
    if (c == std::char_traits<char>::eof()) {
      // Setting eofbit makes the next call fail the good() check and return false.
      in_.setstate(std::ios::eofbit);
      break;
    }
    // A bare LF still counts as read, so an empty line returns true.
    readAny = true;
    if (c == '\n') {
      break;
    }
    if (stopAtAmpersand && c == '&') {
      metAmpersand = true;
      // This returns before the CR is dropped; the text after the "&" continues on the same file
      // line.
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
  // The CR of a CR LF line end (or of a last line without its LF) is not part of the line.
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return readAny;
}

bool LibraryLineReader::ReadLine(std::string& line) {
  bool metAmpersand = false;
  return ReadUntil(line, false, metAmpersand);
}

bool LibraryLineReader::ReadLineToAmpersand(std::string& line, bool& metAmpersand) {
  return ReadUntil(line, true, metAmpersand);
}

bool LibraryLineReader::SkipPastAmpersand() {
  std::streambuf* buf = in_.rdbuf();
  if (buf == nullptr || !in_.good()) {
    return false;
  }
  for (;;) {
    const int c = Take(*buf);
    if (c == std::char_traits<char>::eof()) {
      in_.setstate(std::ios::eofbit);
      return false;
    }
    if (c == '&') {
      return true;
    }
  }
}

bool LibraryLineReader::SkipChar() {
  std::streambuf* buf = in_.rdbuf();
  if (buf == nullptr || !in_.good()) {
    return false;
  }
  // Whatever character comes next is consumed, not only a line feed.
  if (Take(*buf) == std::char_traits<char>::eof()) {
    in_.setstate(std::ios::eofbit);
    return false;
  }
  return true;
}

} // namespace turnsim
