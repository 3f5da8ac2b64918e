#include "Controls.h"

#include "Forms.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>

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

} // namespace

// The widget of a windowed control: forwards Qt's events to the control's hooks.
class TWindowBridge : public QWidget {
public:
  explicit TWindowBridge(TWinControl* control) : FControl(control) {}

  void Detach() { FControl = nullptr; }
  TWinControl* Control() const { return FControl; }

  // Shared by this widget and the event filter on standard Qt widgets.
  static bool Dispatch(TWinControl* control, QWidget* widget, QEvent* event, bool custom);

protected:
  bool event(QEvent* e) override {
    if (FControl && Dispatch(FControl, this, e, true))
      return true;
    return QWidget::event(e);
  }

  void paintEvent(QPaintEvent*) override {
    auto* custom = dynamic_cast<TCustomControl*>(FControl);
    if (!custom)
      return;
    ++gDispatchDepth;
    TWinControl::Guarded([custom] { custom->Update(); });
    --gDispatchDepth;
    if (FControl) {
      QPainter p(this);
      p.drawImage(0, 0, custom->Image());
    }
  }

private:
  TWinControl* FControl;
};

// Watches a standard Qt widget (an edit box, a button) for its control.
class TEventFilter : public QObject {
public:
  explicit TEventFilter(TWinControl* control, QObject* parent)
      : QObject(parent), FControl(control) {}
  void Detach() { FControl = nullptr; }

protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (FControl && watched == parent())
      return TWindowBridge::Dispatch(FControl, static_cast<QWidget*>(watched), e, false);
    return false;
  }

private:
  TWinControl* FControl;
};

bool TWindowBridge::Dispatch(TWinControl* control, QWidget* widget, QEvent* event, bool custom) {
  QPointer<QWidget> alive(widget);
  bool handled = false;
  ++gDispatchDepth;
  TWinControl::Guarded([&] {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a double-click is a plain press
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(event);
      TMouseButton b;
      if (ButtonOf(m->button(), b)) {
        const QPoint p = m->position().toPoint();
        const TShiftState shift = ShiftOf(m->modifiers(), m->buttons());
        if (event->type() == QEvent::MouseButtonRelease)
          control->MouseUp(b, shift, p.x(), p.y());
        else
          control->MouseDown(b, shift, p.x(), p.y());
      }
      handled = custom;
      break;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(event);
      const QPoint p = m->position().toPoint();
      Application()->HintMouseMessage(control, {p.x(), p.y()});
      control->MouseMove(ShiftOf(m->modifiers(), m->buttons()), p.x(), p.y());
      handled = custom;
      break;
    }
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(event);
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

// ---- Type information ----------------------------------------------------

const TTypeInfo& CursorTypeInfo() {
  static const TTypeInfo info{"TCursor",
                              {{"crDefault", 0},
                               {"crNone", -1},
                               {"crArrow", -2},
                               {"crCross", -3},
                               {"crIBeam", -4},
                               {"crHandPoint", -21}}};
  return info;
}

// ---- TControl ------------------------------------------------------------

const TClassInfo& TControl::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TControl>("TControl", &TComponent::StaticClass())
          .Int<Integer>("Left", "Integer", &TControl::Left, &TControl::SetLeft)
          .Int<Integer>("Top", "Integer", &TControl::Top, &TControl::SetTop)
          .Int<Integer>("Width", "Integer", &TControl::Width, &TControl::SetWidth)
          .Int<Integer>("Height", "Integer", &TControl::Height, &TControl::SetHeight)
          .Int<TCursor>("Cursor", "TCursor", &TControl::Cursor, &TControl::SetCursor, 0,
                        &CursorTypeInfo())
          .Str("Hint", "String", &TControl::Hint, &TControl::SetHint)
          .Int<Integer>("HelpContext", "THelpContext", &TControl::HelpContext,
                        &TControl::SetHelpContext, 0)
          .Build();
  return info;
}

TControl::TControl(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>()) {
  FFont->SetOnChange(TNotifyEvent(this, &TControl::CMFontChanged));
}

TControl::~TControl() {
  if (FParent)
    FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent)
    return;
  if (FParent)
    FParent->RemoveControl(this);
  if (parent)
    parent->InsertControl(this);
}

void TControl::SetBounds(Integer left, Integer top, Integer width, Integer height) {
  FLeft = left;
  FTop = top;
  FWidth = std::max(0, width);
  FHeight = std::max(0, height);
  BoundsChanged();
}

void TControl::SetVisible(bool visible) {
  FVisible = visible;
}
void TControl::SetEnabled(bool enabled) {
  FEnabled = enabled;
}

bool TControl::ShowHint() const {
  return FParentShowHint && FParent ? FParent->ShowHint() : FShowHint;
}

