// The layer's side of Qt's event delivery (private to the layer): the widget of a
// windowed control, the filter on standard Qt widgets, and the dispatcher that turns
// Qt's input and focus events into the controls' hooks (WindowBridge.cpp, which also
// makes and unmakes the controls' windows).
#pragma once

#include "Controls.h"

#include <QImage>
#include <QObject>
#include <QWidget>

#include <optional>

namespace vcl {

// The widget of a windowed control: its events go to the control's hooks (the
// dispatcher in WindowBridge.cpp), the rest to QWidget; a paint event runs the
// self-painting control's paint, straight into the backing store where it can.
class TWindowBridge : public QWidget {
  // A meta-object of its own: qobject_cast finds the layer's windows among Qt's.
  Q_OBJECT

public:
  explicit TWindowBridge(TWinControl* control) : FControl(control) {}
  // The window of a self-painting control.
  explicit TWindowBridge(TCustomControl* control);

  void Detach() {
    FControl = nullptr;
    FCustom = nullptr;
  }
  TWinControl* Control() const { return FControl; }
  // The control when it paints itself (a TCustomControl), else nullptr.
  TCustomControl* Custom() const { return FCustom; }
  // Gives the focus to the next (or previous) control of the window, as Tab does.
  bool MoveFocus(bool next);

  // The modifier keys of the input event being dispatched; outside one, the keyboard's
  // as Qt last heard.
  static Qt::KeyboardModifiers EventModifiers();
  // True while an event is being dispatched: a widget whose control dies meanwhile
  // is deleted later, not under the event that is still using it.
  static bool Dispatching();
  // Counts as a dispatch while it lives: for calls into a control from elsewhere.
  struct TDispatchScope {
    TDispatchScope();
    ~TDispatchScope();
    TDispatchScope(const TDispatchScope&) = delete;
    TDispatchScope& operator=(const TDispatchScope&) = delete;
  };

protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  // Nothing: the control repaints what a focus change changes (QWidget repaints the
  // whole window, which would show state that the control has not drawn yet).
  void focusInEvent(QFocusEvent*) override {}
  void focusOutEvent(QFocusEvent*) override {}

private:
  // The backing store's pixels under this window as an image of the window's own size,
  // while Qt paints it into a raster image that holds the whole window at whole device
  // pixels; null otherwise. The view is kept from one paint to the next while the
  // store's pixels stay where they were.
  QImage* BackingView();

  TWinControl* FControl;
  TCustomControl* FCustom = nullptr;
  QImage FView; // (does not own its pixels: the store does)
};

// Watches a standard Qt widget (an edit box, a button) for its control.
class TEventFilter : public QObject {
public:
  explicit TEventFilter(TWinControl* control, QObject* parent)
      : QObject(parent), FControl(control) {}
  void Detach() { FControl = nullptr; }
  TWinControl* Control() const { return FControl; }

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  TWinControl* FControl;
};

} // namespace vcl
