#include "WindowBridge.h"

#include "Forms.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <optional>

namespace vcl {

namespace {

// Depth of event dispatch in progress: a widget whose control dies meanwhile is
// deleted later, not under the event that is still using it.
int gDispatchDepth = 0;
// The modifiers of the input event being dispatched, while one is.
std::optional<Qt::KeyboardModifiers> gEventModifiers;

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

// ---- The dispatcher ----
//
// One Qt input or focus event becomes at most one of the control's hooks. The layer's
// chores come first, as a toolkit's do: nothing to a control being destroyed, no input
// to a disabled one, the hint display told of the pointer; then the hook, guarded so
// that an exception becomes an error box and never reaches Qt's loop. The control's
// observers (accessibility) hear of the event before and after; a control that has
// none costs them nothing. Painting does not come this way: TWindowBridge::paintEvent
// runs the control's Update itself.

namespace {

// Tells the control's observers of a dispatch, before it and once it is over (when the
// control still lives).
class TObservedDispatch {
public:
  TObservedDispatch(TWinControl& control, const QEvent& event) : FEvent(event) {
    if (control.Observers().empty())
      return;
    FControl = &control;
    FAlive.emplace(&control);
    for (std::size_t i = 0; *FAlive && i < control.Observers().size(); ++i)
      control.Observers()[i]->BeforeDispatch(control, event);
  }
  ~TObservedDispatch() {
    for (std::size_t i = 0; FControl && *FAlive && i < FControl->Observers().size(); ++i)
      FControl->Observers()[i]->AfterDispatch(*FControl, FEvent);
  }
  TObservedDispatch(const TObservedDispatch&) = delete;
  TObservedDispatch& operator=(const TObservedDispatch&) = delete;

private:
  TWinControl* FControl = nullptr; // null when nothing observes it
  const QEvent& FEvent;
  std::optional<TComponentTracker> FAlive;
};

// The dispatch of one event to one control, through its own window (a TWindowBridge:
// `bridge` set, the event is the layer's) or through the filter on a standard Qt
// widget (`bridge` null: the widget handles the event after the hooks, keys alone).
class TDispatch {
public:
  TDispatch(TWinControl& control, QWidget& widget, TWindowBridge* bridge)
      : FControl(control), FWidget(widget), FBridge(bridge) {}

  // True when the event was the layer's and Qt is to do nothing more with it.
  bool Run(QEvent& event) {
    // A form taken apart child by child moves Qt's focus from one dying child to the
    // next; nothing of it reaches a control whose owner may be half-destroyed.
    if (FControl.Dying())
      return false;
    if (IsInput(event.type()) && !FWidget.isEnabled())
      return Disabled(event);
    const TObservedDispatch observed(FControl, event); // (a screen reader is told what changed)
    const TSystemColors colours(FWidget.palette());    // (what the control draws meanwhile)
    const TWindowBridge::TDispatchScope scope;
    const auto* input = event.isInputEvent() ? static_cast<const QInputEvent*>(&event) : nullptr;
    const auto outerModifiers =
        std::exchange(gEventModifiers, input ? std::optional(input->modifiers()) : gEventModifiers);
    struct TRestore {
      std::optional<Qt::KeyboardModifiers> modifiers;
      ~TRestore() { gEventModifiers = modifiers; }
    } restoreModifiers{outerModifiers};
    bool handled = false;
    Guarded([&] {
      switch (event.type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: // the second press of a double-click, with ssDouble
      case QEvent::MouseButtonRelease:
        handled = MouseButton(static_cast<QMouseEvent&>(event));
        break;
      case QEvent::MouseMove:
        handled = MouseMove(static_cast<QMouseEvent&>(event));
        break;
      case QEvent::KeyPress:
        handled = Key(static_cast<QKeyEvent&>(event));
        break;
      case QEvent::Wheel:
        handled = Wheel(static_cast<QWheelEvent&>(event));
        break;
      case QEvent::Leave:
        Application()->HintMouseMessage(nullptr, {});
        break;
      case QEvent::FocusIn:
        FControl.DoEnter();
        break;
      case QEvent::FocusOut:
        FControl.DoExit();
        break;
      default:
        break;
      }
    });
    return handled;
  }

private:
  // A disabled control (or one inside a disabled parent) takes no input, and a hint
  // of its is not asked for; Qt drops the event.
  static bool Disabled(QEvent& event) {
    if (event.type() == QEvent::MouseMove)
      Application()->HintMouseMessage(nullptr, {});
    return false;
  }