void TControl::SetShowHint(bool v) {
  FShowHint = v;
  FParentShowHint = false;
}

void TControl::SetColor(TColor color) {
  FColor = color;
  FParentColor = false;
  Invalidate();
}

void TControl::SetParentColor(bool v) {
  FParentColor = v;
  if (v && FParent)
    ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (FParentColor && FParent) {
    FColor = FParent->Color();
    Invalidate();
  }
}

void TControl::SetParentFont(bool v) {
  FParentFont = v;
  if (v && FParent)
    ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (FParentFont && FParent) {
    FFont->Assign(*FParent->Font());
    FParentFont = true; // the copy is not a font of the control's own
  }
}

void TControl::CMFontChanged(TObject*) {
  FParentFont = false;
}

void TControl::SetText(const std::string& text) {
  FText = text;
}

TPoint TControl::ClientToScreen(TPoint p) const {
  for (const TControl* c = this; c; c = c->FParent) {
    if (auto* w = dynamic_cast<const TWinControl*>(c); w && w->FWidget) {
      const QPoint g = w->FWidget->mapToGlobal(QPoint(p.X, p.Y));
      return {g.x(), g.y()};
    }
    p.X += c->FLeft;
    p.Y += c->FTop;
  }
  return p;
}

void TControl::Invalidate() {}
void TControl::Repaint() {}

void TControl::MouseDown(TMouseButton, TShiftState, Integer, Integer) {}
void TControl::MouseUp(TMouseButton, TShiftState, Integer, Integer) {}
void TControl::MouseMove(TShiftState, Integer, Integer) {}

void TControl::Click() {
  if (FOnClick)
    FOnClick(this);
}

// ---- TWinControl ---------------------------------------------------------

const TClassInfo& TWinControl::StaticClass() {
  static const TClassInfo info{"TWinControl", &TControl::StaticClass(), {}, {}, {}, {}};
  return info;
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Child controls go with their parent, each unlinking itself.
  while (!FControls.empty())
    delete FControls.back();
  DestroyHandle();
}

void TWinControl::Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    Application()->HandleException(e);
  } catch (...) {
    Application()->HandleException(Exception("Unknown error"));
  }
}

void TWinControl::InsertControl(TControl* control) {
  FControls.push_back(control);
  control->FParent = this;
  control->ParentFontChanged();
  control->ParentColorChanged();
  if (auto* win = dynamic_cast<TWinControl*>(control); win && FWidget)
    win->CreateHandleTree();
}

void TWinControl::RemoveControl(TControl* control) {
  std::erase(FControls, control);
  control->FParent = nullptr;
  if (auto* win = dynamic_cast<TWinControl*>(control); win && win->FWidget)
    win->FWidget->setParent(nullptr);
}

HWND TWinControl::Handle() {
  if (!FWidget) {
    if (Parent())
      Parent()->Handle(); // creates this control's window with its own
    if (!FWidget)
      CreateHandleTree();
  }
  return FWidget;
}

void TWinControl::CreateHandleTree() {
  if (!FWidget) {
    TCreateParams params;
    CreateParams(params);
    FWidget = CreateWidget();
    if (Parent() && Parent()->FWidget)
      FWidget->setParent(Parent()->FWidget);
    FWidget->setMouseTracking(true);
    InitWidget(FWidget);
    ApplyGeometry();
    if (Parent())
      FWidget->setVisible(Visible());
  }
  for (TControl* c : FControls)
    if (auto* win = dynamic_cast<TWinControl*>(c))
      win->CreateHandleTree();
  ApplyTabOrder();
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
  if (gDispatchDepth > 0)
    w->deleteLater();
  else
    delete w;
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = Text();
}

QWidget* TWinControl::CreateWidget() {
  return new TWindowBridge(this);
}

