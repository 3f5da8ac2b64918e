/*
 * Builds the form tree by recursive descent over the tokenizer's current token. A parsing method
 * starts with the first token of its construct current and leaves the token after it current, so
 * the methods chain without passing positions. ParseObject recurses for nested objects, ParseValue
 * through lists and collections, and a separate depth count limits each. FTokens.Where is updated
 * along the way so that errors name the component, property or item being read.
 */
#include "FormValues.h"

#include <utility>

namespace vcl::form {

TFormNode TFormParser::ParseRoot() {
  TFormNode root;
  ParseObject(root, 1);
  if (FTokens.Token().Kind != TTokenKind::EndOfInput)
    FTokens.Error("text after the final 'end'");
  return root;
}

bool TFormParser::IsObjectStart() const {
  return FTokens.IsKeyword("object") || FTokens.IsKeyword("inherited") ||
         FTokens.IsKeyword("inline");
}

std::string TFormParser::Ident(const char* what) {
  if (FTokens.Token().Kind != TTokenKind::Ident)
    FTokens.Expected(what);
  std::string name = std::move(FTokens.Token().Text);
  FTokens.Next();
  return name;
}

std::int64_t TFormParser::Integer(const char* what) {
  if (FTokens.Token().Kind != TTokenKind::Integer)
    FTokens.Expected(what);
  const std::int64_t value = FTokens.Token().Int;
  FTokens.Next();
  return value;
}

// Without a '[' nothing is consumed and the index stays empty, which differs from a written [0].
std::optional<std::int64_t> TFormParser::Index(const char* what) {
  if (!FTokens.IsSymbol('['))
    return std::nullopt;
  FTokens.Next();
  const std::int64_t index = Integer(what);
  if (!FTokens.IsSymbol(']'))
    FTokens.Expected("']'");
  FTokens.Next();
  return index;
}

void TFormParser::ParseObject(TFormNode& node, int depth) {
  ParseHeader(node, depth);
  while (FTokens.Token().Kind == TTokenKind::Ident && !IsObjectStart() && !FTokens.IsKeyword("end"))
    ParseProp(node.Props.emplace_back(), node.Name, 0);
  // Properties come first: once a nested object has been read, a further property fails with 'end'
  // expected.
  while (IsObjectStart()) {
    ParseObject(node.Children.emplace_back(), depth + 1);
    // The child left its own name in Where; later errors belong to this object again.
    FTokens.Where = node.Name;
  }
  if (FTokens.Token().Kind == TTokenKind::EndOfInput)
    FTokens.Error("missing 'end'");
  if (!FTokens.IsKeyword("end"))
    FTokens.Expected("'end'");
  FTokens.Next();
}

// object Name: Class [index]
void TFormParser::ParseHeader(TFormNode& node, int depth) {
  if (FTokens.IsKeyword("inherited"))
    node.Kind = TFormObjectKind::Inherited;
  else if (FTokens.IsKeyword("inline"))
    node.Kind = TFormObjectKind::Inline;
  else if (!FTokens.IsKeyword("object"))
    FTokens.Expected("'object'");
  // The root has depth 1, so 32 levels pass and the 33rd fails before its name is read, with Where
  // still naming the enclosing object.
  if (depth > MaxFormDepth)
    FTokens.Error("objects nested too deeply");
  node.Line = FTokens.Token().Line;
  FTokens.Next();
  node.Name = Ident("component name");
  FTokens.Where = node.Name;
  if (!FTokens.IsSymbol(':'))
    FTokens.Expected("':'");
  FTokens.Next();
  node.ClassName = Ident("class name");
  node.Index = Index("object index");
}

// depth counts the lists and collections around this property: 0 in an object, the collection's
// depth in an item, so nesting through items adds up.
void TFormParser::ParseProp(TFormPropEntry& prop, const std::string& owner, int depth) {
  prop.Line = FTokens.Token().Line;
  prop.Name = Ident("property name");
  while (FTokens.IsSymbol('.')) {
    FTokens.Next();
    if (FTokens.Token().Kind != TTokenKind::Ident) {
      // Where is set first so that the error shows the name read so far, such as Form1.Font.
      FTokens.Where = owner + "." + prop.Name;
      FTokens.Expected("property name");
    }
    (prop.Name += '.') += FTokens.Token().Text; // appending keeps long dotted names linear
    FTokens.Next();
  }
  FTokens.Where = owner + "." + prop.Name;
  if (!FTokens.IsSymbol('='))
    FTokens.Expected("'='");
  FTokens.Next();
  prop.Value = ParseValue(owner + "." + prop.Name, depth);
  FTokens.Where = owner;
}

TFormValue TFormParser::ParseValue(const std::string& where, int depth) {
  switch (FTokens.Token().Kind) {
  case TTokenKind::Integer:
    return Integer("number");
  case TTokenKind::Float: {
    const TFormFloat value = FTokens.Token().Float;
    FTokens.Next();
    return value;
  }
  case TTokenKind::String:
    return ParseStrings();
  case TTokenKind::Ident:
    return ParseIdent();
  default:
    break;
  }
  if (FTokens.IsSymbol('['))
    return ParseSet();
  if (FTokens.IsSymbol('{'))
    return FTokens.ReadBinary();
  if (FTokens.IsSymbol('(') || FTokens.IsSymbol('<')) {
    // A property's outermost list arrives with depth 0 and is parsed at 1; the 32nd nested one is
    // parsed at 32, and the next is refused.
    if (depth >= MaxFormDepth)
      FTokens.Error("values nested too deeply");
    return FTokens.IsSymbol('(') ? TFormValue(ParseList(where, depth + 1))
                                 : TFormValue(ParseCollection(where, depth + 1));
  }
  FTokens.Expected("property value");
}

// 'one' + 'two': strings joined.
std::string TFormParser::ParseStrings() {
  std::string value = std::move(FTokens.Token().Text);
  FTokens.Next();
  while (FTokens.IsSymbol('+')) {
    FTokens.Next();
    if (FTokens.Token().Kind != TTokenKind::String)
      FTokens.Expected("string");
    value += FTokens.Token().Text;
    FTokens.Next();
  }
  return value;
}

// A component elsewhere may be named with its module: dmData.ilButtons.
TIdent TFormParser::ParseIdent() {
  std::string name = Ident("value");
  while (FTokens.IsSymbol('.')) {
    FTokens.Next();
    (name += '.') += Ident("identifier");
  }
  return TIdent{std::move(name)};
}

TSetValue TFormParser::ParseSet() {
  FTokens.Next();
  TSetValue members;
  // [] is an empty set. After a comma a member must follow, so [fsBold,] is refused.
  if (!FTokens.IsSymbol(']')) {
    for (;;) {
      members.push_back(Ident("set member"));
      if (FTokens.IsSymbol(']'))
        break;
      if (!FTokens.IsSymbol(','))
        FTokens.Expected("',' or ']'");
      FTokens.Next();
    }
  }
  FTokens.Next();
  return members;
}

TFormList TFormParser::ParseList(const std::string& where, int depth) {
  FTokens.Next();
  TFormList list;
  // Values need no separator beyond ending their tokens: (390 210) holds two integers, ('a' + 'b')
  // one string. () is empty.
  while (!FTokens.IsSymbol(')')) {
    if (FTokens.Token().Kind == TTokenKind::EndOfInput)
      FTokens.Error("missing ')'");
    list.Items.push_back(ParseValue(where, depth));
  }
  FTokens.Next();
  return list;
}

TFormCollection TFormParser::ParseCollection(const std::string& where, int depth) {
  FTokens.Next();
  TFormCollection collection;
  while (!FTokens.IsSymbol('>')) {
    if (!FTokens.IsKeyword("item"))
      FTokens.Expected("'item' or '>'");
    TFormItem& item = collection.Items.emplace_back();
    // Errors use the item's zero-based place, not its written index: a fault in the first item's
    // Width reads like Form1.Columns[0].Width. The reference stays valid because nested
    // collections grow vectors of their own.
    ParseItem(item, where + "[" + std::to_string(collection.Items.size() - 1) + "]", depth);
    FTokens.Where = where;
  }
  FTokens.Next();
  return collection;
}

// item [index] Name = value ... end; `where` names the item.
void TFormParser::ParseItem(TFormItem& item, const std::string& where, int depth) {
  item.Line = FTokens.Token().Line;
  FTokens.Next();
  // The index is read before Where changes, so a fault in it names the collection.
  item.Index = Index("item index");
  FTokens.Where = where;
  while (FTokens.Token().Kind == TTokenKind::Ident && !FTokens.IsKeyword("end"))
    ParseProp(item.Props.emplace_back(), where, depth);
  if (!FTokens.IsKeyword("end"))
    FTokens.Expected("'end'");
  FTokens.Next();
}

} // namespace vcl::form
