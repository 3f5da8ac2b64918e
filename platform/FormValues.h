// The grammar of the text form format (see FormReader.h): objects, their properties
// and the values those hold, read into a TFormNode tree. Private to the layer.
#pragma once

#include "FormTree.h"
#include "FormTokenizer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vcl::form {

class TFormParser {
public:
  explicit TFormParser(std::string_view text) : FTokens(text) {}

  // The whole text: one object and nothing after its 'end'.
  TFormNode ParseRoot();

private:
  bool IsObjectStart() const;
  std::string Ident(const char* what);
  std::int64_t Integer(const char* what);
  // `[n]` after an object's class or an item's keyword, if there is one.
  std::optional<std::int64_t> Index(const char* what);

  void ParseObject(TFormNode& node, int depth);
  void ParseHeader(TFormNode& node, int depth);
  // Name = value, of an object (`owner` is its name) or of a collection item.
  void ParseProp(TFormPropEntry& prop, const std::string& owner, int depth);
  // `where` names the property for errors inside collection items.
  TFormValue ParseValue(const std::string& where, int depth);
  std::string ParseStrings();
  TIdent ParseIdent();
  TSetValue ParseSet();
  TFormList ParseList(const std::string& where, int depth);
  TFormCollection ParseCollection(const std::string& where, int depth);
  void ParseItem(TFormItem& item, const std::string& where, int depth);

  TFormTokenizer FTokens;
};

} // namespace vcl::form
