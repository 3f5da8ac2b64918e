/*
 * Scans stored form text into tokens held one at a time in FTok. Next() skips white space, clears
 * FTok, records the line and picks a reader by the first character; the readers fill in the token
 * and leave FPos just past it. ReadBinary() steps outside this flow: it takes its digits from the
 * text at FPos, then calls Next() to resume. Faults end in Fail(), which throws EReadError with
 * Where and the current token's line.
 */
#include "FormTokenizer.h"

#include <charconv>
#include <cstdint>

namespace vcl::form {

namespace {

// The text is untrusted bytes: classify with ASCII rules, never the C locale.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(char c) {
  return IsIdentStart(c) || IsDigit(c);
}
int HexValue(char c) {
  if (IsDigit(c))
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}
// A digit's value in base 16 or 10; -1 for anything else.
int DigitValue(char c, bool hex) {
  return hex ? HexValue(c) : IsDigit(c) ? c - '0' : -1;
}
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool IsFloatSuffix(char c) {
  return c == 's' || c == 'S' || c == 'c' || c == 'C' || c == 'd' || c == 'D';
}
bool IsFloatPart(char c) {
  return c == '.' || c == 'e' || c == 'E' || IsFloatSuffix(c);
}

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

std::string Describe(const TToken& t) {
  switch (t.Kind) {
  case TTokenKind::Ident:
    return "'" + t.Text + "'";
  case TTokenKind::Integer:
  case TTokenKind::Float:
    return "number";
  case TTokenKind::String:
    return "string";
  case TTokenKind::Symbol:
    return std::string("'") + t.Char + "'";
  case TTokenKind::BadChar:
    // char may be signed, so the byte goes through unsigned char first: 0xE9 reads "character
    // #233", not a huge number.
    return "character #" + std::to_string(unsigned(static_cast<unsigned char>(t.Char)));
  case TTokenKind::EndOfInput:
    break;
  }
  return "end of input";
}

} // namespace

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = AsciiLower(c);
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i]))
      return false;
  return true;
}

void Fail(const std::string& where, int line, const std::string& what) {
  throw EReadError("Error reading " + where + " (line " + std::to_string(line) + "): " + what);
}

TFormTokenizer::TFormTokenizer(std::string_view text) : FText(text) {
  if (FText.starts_with("\xEF\xBB\xBF")) // a UTF-8 byte order mark
    FPos = 3;
  Next();
}

void TFormTokenizer::Error(const std::string& what) const {
  Fail(Where, FTok.Line, what);
}

void TFormTokenizer::Expected(const std::string& what) const {
  if (FTok.Kind == TTokenKind::EndOfInput)
    Error("unexpected end of input");
  Error(what + " expected but " + Describe(FTok) + " found");
}

void TFormTokenizer::Next() {
  for (; More(); ++FPos) {
    const char c = At();
    if (c == '\n')
      ++FLine;
    else if (c != ' ' && c != '\t' && c != '\r')
      break;
  }
  // The fresh token is already EndOfInput, so repeated calls at the end of the text keep returning
  // it. Its line is taken after the white space, where the token begins.
  FTok = TToken{};
  FTok.Line = FLine;
  if (!More())
    return;
  const char c = At();
  // One character of lookahead decides whether a sign belongs to a number: -3 is one token, while
  // the + in 'a' + 'b' stays a symbol.
  const char next = FPos + 1 < FText.size() ? FText[FPos + 1] : '\0';
  if (IsIdentStart(c)) {
    const std::size_t start = FPos;
    while (More() && IsIdentChar(At()))
      ++FPos;
    FTok.Kind = TTokenKind::Ident;
    FTok.Text = FText.substr(start, FPos - start);
  } else if (IsDigit(c) || c == '$' || ((c == '-' || c == '+') && (IsDigit(next) || next == '$'))) {
    ReadNumber();
  } else if (c == '\'' || c == '#') {
    ReadString();
  } else {
    // Bytes from 0x80 up are BadChar whether char is signed (below ' ') or unsigned (above 0x7F).
    FTok.Kind = c > ' ' && c < '\x7F' ? TTokenKind::Symbol : TTokenKind::BadChar;
    FTok.Char = c;
    ++FPos;
  }
}

// Integers (decimal or $hex) and floats: digits with a fraction, an exponent or a
// type letter (1.5, 2E-3, 1.25s).
void TFormTokenizer::ReadNumber() {
  bool negative = false;
  if (At() == '-' || At() == '+')
    negative = FText[FPos++] == '-';
  const bool hex = More() && At() == '$';
  if (hex)
    ++FPos;
  const std::size_t start = FPos;
  const std::uint64_t base = hex ? 16 : 10;
  const std::uint64_t limit = std::uint64_t(INT64_MAX) + (negative ? 1 : 0);
  std::uint64_t value = 0;
  // Overflow is only noted, since the digits may turn out to start a float: 99999999999999999999.5
  // is accepted through ReadFloat, which rereads the text.
  bool tooLarge = false;
  // Dividing the limit instead of multiplying value avoids wrapping. With value
  // 922337203685477580, a digit 7 still fits (limit 9223372036854775807), an 8 does not.
  for (int d; More() && (d = DigitValue(At(), hex)) >= 0; ++FPos)
    if (value > (limit - std::uint64_t(d)) / base)
      tooLarge = true;
    else
      value = value * base + std::uint64_t(d);
  if (FPos == start)
    Error("invalid number");
  // A hex number has no float form, so $1s and $1.5 go on to the check below and are refused.
  if (!hex && More() && IsFloatPart(At()))
    return ReadFloat(start, negative);
  if (More() && (IsIdentChar(At()) || At() == '.'))
    Error("invalid number");
  if (tooLarge)
    Error("number too large");
  FTok.Kind = TTokenKind::Integer;
  // A negative value equal to the limit, 2^63, has no positive int64_t to negate, so it maps to
  // INT64_MIN directly.
  FTok.Int = !negative ? std::int64_t(value) : value == limit ? INT64_MIN : -std::int64_t(value);
}

