#include "FormReader.h"

#include <any>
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

enum class TTokenKind { EndOfInput, Ident, Integer, String, Symbol, BadChar };

struct TToken {
  TTokenKind Kind = TTokenKind::EndOfInput;
  int Line = 1;
  std::string Text; // an identifier's name, a string's value
  std::int64_t Int = 0;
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

  void ReadNumber() {
    bool negative = false;
    if (FText[FPos] == '-' || FText[FPos] == '+')
      negative = FText[FPos++] == '-';
    const bool hex = FPos < FText.size() && FText[FPos] == '$';
    if (hex)
      ++FPos;
    const std::uint64_t base = hex ? 16 : 10;
    const std::uint64_t limit = std::uint64_t(INT64_MAX) + (negative ? 1 : 0);
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; FPos < FText.size(); ++FPos, ++digits) {
      const int d = hex ? HexValue(FText[FPos]) : IsDigit(FText[FPos]) ? FText[FPos] - '0' : -1;
      if (d < 0)
        break;
      if (value > (limit - std::uint64_t(d)) / base)
        Error("number too large");
      value = value * base + std::uint64_t(d);
    }
    if (digits == 0 || (FPos < FText.size() && (IsIdentChar(FText[FPos]) || FText[FPos] == '.')))
      Error("invalid number");
    FTok.Kind = TTokenKind::Integer;
    FTok.Int = !negative ? std::int64_t(value) : value == limit ? INT64_MIN : -std::int64_t(value);
  }

  // Quoted fragments and #nn character codes, joined without spaces.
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
        std::uint32_t code = 0;
        std::size_t digits = 0;
        for (; FPos < FText.size() && IsDigit(FText[FPos]); ++FPos, ++digits) {
          code = code * 10 + std::uint32_t(FText[FPos] - '0');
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
    if (IsKeyword("inherited") || IsKeyword("inline"))
      Error("'" + AsciiLower(FTok.Text) + "' is not supported");
    if (!IsKeyword("object"))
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

    while (FTok.Kind == TTokenKind::Ident && !IsObjectStart() && !IsKeyword("end")) {
      TFormPropEntry& prop = node.Props.emplace_back();
      prop.Line = FTok.Line;
      prop.Name = Ident("property name");
      while (IsSymbol('.')) {
        Next();
        if (FTok.Kind != TTokenKind::Ident) {
          FWhere = node.Name + "." + prop.Name;
          Expected("property name");
        }
        (prop.Name += '.') += FTok.Text; // appending keeps long dotted names linear
        Next();
      }
      FWhere = node.Name + "." + prop.Name;
      if (!IsSymbol('='))
        Expected("'='");
      Next();
      prop.Value = ParseValue();
      FWhere = node.Name;
    }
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

  TFormValue ParseValue() {
    switch (FTok.Kind) {
    case TTokenKind::Integer: {
      const std::int64_t value = FTok.Int;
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
    case TTokenKind::Ident:
      return TIdent{Ident("value")};
    default:
      break;
    }
    if (!IsSymbol('['))
      Expected("property value");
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

  std::string_view FText;
  std::size_t FPos = 0;
  int FLine = 1;
  TToken FTok;
  std::string FWhere = "form"; // what an error names: a component or one of its properties
};

// ---- Loader --------------------------------------------------------------

const char* ValueKind(const TFormValue& v) {
  static constexpr const char* Names[] = {"integer", "string", "identifier", "set"};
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
      ReadObject(FRoot, tree);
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
  void ReadObject(TComponent& component, const TFormNode& node) {
    for (const TFormPropEntry& prop : node.Props)
      ReadProp(component, node.Name + "." + prop.Name, prop);
    for (const TFormNode& child : node.Children)
      CreateChild(component, child);
  }

  void CreateChild(TComponent& parent, const TFormNode& node) {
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
    ReadObject(*child, node);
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
