#include "FormReader.h"

#include <any>
#include <charconv>
#include <unordered_set>
#include <utility>

namespace vcl {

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

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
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

[[noreturn]] void Fail(const std::string& where, int line, const std::string& what) {
  throw EReadError("Error reading " + where + " (line " + std::to_string(line) + "): " + what);
}

// ---- Parser --------------------------------------------------------------

enum class TTokenKind { EndOfInput, Ident, Integer, Float, String, Symbol, BadChar };

struct TToken {
  TTokenKind Kind = TTokenKind::EndOfInput;
  int Line = 1;
  std::string Text; // an identifier's name, a string's value
  std::int64_t Int = 0;
  TFormFloat Float;
  char Char = 0; // a symbol or a byte that starts no token
};

class TParser {
public:
  explicit TParser(std::string_view text) : FText(text) {
    if (FText.starts_with("\xEF\xBB\xBF")) // a UTF-8 byte order mark
      FPos = 3;
    Next();
  }

  TFormNode ParseRoot() {
    TFormNode root;
    ParseObject(root, 1);
    if (FTok.Kind != TTokenKind::EndOfInput)
      Error("text after the final 'end'");
    return root;
  }

private:
  // -- Tokens

  void Next() {
    while (FPos < FText.size()) {
      const char c = FText[FPos];
      if (c == '\n')
        ++FLine;
      else if (c != ' ' && c != '\t' && c != '\r')
        break;
      ++FPos;
    }
    FTok = TToken{};
    FTok.Line = FLine;
    if (FPos >= FText.size())
      return;
    const char c = FText[FPos];
    const char next = FPos + 1 < FText.size() ? FText[FPos + 1] : '\0';
    if (IsIdentStart(c)) {
      const std::size_t start = FPos;
      while (FPos < FText.size() && IsIdentChar(FText[FPos]))
        ++FPos;
      FTok.Kind = TTokenKind::Ident;
      FTok.Text = FText.substr(start, FPos - start);
    } else if (IsDigit(c) || c == '$' ||
               ((c == '-' || c == '+') && (IsDigit(next) || next == '$'))) {
      ReadNumber();
    } else if (c == '\'' || c == '#') {
      ReadString();
    } else if (c > ' ' && c < '\x7F') {
      FTok.Kind = TTokenKind::Symbol;
      FTok.Char = c;
      ++FPos;
    } else {
      FTok.Kind = TTokenKind::BadChar;
      FTok.Char = c;
      ++FPos;
    }
  }

  // Integers (decimal or $hex) and floats: digits with a fraction, an
  // exponent or a type letter (1.5, 2E-3, 1.25s).
  void ReadNumber() {
    bool negative = false;
    if (FText[FPos] == '-' || FText[FPos] == '+')
      negative = FText[FPos++] == '-';
    const bool hex = FPos < FText.size() && FText[FPos] == '$';
    if (hex)
      ++FPos;
    const std::size_t start = FPos;
    const std::uint64_t base = hex ? 16 : 10;
    const std::uint64_t limit = std::uint64_t(INT64_MAX) + (negative ? 1 : 0);
    std::uint64_t value = 0;
    bool tooLarge = false;
    for (; FPos < FText.size(); ++FPos) {
      const int d = hex ? HexValue(FText[FPos]) : IsDigit(FText[FPos]) ? FText[FPos] - '0' : -1;
      if (d < 0)
        break;
      if (value > (limit - std::uint64_t(d)) / base)
        tooLarge = true;
      else
        value = value * base + std::uint64_t(d);
    }
    if (FPos == start)
      Error("invalid number");
    if (!hex && FPos < FText.size() && IsFloatPart(FText[FPos]))
      return ReadFloat(start, negative);
    if (FPos < FText.size() && (IsIdentChar(FText[FPos]) || FText[FPos] == '.'))
      Error("invalid number");
    if (tooLarge)
      Error("number too large");
    FTok.Kind = TTokenKind::Integer;
    FTok.Int = !negative ? std::int64_t(value) : value == limit ? INT64_MIN : -std::int64_t(value);
  }