  bool MouseButton(QMouseEvent& m) {
    TMouseButton b;
    if (!ButtonOf(m.button(), b))
      return Own();
    TShiftState shift = ShiftOf(m.modifiers(), m.buttons());
    if (m.type() == QEvent::MouseButtonRelease) {
      QPoint at;
      if (TWinControl* target = ReleaseTarget(&FControl, &FWidget, m, at))
        target->MouseUp(b, shift, at.x(), at.y());
      return Own();
    }
    if (m.type() == QEvent::MouseButtonDblClick)
      shift = TShiftState(shift.Bits() | unsigned(ssDouble));
    const QPoint p = m.position().toPoint();
    FControl.MouseDown(b, shift, p.x(), p.y());
    return Own();
  }

  bool MouseMove(QMouseEvent& m) {
    ReportHintMove(&FControl, &FWidget, m);
    const QPoint p = m.position().toPoint();
    FControl.MouseMove(ShiftOf(m.modifiers(), m.buttons()), p.x(), p.y());
    return Own();
  }

  // The control uses the turn or not; either way the turn ends here: Qt passes an
  // unused one to no parent widget, since every window of the layer stops mouse events
  // (Qt::WA_NoMousePropagation, InitWidget).
  bool Wheel(QWheelEvent& w) {
    const QPoint g = w.globalPosition().toPoint();
    const bool used = FControl.DoMouseWheel(ShiftOf(w.modifiers(), w.buttons()), w.angleDelta().y(),
                                            {g.x(), g.y()});
    if (used)
      w.accept();
    return used;
  }

  // A standard widget handles its own keys. On the layer's own windows: keys with Alt
  // are the system's (menus, mnemonics); a key the form uses for navigation reaches
  // the control only when the control wants it (CMWantSpecialKey), and moves the focus
  // otherwise; then the key-down message, then KeyPress for a character. A key the
  // control does not act on (the key-down leaves Result at 1, KeyPress leaves the
  // character) goes on to the parent widgets, as Qt's own widgets pass it on: Escape
  // and Return to a dialog, a menu's keys. Only the focused control's window takes a
  // key; one passed on from a child goes on through it.
  bool Key(QKeyEvent& k) {
    if (!FBridge || (k.modifiers() & Qt::AltModifier) || !FWidget.hasFocus())
      return false;
    TWMKey msg;
    msg.CharCode = VirtualKeyOf(k.key());
    if (IsNavigationKey(msg.CharCode)) {
      TWMKey ask = msg;
      ask.Msg = CM_WANTSPECIALKEY;
      FControl.CMWantSpecialKey(ask);
      if (ask.Result == 0 && msg.CharCode == VK_TAB)
        return false; // Qt moves the focus
      if (ask.Result == 0 && msg.CharCode >= VK_LEFT && msg.CharCode <= VK_DOWN) {
        FBridge->MoveFocus(msg.CharCode == VK_RIGHT || msg.CharCode == VK_DOWN);
        return true;
      }
    }
    bool used = false;
    if (msg.CharCode != 0) {
      msg.Msg = WM_KEYDOWN;
      msg.Result = 1;
      QPointer<TWindowBridge> bridge(FBridge);
      FControl.WMKeyDown(msg);
      // The key-down handler may have freed the control (its window then lives on,
      // detached, until the event is over).
      if (!bridge || bridge->Control() != &FControl)
        return true;
      used = msg.Result == 0;
    }
    if (char c = CharOf(k); c != 0) {
      FControl.KeyPress(c);
      used = used || c == 0;
    }
    return used;
  }

  // Mouse events on the layer's own windows end there; Qt's widgets go on with them.
  bool Own() const { return FBridge != nullptr; }

  // Tab, Return, Escape and the arrows: the keys a form uses to move the focus and to
  // press its default and cancel buttons.
  static bool IsNavigationKey(Word vk) {
    return vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE || (vk >= VK_LEFT && vk <= VK_DOWN);
  }

