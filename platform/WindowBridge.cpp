#include "WindowBridge.h"

#include "Accessible.h"
#include "Forms.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace vcl {

namespace {

// Depth of event dispatch in progress: a widget whose control dies meanwhile is
// deleted later, not under the event that is still using it.
int gDispatchDepth = 0;

TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  unsigned bits = 0;
  if (mods & Qt::ShiftModifier)
    bits |= unsigned(ssShift);
  if (mods & Qt::AltModifier)
    bits |= unsigned(ssAlt);
  if (mods & Qt::ControlModifier)
    bits |= unsigned(ssCtrl);
  if (buttons & Qt::LeftButton)
    bits |= unsigned(ssLeft);
  if (buttons & Qt::RightButton)
    bits |= unsigned(ssRight);
  if (buttons & Qt::MiddleButton)
    bits |= unsigned(ssMiddle);
  return TShiftState(bits);
}

bool ButtonOf(Qt::MouseButton b, TMouseButton& out) {
  switch (b) {
  case Qt::LeftButton:
    out = mbLeft;
    return true;
  case Qt::RightButton:
    out = mbRight;
    return true;
  case Qt::MiddleButton:
    out = mbMiddle;
    return true;
  default:
    return false;
  }
}

// The virtual-key code of a Qt key; 0 for keys without one.
Word VirtualKeyOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    return Word(key); // 'A'..'Z'
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return Word(key); // '0'..'9'
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return Word(112 + (key - Qt::Key_F1));
  switch (key) {
  case Qt::Key_Backspace:
    return VK_BACK;
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    return VK_TAB;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return VK_RETURN;
  case Qt::Key_Escape:
    return VK_ESCAPE;
  case Qt::Key_Space:
    return VK_SPACE;
  case Qt::Key_PageUp:
    return VK_PRIOR;
  case Qt::Key_PageDown:
    return VK_NEXT;
  case Qt::Key_End:
    return VK_END;
  case Qt::Key_Home:
    return VK_HOME;
  case Qt::Key_Left:
    return VK_LEFT;
  case Qt::Key_Up:
    return VK_UP;
  case Qt::Key_Right:
    return VK_RIGHT;
  case Qt::Key_Down:
    return VK_DOWN;
  case Qt::Key_Delete:
    return VK_DELETE;
  default:
    return 0;
  }
}

// The character a key produces for KeyPress; 0 for none (single-byte characters only).
char CharOf(const QKeyEvent& e) {
  if (e.key() == Qt::Key_Escape)
    return 27;
  const QString t = e.text();
  if (t.size() == 1 && t[0].unicode() < 0x80 && t[0].unicode() != 0)
    return char(t[0].unicode());
  return 0;
}

// The control a widget belongs to, walking up from `widget`; `widget` becomes that
// control's own widget. nullptr when no control owns it (or a window in between).
TWinControl* ControlOfWidget(QWidget*& widget) {
  for (; widget; widget = widget->parentWidget()) {
    if (auto* bridge = dynamic_cast<TWindowBridge*>(widget))
      return bridge->Control();
    for (QObject* child : widget->children()) // (no qobject_cast: the filter has no meta-object)
      if (auto* filter = dynamic_cast<TEventFilter*>(child))
        return filter->Control();
    if (widget->isWindow())
      break;
  }
  return nullptr;
}

// The widget of `widget`'s window under a screen point, nullptr outside the window.
QWidget* WidgetUnder(QWidget* widget, QPoint global) {
  QWidget* window = widget->window();
  const QPoint inWindow = window->mapFromGlobal(global);
  if (!window->rect().contains(inWindow))
    return nullptr;
  QWidget* under = window->childAt(inWindow);
  return under ? under : window;
}

// Tells the hint display about the control under the pointer. That is the receiver,
// except while a button is held: Qt then keeps sending the moves to the pressed widget
// wherever the pointer goes, and the hint follows the pointer, not the grab.
void ReportHintMove(TWinControl* control, QWidget* widget, const QMouseEvent& m) {
  QPoint p = m.position().toPoint();
  if (m.buttons() != Qt::NoButton) {
    const QPoint global = m.globalPosition().toPoint();
    QWidget* under = WidgetUnder(widget, global);
    control = ControlOfWidget(under);
    if (!control) {
      Application()->HintMouseMessage(nullptr, {});
      return;
    }
    p = under->mapFromGlobal(global);
  }
  Application()->HintMouseMessage(control, {p.x(), p.y()});
}

// Input that a disabled control (or one inside a disabled parent) does not get.
bool IsInput(QEvent::Type type) {
  switch (type) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseMove:
  case QEvent::KeyPress:
  case QEvent::Wheel:
    return true;
  default:
    return false;
  }
}

