#include "real_form_load.h"

#include "Controls.h"
#include "FormReader.h"
#include "Forms.h"
#include "udayvane.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// Beyond this many pixels in all, the images of the controls cost memory and time
// in proportion to the sizes asked for; such forms are loaded but not painted.
constexpr long long MaxPaintedPixels = 4'000'000;

void Check(bool ok, const char* broken) {
  if (!ok)
    throw std::logic_error(broken);
}

bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

void CheckLoaded(const TComponent& root) {
  Check(!root.ComponentState().Contains(csLoading), "the root is still loading");
  for (int i = 0; i < root.ComponentCount(); ++i)
    Check(!root.Components(i)->ComponentState().Contains(csLoading),
          "a component is still loading");
}

// Creates the windows and paints every self-painting control once, each paint
// guarded as the dispatcher guards the paints Qt asks for.
void Paint(TComponent& root) {
  auto* rootControl = dynamic_cast<TWinControl*>(&root);
  if (!rootControl)
    return;
  std::vector<TCustomControl*> painted;
  long long pixels = 0;
  for (int i = -1; i < root.ComponentCount(); ++i) {
    TComponent* c = i < 0 ? &root : root.Components(i);
    if (auto* control = dynamic_cast<TControl*>(c))
      pixels += (long long)control->Width() * control->Height();
    if (auto* custom = dynamic_cast<TCustomControl*>(c))
      painted.push_back(custom);
  }
  if (pixels > MaxPaintedPixels)
    return;
  rootControl->HandleNeeded();
  for (TCustomControl* c : painted)
    Guarded([c] { c->Repaint(); });
}

} // namespace

void LoadRealForm(std::string_view text) {
  const TFormNode tree = ParseForm(text);
  if (SameAscii(tree.ClassName, TForm1::StaticClass().Name)) {
    // The program's own path: the form class reads the stored form it finds under its name.
    RegisterFormResource(TForm1::StaticClass().Name, text);
    const auto form = std::make_unique<TForm1>(nullptr);
    CheckLoaded(*form);
    Paint(*form);
    return;
  }
  const TClassInfo* cls = FindClass(tree.ClassName);
  std::unique_ptr<TComponent> root(cls && cls->Create ? cls->Create(nullptr) : new TForm(nullptr));
  try {
    LoadForm(*root, text, FormLoadHooks());
  } catch (const EReadError&) {
    Check(root->ComponentCount() == 0, "a failed load left components behind");
    throw;
  }
  CheckLoaded(*root);
  Paint(*root);
}
