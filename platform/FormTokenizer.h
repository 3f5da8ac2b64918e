// The tokens of the text form format (see FormReader.h), and the rules of the text
// that every part of the reader shares: ASCII letter case and the error message.
// Private to the layer.
#pragma once

#include "FormTree.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vcl::form {

// The text is untrusted bytes: letter case follows ASCII rules, never the C locale.
std::string AsciiLower(std::string_view s);
bool SameText(std::string_view a, std::string_view b);

// Raises the reader's error: "Error reading <where> (line <line>): <what>".
[[noreturn]] void Fail(const std::string& where, int line, const std::string& what);

enum class TTokenKind { EndOfInput, Ident, Integer, Float, String, Symbol, BadChar };

struct TToken {
  TTokenKind Kind = TTokenKind::EndOfInput;
  int Line = 1;
  std::string Text; // an identifier's name, a string's value
  std::int64_t Int = 0;
  TFormFloat Float;
  char Char = 0; // a symbol or a byte that starts no token
};

// Splits the text into tokens, one ahead: Token() is the current one, Next() moves
// on. White space and line ends separate tokens; a UTF-8 byte order mark at the start
// is skipped. Errors name `Where`, which the parser keeps up to date.
class TFormTokenizer {
public:
  explicit TFormTokenizer(std::string_view text);

  const TToken& Token() const { return FTok; }
  TToken& Token() { return FTok; }
  void Next();

  bool IsSymbol(char c) const { return FTok.Kind == TTokenKind::Symbol && FTok.Char == c; }
  bool IsKeyword(std::string_view keyword) const {
    return FTok.Kind == TTokenKind::Ident && SameText(FTok.Text, keyword);
  }

  // { hex digits }, white space allowed anywhere between them, when the current
  // token is the '{': the digits are read from the text itself, then the token after
  // the '}' is current.
  TFormBinary ReadBinary();

  // What an error names: a component or one of its properties.
  std::string Where = "form";
  // Raises an error at the current token's line.
  [[noreturn]] void Error(const std::string& what) const;
  // "<what> expected but <the current token> found".
  [[noreturn]] void Expected(const std::string& what) const;

private:
  void ReadNumber();
  void ReadFloat(std::size_t start, bool negative);
  void ReadString();
  void ReadQuoted(std::string& out);
  void ReadCharCode(std::string& out);
  bool More() const { return FPos < FText.size(); }
  char At() const { return FText[FPos]; }

  std::string_view FText;
  std::size_t FPos = 0;
  int FLine = 1;
  TToken FTok;
};

} // namespace vcl::form