// The rest of a float whose integer digits start at `start`.
void TFormTokenizer::ReadFloat(std::size_t start, bool negative) {
  const auto digitsFrom = [&](std::size_t from) {
    while (More() && IsDigit(At()))
      ++FPos;
    return FPos > from;
  };
  if (More() && At() == '.') {
    ++FPos;
    if (!digitsFrom(FPos))
      Error("invalid number");
  }
  if (More() && (At() == 'e' || At() == 'E')) {
    ++FPos;
    if (More() && (At() == '-' || At() == '+'))
      ++FPos;
    if (!digitsFrom(FPos))
      Error("invalid number");
  }
  const std::size_t end = FPos;
  char suffix = 0;
  if (More() && IsFloatSuffix(At()))
    suffix = FText[FPos++];
  if (More() && (IsIdentChar(At()) || At() == '.'))
    Error("invalid number");
  double value = 0;
  const char* first = FText.data() + start;
  // from_chars ignores the locale and takes no leading '+', so the span starts after the sign,
  // which is applied below.
  const auto [ptr, ec] = std::from_chars(first, FText.data() + end, value);
  if (ec == std::errc::result_out_of_range)
    Error("number out of range"); // beyond a double, either way
  if (ec != std::errc() || ptr != FText.data() + end)
    Error("invalid number");
  FTok.Kind = TTokenKind::Float;
  FTok.Float = TFormFloat{negative ? -value : value, suffix};
}

// Quoted fragments and #nn or #$hex character codes, joined without spaces.
void TFormTokenizer::ReadString() {
  FTok.Kind = TTokenKind::String;
  // 'it''s'#13#10'x' is one token holding it's, CR, LF and x. A space ends it, and joining further
  // pieces takes a '+' in the parser.
  while (More() && (At() == '\'' || At() == '#')) {
    if (FText[FPos++] == '\'')
      ReadQuoted(FTok.Text);
    else
      ReadCharCode(FTok.Text);
  }
}

// The rest of a quoted fragment, its opening quote read: '' stands for a quote.
void TFormTokenizer::ReadQuoted(std::string& out) {
  for (;;) {
    if (!More() || At() == '\n' || At() == '\r')
      Error("unterminated string");
    const char c = FText[FPos++];
    if (c != '\'') {
      out += c;
    } else if (More() && At() == '\'') {
      out += '\'';
      ++FPos;
    } else {
      return;
    }
  }
}

// The rest of a character code, its '#' read: a Unicode scalar value, as UTF-8.
void TFormTokenizer::ReadCharCode(std::string& out) {
  const bool hex = More() && At() == '$';
  if (hex)
    ++FPos;
  std::uint32_t code = 0;
  std::size_t digits = 0;
  for (int d; More() && (d = DigitValue(At(), hex)) >= 0; ++FPos, ++digits) {
    code = code * (hex ? 16 : 10) + std::uint32_t(d);
    // Checked per digit, code stays at most 0x10FFFF before the next multiplication, which
    // therefore cannot overflow 32 bits.
    if (code > 0x10FFFF)
      Error("invalid character code");
  }
  // Counting digits tells #0, a valid code, from a bare #. Surrogates have no UTF-8 form.
  if (digits == 0 || (code >= 0xD800 && code <= 0xDFFF))
    Error("invalid character code");
  AppendUtf8(out, code);
}

// On entry FPos is just past the '{', because Next() has consumed that symbol and reads no further
// ahead. {} yields no bytes.
TFormBinary TFormTokenizer::ReadBinary() {
  TFormBinary binary;
  // The pending first digit of a byte, or -1. It survives white space, so 0 and A on separate
  // lines still make 0x0A.
  int high = -1;
  for (;; ++FPos) {
    if (!More())
      Error("missing '}'");
    const char c = At();
    if (c == '}')
      break;
    if (c == '\n')
      ++FLine;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
      continue;
    const int d = HexValue(c);
    if (d < 0) {
      // FTok is still the '{', so its line is moved to where scanning stopped before the error
      // reports it.
      FTok.Line = FLine;
      Error("invalid binary data");
    }
    if (high < 0) {
      high = d;
    } else {
      binary.Bytes.push_back(std::uint8_t(high << 4 | d));
      high = -1;
    }
  }
  if (high >= 0) {
    FTok.Line = FLine;
    Error("odd number of digits in binary data");
  }
  ++FPos;
  Next();
  return binary;
}

} // namespace vcl::form
