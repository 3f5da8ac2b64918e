/*
 * Turns a live component into a form tree, and a form tree into text. TStorer walks the published
 * properties of the root and its named components, converts each value to a tree value, and nests
 * the components by the parent hook. TTextWriter then visits the tree recursively and appends to a
 * single string, passing the indent level down. The two halves share only the tree, so a tree from
 * elsewhere can be written too. Both classes gather state as they run, and the entry points at the
 * end make a new one for each call.
 */
#include "FormWriter.h"

#include <algorithm>
#include <any>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

namespace vcl {

namespace {

// Hex digits per line of binary data.
constexpr std::size_t BinaryLineWidth = 64;
// A longer string goes on with '+' on the next line.
constexpr std::size_t StringLineWidth = 64;

// ---- Text ----------------------------------------------------------------

std::string Indent(int level) {
  return std::string(std::size_t(2 * level), ' ');
}

// The code point of a well-formed UTF-8 sequence of two to four bytes at
// `s[i]`, and its length; nullopt for anything else.
std::optional<std::pair<std::uint32_t, std::size_t>> DecodeUtf8(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned lead = byte(i);
  std::size_t length = 0;
  std::uint32_t code = 0, min = 0;
  // 0x80 to 0xBF can only continue a sequence, and 0xC0 and 0xC1 could only start an overlong one,
  // so none of them is accepted as a lead byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  // A sequence cut off by the end of the string is refused before its missing bytes are read.
  if (i + length > s.size())
    return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80)
      return std::nullopt;
    // Each continuation byte adds six bits: C3 A9 starts with 3, then 3 * 64 + 0x29 gives 233.
    code = code << 6 | (byte(i + k) & 0x3F);
  }
  // The minimum for the length rejects overlong forms such as E0 80 80; surrogates and values past
  // the Unicode range are refused as well.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return std::nullopt;
  return std::pair(code, length);
}

// 'it''s'#13#10'next': printable ASCII quoted, control characters and
// characters beyond ASCII as codes, bytes that are no UTF-8 quoted as they are.
// A long string is split into lines joined with '+', the next ones at `level`.
std::string QuoteString(std::string_view s, int level) {
  std::string out;
  std::size_t lineStart = 0;
  bool quoted = false;
  // Adds a quote mark only when the state changes, so neighbouring printable characters share one
  // pair and a code such as #13 always stands outside it.
  const auto quote = [&](bool on) {
    if (quoted != on)
      out += '\'';
    quoted = on;
  };
  for (std::size_t i = 0; i < s.size();) {
    // Tested before a whole character is added, so a line may run slightly past the width but a
    // doubled quote or a # code is never split. As another character always follows, no '+' is
    // left dangling. The indent is not counted.
    if (out.size() - lineStart >= StringLineWidth) {
      quote(false);
      out += " +\n" + Indent(level);
      lineStart = out.size();
    }
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F) {
      quote(true);
      out += s[i];
      if (c == '\'')
        out += '\'';
      ++i;
    } else if (c < 0x80) {
      quote(false);
      out += '#' + std::to_string(c);
      ++i;
    } else if (const auto decoded = DecodeUtf8(s, i)) {
      quote(false);
      out += '#' + std::to_string(decoded->first);
      i += decoded->second;
    } else {
      // Only one byte is consumed, so decoding tries again at the next byte and a valid sequence
      // after a stray byte is still found.
      quote(true);
      out += s[i];
      ++i;
    }
  }
  if (out.empty())
    return "''";
  quote(false);
  return out;
}

// The shortest text that reads back as the same double, always with a point
// or an exponent so that it reads back as a float.
std::string FloatText(const TFormFloat& f) {
  // NaN and the infinities would come out as words rather than digits, so the whole write stops
  // with an exception.
  if (!std::isfinite(f.Value))
    throw EConvertError("A float of " + std::to_string(f.Value) + " cannot be stored");
  char buffer[64];
  // The shortest form of a double needs at most 24 characters, so the buffer cannot run out.
  const auto result = std::to_chars(std::begin(buffer), std::end(buffer), f.Value);
  std::string text(buffer, result.ptr);
  // 3 comes out as "3" and becomes "3.0", while 1e100 comes out as "1e+100" and stays. The suffix
  // must follow this step so that it ends the number.
  if (text.find_first_of(".e") == std::string::npos)
    text += ".0";
  if (f.Suffix)
    text += f.Suffix;
  return text;
}