// Only a left press captures the mouse. Qt's implicit grab sends the release of any
// button to the widget that was pressed; a release of another button, while the left
// one is up and the pointer is off the pressed widget, belongs to the control under
// the pointer, if any. Returns that control and the release's point in its widget.
TWinControl* ReleaseTarget(TWinControl* control, QWidget* widget, const QMouseEvent& m,
                           QPoint& pos) {
  pos = m.position().toPoint();
  if (m.button() == Qt::LeftButton || (m.buttons() & Qt::LeftButton) ||
      widget->rect().contains(pos))
    return control;
  const QPoint global = m.globalPosition().toPoint();
  QWidget* under = WidgetUnder(widget, global);
  TWinControl* target = ControlOfWidget(under);
  if (!target || target->Dying() || !under->isEnabled())
    return nullptr;
  pos = under->mapFromGlobal(global);
  return target;
}

} // namespace

bool TWindowBridge::Dispatching() {
  return gDispatchDepth > 0;
}

TWindowBridge::TDispatchScope::TDispatchScope() {
  ++gDispatchDepth;
}

TWindowBridge::TDispatchScope::~TDispatchScope() {
  --gDispatchDepth;
}

bool TWindowBridge::event(QEvent* e) {
  if (FControl && Dispatch(FControl, this, e, true))
    return true;
  return QWidget::event(e);
}

void TWindowBridge::paintEvent(QPaintEvent*) {
  auto* custom = dynamic_cast<TCustomControl*>(FControl);
  if (!custom || custom->Dying())
    return;
  ++gDispatchDepth;
  TWinControl::Guarded([custom] { custom->Update(); });
  --gDispatchDepth;
  if (FControl) {
    QPainter p(this);
    p.drawImage(0, 0, custom->Image());
  }
}

bool TEventFilter::eventFilter(QObject* watched, QEvent* e) {
  if (FControl && watched == parent())
    return TWindowBridge::Dispatch(FControl, static_cast<QWidget*>(watched), e, false);
  return false;
}

bool TWindowBridge::Dispatch(TWinControl* control, QWidget* widget, QEvent* event, bool custom) {
  // A form taken apart child by child moves Qt's focus from one dying child to the next;
  // nothing of it reaches a control whose owner may be half-destroyed.
  if (control->Dying())
    return false;
  // A disabled control takes no input, and a hint of its is not asked for; Qt drops
  // the event.
  if (IsInput(event->type()) && !widget->isEnabled()) {
    if (event->type() == QEvent::MouseMove)
      Application()->HintMouseMessage(nullptr, {});
    return false;
  }
  QPointer<QWidget> alive(widget);
  const TAccessibleHold accessible(control, *event); // tells a screen reader what input changed
  bool handled = false;
  ++gDispatchDepth;
  TWinControl::Guarded([&] {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a double-click, with ssDouble
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(event);
      TMouseButton b;
      if (ButtonOf(m->button(), b)) {
        const QPoint p = m->position().toPoint();
        TShiftState shift = ShiftOf(m->modifiers(), m->buttons());
        if (event->type() == QEvent::MouseButtonDblClick)
          shift = TShiftState(shift.Bits() | unsigned(ssDouble));
        if (event->type() == QEvent::MouseButtonRelease) {
          QPoint at;
          if (TWinControl* target = ReleaseTarget(control, widget, *m, at))
            target->MouseUp(b, shift, at.x(), at.y());
        } else
          control->MouseDown(b, shift, p.x(), p.y());
      }
      handled = custom;
      break;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(event);
      const QPoint p = m->position().toPoint();
      ReportHintMove(control, widget, *m);
      control->MouseMove(ShiftOf(m->modifiers(), m->buttons()), p.x(), p.y());
      handled = custom;
      break;
    }
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(event);
      // Keys with Alt are the system's (menus, mnemonics): no key-down, no character.
      if (k->modifiers() & Qt::AltModifier)
        break;
      TWMKey msg;
      msg.CharCode = VirtualKeyOf(k->key());
      // Keys the form uses for navigation reach the control only when it wants them.
      const bool special = msg.CharCode == VK_TAB || msg.CharCode == VK_RETURN ||
                           msg.CharCode == VK_ESCAPE ||
                           (msg.CharCode >= VK_LEFT && msg.CharCode <= VK_DOWN);
      if (special && custom) {
        TWMKey ask = msg;
        ask.Msg = CM_WANTSPECIALKEY;
        control->CMWantSpecialKey(ask);
        if (ask.Result == 0 && msg.CharCode == VK_TAB)
          break; // Qt moves the focus
      }
      if (!custom)
        break; // a standard widget handles its own keys
      if (msg.CharCode != 0) {
        msg.Msg = WM_KEYDOWN;
        control->WMKeyDown(msg);
      }
      // The key-down handler may have freed the control (its widget then lives on,
      // detached, until the event is over).
      const bool attached = alive && static_cast<TWindowBridge*>(widget)->Control() == control;
      if (char c = CharOf(*k); c != 0 && attached)
        control->KeyPress(c);
      handled = true;
      break;
    }
    case QEvent::Leave:
      Application()->HintMouseMessage(nullptr, {});
      break;
    case QEvent::FocusIn:
      control->DoEnter();
      break;
    case QEvent::FocusOut:
      control->DoExit();
      break;
    default:
      break;
    }
  });
  --gDispatchDepth;
  return handled;
}

} // namespace vcl
