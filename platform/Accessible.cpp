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

class TAccessibleBridge;

// The one child of a control's interface: the item that holds its value (the selected
// day of a calendar). Qt's bridge to a Linux screen reader passes on no value change
// of an interface without a numeric value, so a change of value moves the focus to
// this item, whose name is the value, and renames it: the screen reader reads it out.
class TAccessibleItem : public QAccessibleInterface {
public:
  explicit TAccessibleItem(const TAccessibleBridge* parent) : FParent(parent) {}

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;

private:
  const TAccessibleBridge* FParent;
};

// Qt's accessible interface of a self-drawn control's window. It holds the window
// (which Qt watches, deleting this interface with it) and reaches the control only
// through it: once the control is being destroyed, its window is detached and the
// interface answers as an invalid one.
class TAccessibleBridge : public QAccessibleWidget {
public:
  explicit TAccessibleBridge(TWindowBridge* window) : QAccessibleWidget(window) {}
  ~TAccessibleBridge() override {
    if (FItemId != 0)
      QAccessible::deleteAccessibleInterface(FItemId);
  }
  TAccessibleBridge(const TAccessibleBridge&) = delete;
  TAccessibleBridge& operator=(const TAccessibleBridge&) = delete;

  int childCount() const override { return Target() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && Target() ? Item() : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && FItemId != 0 && child == QAccessible::accessibleInterface(FItemId) ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    return Target() && rect().contains(x, y) ? Item() : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    return Target() && widget()->hasFocus() ? Item() : nullptr;
  }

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

  // The item, registered with Qt, which keeps it by its id; made again if somebody
  // deleted it there.
  QAccessibleInterface* Item() const {
    if (FItemId != 0)
      if (QAccessibleInterface* item = QAccessible::accessibleInterface(FItemId))
        return item;
    FItemId = QAccessible::registerAccessibleInterface(new TAccessibleItem(this));
    return QAccessible::accessibleInterface(FItemId);
  }

private:
  static TAccessibleControl* Live(TWinControl* control) {
    return control && !control->Dying() ? dynamic_cast<TAccessibleControl*>(control) : nullptr;
  }
  TAccessibleControl* Target() const {
    auto* window = static_cast<TWindowBridge*>(widget());
    return window ? Live(window->Control()) : nullptr;
  }

  mutable QAccessible::Id FItemId = 0;
};

bool TAccessibleItem::isValid() const {
  return FParent->isValid();
}

QWindow* TAccessibleItem::window() const {
  return FParent->window();
}

QAccessibleInterface* TAccessibleItem::parent() const {
  return const_cast<TAccessibleBridge*>(FParent);
}

QString TAccessibleItem::text(QAccessible::Text t) const {
  switch (t) {
  case QAccessible::Name:
    return FParent->text(QAccessible::Value);
  case QAccessible::Description:
    return FParent->text(QAccessible::Description);
  default:
    return {};
  }
}

QRect TAccessibleItem::rect() const {
  return FParent->rect();
}

QAccessible::Role TAccessibleItem::role() const {
  return FParent->role() == QAccessible::Table ? QAccessible::Cell : QAccessible::StaticText;
}

QAccessible::State TAccessibleItem::state() const {
  QAccessible::State state;
  state.focusable = true;
  state.selectable = true;
  state.selected = true;
  state.focused = FParent->state().focused;
  return state;
}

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
    // The item that holds the value is renamed, and has the focus: a screen reader
    // reads the new name of the focused object, or the object the focus moved to.
    if (alive && window->hasFocus()) {
      QAccessibleEvent renamed(window, QAccessible::NameChanged);
      renamed.setChild(0);
      QAccessible::updateAccessibility(&renamed);
    }
    if (alive && window->hasFocus()) {
      QAccessibleEvent focus(window, QAccessible::Focus);
      focus.setChild(0);
      QAccessible::updateAccessibility(&focus);
    }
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