void TWinControl::InitWidget(QWidget* widget) {
  if (!dynamic_cast<TWindowBridge*>(widget))
    widget->installEventFilter(new TEventFilter(this, widget));
  widget->setFont(Font()->ToQFont());
  widget->setEnabled(Enabled());
  widget->setFocusPolicy(FTabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::ApplyGeometry() {
  if (!FWidget)
    return;
  FWidget->setGeometry(Left(), Top(), Width(), Height());
  WidgetResized();
}

void TWinControl::ApplyTabOrder() {
  std::vector<TWinControl*> order;
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FWidget)
      order.push_back(w);
  std::stable_sort(order.begin(), order.end(),
                   [](TWinControl* a, TWinControl* b) { return a->FTabOrder < b->FTabOrder; });
  for (std::size_t i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(order[i - 1]->FWidget, order[i]->FWidget);
}

void TWinControl::SetBounds(Integer left, Integer top, Integer width, Integer height) {
  TControl::SetBounds(left, top, width, height);
  ApplyGeometry();
}

void TWinControl::SetVisible(bool visible) {
  TControl::SetVisible(visible);
  if (FWidget && Parent())
    FWidget->setVisible(visible);
}

void TWinControl::SetEnabled(bool enabled) {
  TControl::SetEnabled(enabled);
  if (FWidget)
    FWidget->setEnabled(enabled);
}

void TWinControl::SetTabStop(bool v) {
  FTabStop = v;
  if (FWidget)
    FWidget->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::SetTabOrder(Integer v) {
  FTabOrder = v;
  if (Parent())
    Parent()->ApplyTabOrder();
}

bool TWinControl::Focused() const {
  return FWidget && FWidget->hasFocus();
}

bool TWinControl::CanFocus() const {
  return Visible() && Enabled();
}

void TWinControl::SetFocus() {
  if (QWidget* w = Handle()) {
    w->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
  }
}

void TWinControl::ParentColorChanged() {
  TControl::ParentColorChanged();
  for (TControl* c : FControls)
    c->ParentColorChanged();
}

void TWinControl::ParentFontChanged() {
  TControl::ParentFontChanged();
  for (TControl* c : FControls)
    c->ParentFontChanged();
}

void TWinControl::CMFontChanged(TObject* sender) {
  TControl::CMFontChanged(sender);
  if (FWidget)
    FWidget->setFont(Font()->ToQFont());
  for (TControl* c : FControls)
    c->ParentFontChanged();
}

void TWinControl::DoEnter() {}
void TWinControl::DoExit() {}
void TWinControl::KeyPress(char&) {}
void TWinControl::WMKeyDown(TWMKey&) {}
void TWinControl::CMWantSpecialKey(TWMKey&) {}

// ---- TCustomControl ------------------------------------------------------

const TClassInfo& TCustomControl::StaticClass() {
  static const TClassInfo info{"TCustomControl", &TWinControl::StaticClass(), {}, {}, {}, {}};
  return info;
}

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), FCanvas(std::make_unique<TCanvas>()) {
  FCanvas->SetOnDrawn([this] { CanvasDrawn(); });
}

TCustomControl::~TCustomControl() = default;

QWidget* TCustomControl::CreateWidget() {
  auto* w = new TWindowBridge(this);
  w->setAttribute(Qt::WA_OpaquePaintEvent);
  return w;
}

void TCustomControl::WidgetResized() {
  if (FImage.size() == QSize(Width(), Height()))
    return;
  QImage image(std::max(1, Width()), std::max(1, Height()), QImage::Format_RGB32);
  image.fill(ColorToQRgb(Color()));
  FImage = image;
  FCanvas->SetTarget(&FImage);
  InvalidateRect(nullptr, true);
}

void TCustomControl::InvalidateRect(const TRect* rect, bool erase) {
  if (!HandleAllocated())
    return;
  const QRect r = rect ? QRect(rect->Left, rect->Top, rect->Width(), rect->Height())
                       : QRect(0, 0, Width(), Height());
  FInvalid += r;
  if (erase)
    FErase += r;
  Handle()->update(r);
}

void TCustomControl::Invalidate() {
  InvalidateRect(nullptr, true);
}

void TCustomControl::Repaint() {
  if (!HandleAllocated())
    return;
  InvalidateRect(nullptr, true);
  Update();
}

void TCustomControl::Update() {
  if (FInvalid.isEmpty() || FPainting)
    return;
  const QRegion region = FInvalid & QRect(0, 0, FImage.width(), FImage.height());
  const QRegion erase = FErase & region;
  FInvalid = QRegion();
  FErase = QRegion();
  if (!erase.isEmpty()) {
    QPainter p(&FImage);
    p.setClipRegion(erase);
    p.fillRect(FImage.rect(), QColor::fromRgb(ColorToQRgb(Color())));
  }
  FPainting = true;
  FCanvas->ResetHandle();
  FCanvas->SetClip(&region);
  FCanvas->SetBatch(true);
  struct Restore {
    TCustomControl* self;
    ~Restore() {
      // Drawing after the paint gets a handle of its own.
      self->FCanvas->SetBatch(false);
      self->FCanvas->SetClip(nullptr);
      self->FCanvas->ResetHandle();
      self->FPainting = false;
    }
  } restore{this};
  Paint();
}

void TCustomControl::Paint() {}

TCustomControl* TCustomControl::FromHandle(HWND window) {
  auto* bridge = dynamic_cast<TWindowBridge*>(window);
  return bridge ? dynamic_cast<TCustomControl*>(bridge->Control()) : nullptr;
}

void TCustomControl::CanvasDrawn() {
  if (!FPainting && HandleAllocated())
    Handle()->update();
}

} // namespace vcl