class TTextWriter {
public:
  // Moves the buffer out, so a writer serves for one tree.
  std::string Text(const TFormNode& tree) {
    WriteNode(tree, 0);
    return std::move(FOut);
  }

private:
  void WriteNode(const TFormNode& node, int level) {
    static constexpr const char* Keywords[] = {"object", "inherited", "inline"};
    FOut += Indent(level);
    // The enumerator's value is the index here, so the table must keep the order of the node
    // kinds.
    FOut += Keywords[int(node.Kind)];
    FOut += ' ' + node.Name + ": " + node.ClassName;
    if (node.Index)
      FOut += " [" + std::to_string(*node.Index) + "]";
    FOut += '\n';
    for (const TFormPropEntry& prop : node.Props)
      WriteProp(prop, level + 1);
    for (const TFormNode& child : node.Children)
      WriteNode(child, level + 1);
    FOut += Indent(level) + "end\n";
  }

  void WriteProp(const TFormPropEntry& prop, int level) {
    FOut += Indent(level) + prop.Name + " = ";
    WriteValue(prop.Value, level);
    FOut += '\n';
  }

  // A value that takes more than one line continues one level deeper and
  // closes on its last line: "(\n  'a'\n  'b')".
  void WriteValue(const TFormValue& value, int level) {
    // The type held picks the Write overload. Lists and collections come back through WriteValue
    // and WriteProp, which is how nested values are written.
    std::visit([&](const auto& v) { Write(v, level); }, value);
  }

  void Write(std::int64_t v, int) { FOut += std::to_string(v); }
  void Write(const std::string& v, int level) { FOut += QuoteString(v, level + 1); }
  void Write(const TIdent& v, int) { FOut += v.Name; }
  void Write(const TFormFloat& v, int) { FOut += FloatText(v); }

  void Write(const TSetValue& v, int) {
    FOut += '[';
    for (std::size_t i = 0; i < v.size(); ++i)
      FOut += (i ? ", " : "") + v[i];
    FOut += ']';
  }

  void Write(const TFormList& v, int level) {
    FOut += '(';
    for (const TFormValue& item : v.Items) {
      FOut += '\n' + Indent(level + 1);
      WriteValue(item, level + 1);
    }
    FOut += ')';
  }

  void Write(const TFormCollection& v, int level) {
    FOut += '<';
    for (const TFormItem& item : v.Items) {
      FOut += '\n' + Indent(level + 1) + "item";
      if (item.Index)
        FOut += " [" + std::to_string(*item.Index) + "]";
      FOut += '\n';
      for (const TFormPropEntry& prop : item.Props)
        WriteProp(prop, level + 2);
      FOut += Indent(level + 1) + "end";
    }
    FOut += '>';
  }

  void Write(const TFormBinary& v, int level) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    FOut += '{';
    for (std::size_t i = 0; i < v.Bytes.size(); ++i) {
      // Two digits a byte make 32 bytes a line. The test also holds at 0, so data starts below the
      // brace: 40 bytes give lines of 64 and 16 digits, and no bytes give "{}".
      if (i % (BinaryLineWidth / 2) == 0)
        FOut += '\n' + Indent(level + 1);
      FOut += Digits[v.Bytes[i] >> 4];
      FOut += Digits[v.Bytes[i] & 0xF];
    }
    FOut += '}';
  }

  std::string FOut;
};

// ---- Components ----------------------------------------------------------

class TStorer {
public:
  // Collects methods from the root's own class upwards, so when several entries match an event,
  // HandlerName finds the most derived one first.
  TStorer(TComponent& root, const TFormWriteHooks& hooks) : FRoot(root), FHooks(hooks) {
    for (const TClassInfo* c = &root.ClassType(); c; c = c->Parent)
      for (const TMethodInfo& m : c->Methods)
        if (m.Bind)
          FMethods.emplace_back(m.Name, m.Bind(root));
  }

  TFormNode Store() {
    TFormNode tree = Node(FRoot);
    std::vector<TComponent*> written;
    for (int i = 0; i < FRoot.ComponentCount(); ++i)
      if (!FRoot.Components(i)->Name().empty()) // an unnamed component has no object to be
        written.push_back(FRoot.Components(i));
    for (TComponent* c : written) {
      TComponent* parent = FHooks.Parent ? FHooks.Parent(*c) : nullptr;
      // A parent outside the written list would never be visited and its children would be lost,
      // so they go to the root. The root is not in that list either and ends up here with the same
      // result.
      if (!parent || parent == c ||
          std::find(written.begin(), written.end(), parent) == written.end())
        parent = &FRoot;
      FChildren[parent].push_back(c);
    }
    AddChildren(tree, FRoot);
    // Components whose parents name each other in a ring hang from no one: the root takes them.
    for (TComponent* c : written)
      if (!FWritten.contains(c))
        AddChild(tree, *c);
    return tree;
  }

private:
  TFormNode Node(TComponent& component) {
    TFormNode node;
    node.Name = component.Name();
    node.ClassName = component.ClassName();
    StoreProps(component, "", node.Props, 1);
    return node;
  }

