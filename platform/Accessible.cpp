#include "Accessible.h"

#include "Controls.h"
#include "WindowBridge.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>

namespace vcl {

namespace {

QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

// Qt's accessible interface of a self-drawn control's window. It holds the window
// (which Qt watches, deleting this interface with it) and reaches the control only
// through it: once the control is being destroyed, its window is detached and the
// interface answers as an invalid one.
class TAccessibleBridge : public QAccessibleWidget {
public:
  explicit TAccessibleBridge(TWindowBridge* window) : QAccessibleWidget(window) {}

  bool isValid() const override { return QAccessibleWidget::isValid() && Target(); }

  QAccessible::Role role() const override {
    const TAccessibleControl* target = Target();
    if (!target)
      return QAccessible::NoRole;
    return target->AccessibleRole() == arTable ? QAccessible::Table : QAccessible::Client;
  }

  QString text(QAccessible::Text t) const override {
    TAccessibleControl* target = Target();
    if (!target)
      return {};
    switch (t) {
    case QAccessible::Name:
      return ToQString(target->AccessibleName());
    case QAccessible::Value:
      return ToQString(target->AccessibleValue());
    case QAccessible::Description: {
      TAccessibleControl::TTexts texts;
      target->CurrentTexts(texts);
      return ToQString(texts.Description);
    }
    default:
      return QAccessibleWidget::text(t);
    }
  }

  static QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className != QLatin1String("vcl::TWindowBridge"))
      return nullptr;
    auto* window = dynamic_cast<TWindowBridge*>(object);
    auto* target = window ? Live(window->Control()) : nullptr;
    if (!target)
      return nullptr; // Qt's own interface for a plain window
    // Assistive technology starts from what the control shows now.
    target->Remember();
    return new TAccessibleBridge(window);
  }

private:
  static TAccessibleControl* Live(TWinControl* control) {
    return control && !control->Dying() ? dynamic_cast<TAccessibleControl*>(control) : nullptr;
  }
  TAccessibleControl* Target() const {
    auto* window = static_cast<TWindowBridge*>(widget());
    return window ? Live(window->Control()) : nullptr;
  }
};

// ---- TAccessibleControl ---------------------------------------------------

TAccessibleControl::TAccessibleControl() {
  static const bool installed = [] {
    QAccessible::installFactory(&TAccessibleBridge::Factory);
    return true;
  }();
  (void)installed;
}

TAccessibleControl::~TAccessibleControl() = default;

TWinControl* TAccessibleControl::Control() {
  return dynamic_cast<TWinControl*>(this);
}

bool TAccessibleControl::CurrentTexts(TTexts& texts) {
  TWinControl* control = Control();
  if (!control)
    return false;
  const TComponentTracker alive(control);
  TTexts asked;
  {
    // An owner that frees the control in its handler has the window deleted later,
    // not under an interface that may be asking.
    const TWindowBridge::TDispatchScope dispatching;
    TWinControl::Guarded([&] {
      asked.Name = AccessibleName();
      asked.Value = AccessibleValue();
      asked.Description = AccessibleDescription();
    });
  }
  if (!alive)
    return false;
  texts = std::move(asked);
  return true;
}

void TAccessibleControl::Remember() {
  TTexts texts;
  if (CurrentTexts(texts))
    FTold = std::move(texts);
}

void TAccessibleControl::AccessibleChanged() {
  if (FHold > 0) {
    FPending = true;
    return;
  }
  FPending = false;
  TWinControl* control = Control();
  if (!QAccessible::isActive() || !control || !control->HandleAllocated() || control->Dying())
    return;
  QWidget* window = control->Handle();
  // Made now if no one asked before: it then starts from the texts as they are.
  if (!QAccessible::queryAccessibleInterface(window))
    return;
  TTexts now;
  if (!CurrentTexts(now))
    return;
  const TComponentTracker alive(control);
  const TTexts told = std::exchange(FTold, now);
  // A screen reader may ask back while it is told; it then finds the new texts.
  if (now.Name != told.Name) {
    QAccessibleEvent event(window, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
  if (alive && now.Value != told.Value) {
    QAccessibleValueChangeEvent event(window, ToQString(now.Value));
    QAccessible::updateAccessibility(&event);
  }
  if (alive && now.Description != told.Description) {
    QAccessibleEvent event(window, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
  }
}

// ---- TAccessibleHold ------------------------------------------------------

TAccessibleHold::TAccessibleHold(TWinControl* control, const QEvent& event)
    : FControl(dynamic_cast<TAccessibleControl*>(control)), FAlive(control) {
  switch (event.type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseButtonRelease:
  case QEvent::KeyPress:
    FInput = true;
    break;
  default:
    break;
  }
  if (FControl)
    ++FControl->FHold;
}

TAccessibleHold::~TAccessibleHold() {
  if (!FControl || !FAlive)
    return;
  --FControl->FHold;
  if (FControl->FHold == 0 && (FInput || FControl->FPending))
    FControl->AccessibleChanged();
}

} // namespace vcl