  static bool IsFloatPart(char c) { return c == '.' || c == 'e' || c == 'E' || IsFloatSuffix(c); }
  static bool IsFloatSuffix(char c) {
    return c == 's' || c == 'S' || c == 'c' || c == 'C' || c == 'd' || c == 'D';
  }

  // The rest of a float whose integer digits start at `start`.
  void ReadFloat(std::size_t start, bool negative) {
    const auto digitsFrom = [&](std::size_t from) {
      while (FPos < FText.size() && IsDigit(FText[FPos]))
        ++FPos;
      return FPos > from;
    };
    if (FPos < FText.size() && FText[FPos] == '.') {
      ++FPos;
      if (!digitsFrom(FPos))
        Error("invalid number");
    }
    if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
      ++FPos;
      if (FPos < FText.size() && (FText[FPos] == '-' || FText[FPos] == '+'))
        ++FPos;
      if (!digitsFrom(FPos))
        Error("invalid number");
    }
    const std::size_t end = FPos;
    char suffix = 0;
    if (FPos < FText.size() && IsFloatSuffix(FText[FPos]))
      suffix = FText[FPos++];
    if (FPos < FText.size() && (IsIdentChar(FText[FPos]) || FText[FPos] == '.'))
      Error("invalid number");
    double value = 0;
    const char* first = FText.data() + start;
    const auto [ptr, ec] = std::from_chars(first, FText.data() + end, value);
    if (ec == std::errc::result_out_of_range)
      Error("number out of range"); // beyond a double, either way
    if (ec != std::errc() || ptr != FText.data() + end)
      Error("invalid number");
    FTok.Kind = TTokenKind::Float;
    FTok.Float = TFormFloat{negative ? -value : value, suffix};
  }

  // Quoted fragments and #nn or #$hex character codes, joined without spaces.
  void ReadString() {
    FTok.Kind = TTokenKind::String;
    std::string& out = FTok.Text;
    while (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) {
      if (FText[FPos++] == '\'') {
        for (;;) {
          if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
            Error("unterminated string");
          const char c = FText[FPos++];
          if (c != '\'') {
            out += c;
          } else if (FPos < FText.size() && FText[FPos] == '\'') {
            out += '\'';
            ++FPos;
          } else {
            break;
          }
        }
      } else {
        const bool hex = FPos < FText.size() && FText[FPos] == '$';
        if (hex)
          ++FPos;
        std::uint32_t code = 0;
        std::size_t digits = 0;
        for (; FPos < FText.size(); ++FPos, ++digits) {
          const int d = hex ? HexValue(FText[FPos]) : IsDigit(FText[FPos]) ? FText[FPos] - '0' : -1;
          if (d < 0)
            break;
          code = code * (hex ? 16 : 10) + std::uint32_t(d);
          if (code > 0x10FFFF)
            Error("invalid character code");
        }
        if (digits == 0 || (code >= 0xD800 && code <= 0xDFFF))
          Error("invalid character code");
        AppendUtf8(out, code);
      }
    }
  }

  bool IsSymbol(char c) const { return FTok.Kind == TTokenKind::Symbol && FTok.Char == c; }
  bool IsKeyword(std::string_view keyword) const {
    return FTok.Kind == TTokenKind::Ident && SameText(FTok.Text, keyword);
  }
  bool IsObjectStart() const {
    return IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline");
  }