  void AddChildren(TFormNode& node, TComponent& component) {
    const auto it = FChildren.find(&component);
    if (it != FChildren.end())
      for (TComponent* child : it->second)
        if (!FWritten.contains(child))
          AddChild(node, *child);
  }

  void AddChild(TFormNode& node, TComponent& child) {
    // Marked before descending, which ends the recursion on a ring: if A and B name each other, A
    // goes on the root, B inside A, and A is not added again under B.
    FWritten.insert(&child);
    node.Children.push_back(Node(child));
    // The reference to the new child stays valid because the recursion adds only to that child's
    // own list, not to the one holding it.
    AddChildren(node.Children.back(), child);
  }

  // Recurses into sub-objects with a longer prefix, so a font's Name lands in the same flat list
  // as Font.Name.
  void StoreProps(TObject& object, const std::string& prefix, std::vector<TFormPropEntry>& out,
                  int depth) {
    for (const TPropInfo* p : object.ClassType().AllProps()) {
      if (p->IsStored && !p->IsStored(object))
        continue;
      const std::string name = prefix + p->Name;
      if (p->Kind == TTypeKind::Class) {
        // The depth limit also ends the walk when sub-objects refer back to each other; a null or
        // too deep one is left out without an error.
        if (TPersistent* sub = p->GetObject ? p->GetObject(object) : nullptr;
            sub && depth < MaxFormDepth)
          StoreProps(*sub, name + ".", out, depth + 1);
      } else if (p->Kind == TTypeKind::Method) {
        if (const std::string* handler = HandlerName(object, *p))
          out.push_back({name, TIdent{*handler}, 0});
      } else if (p->Get) {
        const TPropValue value = p->Get(object);
        if (!IsDefault(*p, value))
          if (std::optional<TFormValue> stored = FormValue(*p, value))
            out.push_back({name, std::move(*stored), 0});
      }
    }
  }

  // The root's published method that the event is bound to.
  const std::string* HandlerName(TObject& object, const TPropInfo& p) const {
    // The pointer returned leads into FMethods, which does not change after the constructor.
    if (p.EventIs)
      for (const auto& [name, bound] : FMethods)
        if (p.EventIs(object, bound))
          return &name;
    return nullptr;
  }

  static bool IsDefault(const TPropInfo& p, const TPropValue& value) {
    // A declared default replaces the empty and zero rules below: with a default of "abc", an
    // empty string is written and "abc" is left out.
    if (p.Default)
      return value == *p.Default;
    if (const auto* s = std::get_if<std::string>(&value))
      return s->empty();
    if (const auto* d = std::get_if<double>(&value))
      return *d == 0;
    if (const auto* lines = std::get_if<TStringsValue>(&value))
      return lines->Items.empty();
    return false;
  }

  // The value as the text writes it; nullopt for one it cannot name.
  static std::optional<TFormValue> FormValue(const TPropInfo& p, const TPropValue& value) {
    return std::visit(
        [&](const auto& v) -> std::optional<TFormValue> {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::int64_t>) {
            // A value without a name, or a property without type information, falls back to the
            // plain number.
            if (std::optional<std::string> ident = p.Type ? p.Type->IntToIdent(v) : std::nullopt)
              return TIdent{*ident};
            return v;
          } else if constexpr (std::is_same_v<V, bool>) {
            return TIdent{v ? "True" : "False"};
          } else if constexpr (std::is_same_v<V, TIdent>) {
            if (v.Name.empty()) // an enumeration's value that has no name
              return std::nullopt;
            return v;
          } else if constexpr (std::is_same_v<V, double>) {
            return TFormFloat{v, 0};
          } else if constexpr (std::is_same_v<V, TStringsValue>) {
            TFormList list;
            for (const std::string& line : v.Items)
              list.Items.emplace_back(line);
            return list;
          } else { // strings and sets are written as they are
            return v;
          }
        },
        value);
  }

  TComponent& FRoot;
  const TFormWriteHooks& FHooks;
  std::vector<std::pair<std::string, std::any>> FMethods; // the root's, bound to it
  // Keyed by the parent that Store settled on; each list keeps the root's order of ownership.
  std::map<TComponent*, std::vector<TComponent*>> FChildren;
  // Components already placed in the tree; Store uses it to find those the walk from the root did
  // not reach.
  std::set<TComponent*> FWritten;
};

} // namespace

std::string WriteForm(const TFormNode& tree) {
  return TTextWriter().Text(tree);
}

TFormNode StoreForm(TComponent& root, const TFormWriteHooks& hooks) {
  return TStorer(root, hooks).Store();
}

// A float that cannot be written throws only in the text step, after the tree is complete.
std::string WriteComponent(TComponent& root, const TFormWriteHooks& hooks) {
  return WriteForm(StoreForm(root, hooks));
}

} // namespace vcl