  TWinControl& FControl;
  QWidget& FWidget;
  TWindowBridge* FBridge;
};

} // namespace

Qt::KeyboardModifiers TWindowBridge::EventModifiers() {
  return gEventModifiers ? *gEventModifiers : QGuiApplication::keyboardModifiers();
}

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
  // A paint is none of the dispatcher's: paintEvent guards it and sets up its colours,
  // and nothing a screen reader follows changes in it.
  if (e->type() != QEvent::Paint && FControl && TDispatch(*FControl, *this, this).Run(*e))
    return true;
  return QWidget::event(e);
}

TWindowBridge::TWindowBridge(TCustomControl* control) : FControl(control), FCustom(control) {}

QImage* TWindowBridge::BackingView() {
  QPoint offset;
  QPaintDevice* device = redirected(&offset); // (where Qt's painters on this window draw)
  if (!device || device->devType() != QInternal::Image)
    return nullptr;
  auto* store = static_cast<QImage*>(device);
  // Opaque pixels of 32 bits are written whole, the same in both formats.
  if (store->format() != QImage::Format_RGB32 &&
      store->format() != QImage::Format_ARGB32_Premultiplied)
    return nullptr;
  // The window's origin in the store's device pixels, which must be whole ones; the
  // window must lie inside the store.
  const qreal ratio = store->devicePixelRatio();
  const QPointF origin = QPointF(-offset) * ratio;
  const QPoint at = origin.toPoint();
  const QSize size = ratio == 1 ? this->size() : (QSizeF(this->size()) * ratio).toSize();
  if (QPointF(at) != origin || size.isEmpty() || !store->rect().contains(QRect(at, size)))
    return nullptr;
  const qsizetype stride = store->bytesPerLine();
  uchar* bits = store->bits() + qsizetype(at.y()) * stride + qsizetype(at.x()) * 4;
  // (A view whose pixels were copied away from the store shows it by its address.)
  if (FView.constBits() != bits || FView.size() != size || FView.bytesPerLine() != stride ||
      FView.format() != store->format() || FView.devicePixelRatio() != ratio) {
    // A paint under way may be drawing on the view (this one comes from an event loop
    // that its owner runs): the view stays, and this paint takes the other way.
    if (FCustom && FCustom->Painting())
      return nullptr;
    FView = QImage(bits, size.width(), size.height(), stride, store->format());
    FView.setDevicePixelRatio(ratio);
  }
  return &FView;
}

void TWindowBridge::paintEvent(QPaintEvent* e) {
  TCustomControl* custom = FCustom;
  if (!custom || custom->Dying())
    return;
  ++TCustomControl::sWindowPaints;
  const struct TDepth {
    ~TDepth() { --TCustomControl::sWindowPaints; }
  } depth;
  // Straight into the backing store where it is an image holding the whole window;
  // otherwise onto the control's picture, copied here.
  if (QImage* view = BackingView()) {
    const TDispatchScope scope;
    // A paint that the control's own Update asked for hands a failure back to it;
    // one of Qt's reports it.
    if (custom->FPaintFailure.has_value()) {
      const TComponentTracker alive(custom);
      try {
        custom->PaintInto(*view, e->region());
      } catch (...) {
        if (alive)
          *custom->FPaintFailure = std::current_exception();
        else // (no one is left to hand it to)
          Guarded([failure = std::current_exception()] { std::rethrow_exception(failure); });
      }
    } else {
      Guarded([&] { custom->PaintInto(*view, e->region()); });
    }
    return;
  }
  {
    const TDispatchScope scope;
    Guarded([custom] { custom->UpdateImage(); });
  }
  if (FControl) { // (the paint may have freed the control: the window is then detached)
    QPainter p(this);
    p.drawImage(0, 0, custom->FImage); // (Qt clips it to the region it repaints)
  }
}

bool TWindowBridge::MoveFocus(bool next) {
  return focusNextPrevChild(next);
}

bool TEventFilter::eventFilter(QObject* watched, QEvent* e) {
  if (FControl && watched == parent())
    return TDispatch(*FControl, *static_cast<QWidget*>(watched), nullptr).Run(*e);
  return false;
}

// ---- A control's window ----
//
// The members of the controls that make and unmake their windows: the layer's own
// window for a windowed control, the filter for a standard Qt widget.

QWidget* TWinControl::CreateWidget() {
  return new TWindowBridge(this);
}

void TWinControl::InitWidget(QWidget* widget) {
  if (!dynamic_cast<TWindowBridge*>(widget))
    widget->installEventFilter(new TEventFilter(this, widget));
  widget->setFont(Font()->ToQFont());
  widget->setEnabled(Enabled());
  widget->setFocusPolicy(FocusPolicy());
  // A mouse event that a child's widget ignores stays there: every event reaches the
  // layer once, for the control under the pointer.
  widget->setAttribute(Qt::WA_NoMousePropagation);
}

QWidget* TCustomControl::CreateWidget() {
  auto* w = new TWindowBridge(this);
  w->setAttribute(Qt::WA_OpaquePaintEvent);
  return w;
}

void TWinControl::DestroyHandle() {
  if (!FWidget)
    return;
  QWidget* w = FWidget;
  FWidget = nullptr;
  if (auto* bridge = dynamic_cast<TWindowBridge*>(w))
    bridge->Detach();
  for (QObject* child : w->children()) // (no qobject_cast: the filter has no meta-object)
    if (auto* filter = dynamic_cast<TEventFilter*>(child))
      filter->Detach();
  w->hide();
  if (TWindowBridge::Dispatching())
    w->deleteLater();
  else
    delete w;
}

TCustomControl* TCustomControl::FromHandle(HWND window) {
  // (No dynamic_cast: this is asked for each invalidated cell.)
  auto* bridge = qobject_cast<TWindowBridge*>(window);
  return bridge ? bridge->Custom() : nullptr;
}

} // namespace vcl