  static std::string Describe(const TToken& t) {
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
      return "character #" + std::to_string(unsigned(static_cast<unsigned char>(t.Char)));
    case TTokenKind::EndOfInput:
      break;
    }
    return "end of input";
  }

  [[noreturn]] void Error(const std::string& what) const { Fail(FWhere, FTok.Line, what); }
  [[noreturn]] void Expected(const std::string& what) const {
    if (FTok.Kind == TTokenKind::EndOfInput)
      Error("unexpected end of input");
    Error(what + " expected but " + Describe(FTok) + " found");
  }

  // -- Grammar

  std::string Ident(const char* what) {
    if (FTok.Kind != TTokenKind::Ident)
      Expected(what);
    std::string name = std::move(FTok.Text);
    Next();
    return name;
  }

  void ParseObject(TFormNode& node, int depth) {
    if (IsKeyword("inherited"))
      node.Kind = TFormObjectKind::Inherited;
    else if (IsKeyword("inline"))
      node.Kind = TFormObjectKind::Inline;
    else if (!IsKeyword("object"))
      Expected("'object'");
    if (depth > MaxFormDepth)
      Error("objects nested too deeply");
    node.Line = FTok.Line;
    Next();
    node.Name = Ident("component name");
    FWhere = node.Name;
    if (!IsSymbol(':'))
      Expected("':'");
    Next();
    node.ClassName = Ident("class name");
    if (IsSymbol('[')) {
      Next();
      node.Index = Integer("object index");
      if (!IsSymbol(']'))
        Expected("']'");
      Next();
    }

    while (FTok.Kind == TTokenKind::Ident && !IsObjectStart() && !IsKeyword("end"))
      ParseProp(node.Props.emplace_back(), node.Name, 0);
    while (IsObjectStart()) {
      ParseObject(node.Children.emplace_back(), depth + 1);
      FWhere = node.Name;
    }
    if (FTok.Kind == TTokenKind::EndOfInput)
      Error("missing 'end'");
    if (!IsKeyword("end"))
      Expected("'end'");
    Next();
  }

  // Name = value, of an object (`owner` is its name) or of a collection item.
  void ParseProp(TFormPropEntry& prop, const std::string& owner, int depth) {
    prop.Line = FTok.Line;
    prop.Name = Ident("property name");
    while (IsSymbol('.')) {
      Next();
      if (FTok.Kind != TTokenKind::Ident) {
        FWhere = owner + "." + prop.Name;
        Expected("property name");
      }
      (prop.Name += '.') += FTok.Text; // appending keeps long dotted names linear
      Next();
    }
    FWhere = owner + "." + prop.Name;
    if (!IsSymbol('='))
      Expected("'='");
    Next();
    prop.Value = ParseValue(owner + "." + prop.Name, depth);
    FWhere = owner;
  }

  std::int64_t Integer(const char* what) {
    if (FTok.Kind != TTokenKind::Integer)
      Expected(what);
    const std::int64_t value = FTok.Int;
    Next();
    return value;
  }

  // `where` names the property for errors inside collection items.
  TFormValue ParseValue(const std::string& where, int depth) {
    switch (FTok.Kind) {
    case TTokenKind::Integer:
      return Integer("number");
    case TTokenKind::Float: {
      const TFormFloat value = FTok.Float;
      Next();
      return value;
    }
    case TTokenKind::String: {
      std::string value = std::move(FTok.Text);
      Next();
      while (IsSymbol('+')) {
        Next();
        if (FTok.Kind != TTokenKind::String)
          Expected("string");
        value += FTok.Text;
        Next();
      }
      return value;
    }
    case TTokenKind::Ident: {
      // A component elsewhere may be named with its module: dmData.ilButtons.
      std::string name = Ident("value");
      while (IsSymbol('.')) {
        Next();
        (name += '.') += Ident("identifier");
      }
      return TIdent{std::move(name)};
    }
    default:
      break;
    }
    if (IsSymbol('['))
      return ParseSet();
    if (IsSymbol('{'))
      return ParseBinary();
    if (IsSymbol('(') || IsSymbol('<')) {
      if (depth >= MaxFormDepth)
        Error("values nested too deeply");
      return IsSymbol('(') ? TFormValue(ParseList(where, depth + 1))
                           : TFormValue(ParseCollection(where, depth + 1));
    }
    Expected("property value");
  }

  TSetValue ParseSet() {
    Next();
    TSetValue members;
    if (!IsSymbol(']')) {
      for (;;) {
        members.push_back(Ident("set member"));
        if (IsSymbol(']'))
          break;
        if (!IsSymbol(','))
          Expected("',' or ']'");
        Next();
      }
    }
    Next();
    return members;
  }

  TFormList ParseList(const std::string& where, int depth) {
    Next();
    TFormList list;
    while (!IsSymbol(')')) {
      if (FTok.Kind == TTokenKind::EndOfInput)
        Error("missing ')'");
      list.Items.push_back(ParseValue(where, depth));
    }
    Next();
    return list;
  }

  TFormCollection ParseCollection(const std::string& where, int depth) {
    Next();
    TFormCollection collection;
    while (!IsSymbol('>')) {
      if (!IsKeyword("item"))
        Expected("'item' or '>'");
      TFormItem& item = collection.Items.emplace_back();
      item.Line = FTok.Line;
      Next();
      if (IsSymbol('[')) {
        Next();
        item.Index = Integer("item index");
        if (!IsSymbol(']'))
          Expected("']'");
        Next();
      }
      const std::string itemWhere = where + "[" + std::to_string(collection.Items.size() - 1) + "]";
      FWhere = itemWhere;
      while (FTok.Kind == TTokenKind::Ident && !IsKeyword("end")) {
        ParseProp(item.Props.emplace_back(), itemWhere, depth);
      }
      if (!IsKeyword("end"))
        Expected("'end'");
      Next();
      FWhere = where;
    }
    Next();
    return collection;
  }

  // { hex digits }, white space allowed anywhere between them. The current
  // token is the '{': the digits are read from the text itself.
  TFormBinary ParseBinary() {
    TFormBinary binary;
    int high = -1;
    for (;; ++FPos) {
      if (FPos >= FText.size())
        Error("missing '}'");
      const char c = FText[FPos];
      if (c == '}')
        break;
      if (c == '\n')
        ++FLine;
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        continue;
      const int d = HexValue(c);
      if (d < 0) {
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

  std::string_view FText;
  std::size_t FPos = 0;
  int FLine = 1;
  TToken FTok;
  std::string FWhere = "form"; // what an error names: a component or one of its properties
};

// ---- Loader --------------------------------------------------------------

const char* ValueKind(const TFormValue& v) {
  static constexpr const char* Names[] = {"integer", "string", "identifier", "set",
                                          "float",   "list",   "collection", "binary data"};
  static_assert(std::size(Names) == std::variant_size_v<TFormValue::variant>);
  return Names[v.index()];
}

[[noreturn]] void WrongKind(const std::string& where, int line, const std::string& expected,
                            const TFormValue& v) {
  Fail(where, line, expected + " expected but " + ValueKind(v) + " found");
}

// Runs code of the component layer, reporting its errors at the given place.
template <typename F> void Call(const std::string& where, int line, F&& code) {
  try {
    code();
  } catch (const Exception& e) {
    Fail(where, line, e.what());
  }
}

class TLoader {
public:
  TLoader(TComponent& root, const TFormLoadHooks& hooks)
      : FRoot(root), FRootClass(root.ClassType()), FHooks(hooks) {}

  void Load(const TFormNode& tree) {
    if (!SameText(tree.ClassName, FRootClass.Name))
      Fail(tree.Name, tree.Line, "class " + tree.ClassName + " does not match " + FRootClass.Name);
    for (int i = 0; i < FRoot.ComponentCount(); ++i)
      if (!FRoot.Components(i)->Name().empty())
        FNames.insert(AsciiLower(FRoot.Components(i)->Name()));
    try {
      FRoot.BeginLoading();
      Call(tree.Name, tree.Line, [&] { FRoot.SetName(tree.Name); });
      FLoaded.emplace_back(&FRoot, &tree);
      ReadObject(FRoot, tree, FRoot);
      for (const auto& [component, node] : FLoaded)
        Call(node->Name, node->Line, [c = component] { c->Loaded(); });
    } catch (...) {
      Undo();
      throw;
    }
    if (FHooks.AfterLoaded)
      FHooks.AfterLoaded(FRoot);
  }

private:
  // `context` holds the components that `inherited` objects name: the root,
  // or the frame of the nearest enclosing `inline` object.
  void ReadObject(TComponent& component, const TFormNode& node, TComponent& context) {
    for (const TFormPropEntry& prop : node.Props)
      ReadProp(component, node.Name + "." + prop.Name, prop);
    for (const TFormNode& child : node.Children) {
      TComponent* existing =
          child.Kind == TFormObjectKind::Inherited ? context.FindComponent(child.Name) : nullptr;
      if (existing)
        ReadInherited(*existing, child, context);
      else
        CreateChild(component, child, context);
    }
  }

  // An object the ancestor made: its stored properties go over the ones it has.
  void ReadInherited(TComponent& component, const TFormNode& node, TComponent& context) {
    if (!SameText(node.ClassName, component.ClassName()))
      Fail(node.Name, node.Line,
           "class " + node.ClassName + " does not match " + component.ClassName());
    component.BeginLoading();
    FLoaded.emplace_back(&component, &node);
    ReadObject(component, node, context);
  }

  void CreateChild(TComponent& parent, const TFormNode& node, TComponent& context) {
    const std::string& where = node.Name;
    const TClassInfo* cls = FindClass(node.ClassName);
    if (!cls)
      Fail(where, node.Line, "class " + node.ClassName + " not found");
    if (!cls->Create)
      Fail(where, node.Line, "class " + cls->Name + " cannot be created");
    if (!FNames.insert(AsciiLower(node.Name)).second)
      Fail(where, node.Line, "a component named " + node.Name + " already exists");

    TComponent* child = nullptr;
    Call(where, node.Line, [&] { child = cls->Create(&FRoot); });
    if (!child)
      Fail(where, node.Line, "class " + cls->Name + " cannot be created");
    FCreated.push_back(child);
    child->BeginLoading();
    Call(where, node.Line, [&] { child->SetName(node.Name); });
    FLoaded.emplace_back(child, &node);
    if (FHooks.SetParent)
      Call(where, node.Line, [&] { FHooks.SetParent(*child, parent); });
    if (const TFieldInfo* field = FRootClass.FindField(node.Name)) {
      FFields.push_back(field);
      if (!field->Set(FRoot, child))
        Fail(where, node.Line,
             "field " + field->Name + " of " + FRootClass.Name + " cannot hold a " +
                 child->ClassName());
    }
    ReadObject(*child, node, node.Kind == TFormObjectKind::Inline ? *child : context);
  }

  void ReadProp(TComponent& component, const std::string& where, const TFormPropEntry& prop) {
    const int line = prop.Line;
    TObject* target = &component;
    const TClassInfo* cls = &component.ClassType();
    std::string_view path = prop.Name;
    for (std::size_t dot; (dot = path.find('.')) != path.npos; path.remove_prefix(dot + 1)) {
      const std::string part(path.substr(0, dot));
      const TPropInfo* p = cls->FindProp(part);
      if (!p)
        Fail(where, line, "property does not exist");
      if (p->Kind != TTypeKind::Class || !p->GetObject)
        Fail(where, line, part + " is not an object property");
      TPersistent* sub = nullptr;
      Call(where, line, [&] { sub = p->GetObject(*target); });
      if (!sub)
        Fail(where, line, part + " is not assigned");
      target = sub;
      cls = &sub->ClassType();
    }
    const TPropInfo* p = cls->FindProp(std::string(path));
    if (!p)
      Fail(where, line, "property does not exist");
    if (p->Kind == TTypeKind::Class)
      Fail(where, line, "cannot assign a value to an object property");
    if (p->Kind == TTypeKind::Method)
      return ReadEvent(*target, *p, where, prop);
    const TPropValue value = Convert(*p, prop.Value, where, line);
    if (!p->Set)
      Fail(where, line, "property is read-only");
    Call(where, line, [&] { p->Set(*target, value); });
  }

  void ReadEvent(TObject& target, const TPropInfo& p, const std::string& where,
                 const TFormPropEntry& prop) {
    const int line = prop.Line;
    const TIdent* name = std::get_if<TIdent>(&prop.Value);
    if (!name)
      Fail(where, line,
           std::string("method name expected but ") + ValueKind(prop.Value) + " found");
    const TMethodInfo* method = FRootClass.FindMethod(name->Name);
    if (!method)
      Fail(where, line, "method " + name->Name + " not found in " + FRootClass.Name);
    if (!p.SetEvent || !method->Bind)
      Fail(where, line, "property is read-only");
    std::any bound;
    Call(where, line, [&] { bound = method->Bind(FRoot); });
    try {
      Call(where, line, [&] { p.SetEvent(target, bound); });
    } catch (const std::bad_any_cast&) {
      Fail(where, line, "method " + name->Name + " has the wrong signature for " + p.TypeName);
    }
  }

  static TPropValue Convert(const TPropInfo& p, const TFormValue& v, const std::string& where,
                            int line) {
    const TIdent* ident = std::get_if<TIdent>(&v);
    switch (p.Kind) {
    case TTypeKind::Integer: {
      std::int64_t n = 0;
      if (const auto* i = std::get_if<std::int64_t>(&v)) {
        n = *i;
      } else if (ident) {
        const auto named = p.Type ? p.Type->IdentToInt(ident->Name) : std::nullopt;
        if (!named)
          Fail(where, line, ident->Name + " is not a valid " + p.TypeName + " value");
        n = *named;
      } else {
        WrongKind(where, line, "integer", v);
      }
      if (n < p.MinValue || n > p.MaxValue)
        Fail(where, line,
             "value " + std::to_string(n) + " out of range (" + std::to_string(p.MinValue) + ".." +
                 std::to_string(p.MaxValue) + ")");
      return n;
    }
    case TTypeKind::Boolean:
      if (!ident)
        WrongKind(where, line, "True or False", v);
      if (SameText(ident->Name, "True"))
        return true;
      if (SameText(ident->Name, "False"))
        return false;
      Fail(where, line, ident->Name + " is not a valid Boolean value");
    case TTypeKind::String:
      if (const auto* s = std::get_if<std::string>(&v))
        return *s;
      WrongKind(where, line, "string", v);
    case TTypeKind::Enumeration:
      if (!ident)
        WrongKind(where, line, "identifier", v);
      if (!p.Type || !p.Type->IdentToInt(ident->Name))
        Fail(where, line, ident->Name + " is not a valid " + p.TypeName + " value");
      return *ident;
    case TTypeKind::Set: {
      const auto* members = std::get_if<TSetValue>(&v);
      if (!members)
        WrongKind(where, line, "set", v);
      for (const std::string& member : *members)
        if (!p.Type || !p.Type->IdentToInt(member))
          Fail(where, line, member + " is not a member of " + p.TypeName);
      return *members;
    }
    case TTypeKind::Float:
      if (const auto* f = std::get_if<TFormFloat>(&v))
        return f->Value;
      if (const auto* i = std::get_if<std::int64_t>(&v))
        return double(*i);
      WrongKind(where, line, "number", v);
    case TTypeKind::Strings: {
      const auto* list = std::get_if<TFormList>(&v);
      if (!list)
        WrongKind(where, line, "list of strings", v);
      TStringsValue lines;
      for (const TFormValue& item : list->Items) {
        const auto* s = std::get_if<std::string>(&item);
        if (!s)
          Fail(where, line,
               std::string("string expected in the list but ") + ValueKind(item) + " found");
        lines.Items.push_back(*s);
      }
      return lines;
    }
    case TTypeKind::Class:
    case TTypeKind::Method:
      break;
    }
    Fail(where, line, "property cannot be assigned");
  }

  // Frees what this load created, so the root holds no half-read components.
  void Undo() {
    for (const TFieldInfo* field : FFields)
      field->Set(FRoot, nullptr);
    for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it)
      if (OwnedByRoot(*it))
        delete *it;
  }

  // Whether `c` is still one of the root's components (and so still alive);
  // a recently created one sits near the end of the list.
  bool OwnedByRoot(const TComponent* c) const {
    for (int i = FRoot.ComponentCount() - 1; i >= 0; --i)
      if (FRoot.Components(i) == c)
        return true;
    return false;
  }

  TComponent& FRoot;
  const TClassInfo& FRootClass;
  const TFormLoadHooks& FHooks;
  std::vector<std::pair<TComponent*, const TFormNode*>> FLoaded; // root first, creation order
  std::vector<TComponent*> FCreated;
  std::vector<const TFieldInfo*> FFields;
  std::unordered_set<std::string> FNames; // lower-cased names of the root's components
};

} // namespace

TFormNode ParseForm(std::string_view text) {
  return TParser(text).ParseRoot();
}

void LoadForm(TComponent& root, std::string_view text, const TFormLoadHooks& hooks) {
  const TFormNode tree = ParseForm(text);
  TLoader(root, hooks).Load(tree);
}

} // namespace vcl
