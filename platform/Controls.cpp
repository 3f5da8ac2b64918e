#include "Controls.h"

#include <QBackingStore>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <exception>
#ifdef __linux__
#include <sys/mman.h>
#endif
#include <optional>

namespace vcl {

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

namespace {

// The observers of every control. (Never freed: a control may go at the program's exit,
// after the statics.)
std::vector<TControlObserver*>& ObserversOfAll() {
  static auto* const observers = new std::vector<TControlObserver*>;
  return *observers;
}

} // namespace

const TTypeInfo& BiDiModeTypeInfo() {
  static const TTypeInfo info{"TBiDiMode",
                              {{"bdLeftToRight", 0},
                               {"bdRightToLeft", 1},
                               {"bdRightToLeftNoAlign", 2},
                               {"bdRightToLeftReadingOnly", 3}}};
  return info;
}

const TClassInfo& TControl::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TControl>("TControl", &TComponent::StaticClass())
          .Int<Integer>("Left", "Integer", &TControl::Left, &TControl::SetLeft)
          .Range(MinControlPos, MaxControlPos)
          .Int<Integer>("Top", "Integer", &TControl::Top, &TControl::SetTop)
          .Range(MinControlPos, MaxControlPos)
          .Int<Integer>("Width", "Integer", &TControl::Width, &TControl::SetWidth)
          .Range(0, MaxControlSize)
          .Int<Integer>("Height", "Integer", &TControl::Height, &TControl::SetHeight)
          .Range(0, MaxControlSize)
          .Int<TCursor>("Cursor", "TCursor", &TControl::Cursor, &TControl::SetCursor, 0,
                        &CursorTypeInfo())
          .Str("Hint", "String", &TControl::Hint, &TControl::SetHint)
          .Int<Integer>("HelpContext", "THelpContext", &TControl::HelpContext,
                        &TControl::SetHelpContext, 0)
          .Enum("BiDiMode", BiDiModeTypeInfo(), &TControl::BiDiMode, &TControl::SetBiDiMode,
                bdLeftToRight)
          .Build();
  return info;
}

TControl::TControl(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>()) {
  FFont->SetOnChange(TNotifyEvent(this, &TControl::CMFontChanged));
}

TControl::~TControl() {
  BeginDestruction();
  if (FParent)
    FParent->RemoveControl(this);
}

void TControl::BeginDestruction() {
  Destroying();
  // (By index: an observer may stop observing while it is told.)
  for (std::size_t i = 0; i < ObserversOfAll().size(); ++i)
    ObserversOfAll()[i]->ControlDestroying(*this);
  for (std::size_t i = 0; i < FObservers.size(); ++i)
    FObservers[i]->ControlDestroying(*this);
}

void TControl::SetBiDiMode(TBiDiMode value) {
  if (value == FBiDiMode)
    return;
  FBiDiMode = value;
  BiDiModeChanged();
}

void TControl::RemoveObserver(TControlObserver* observer) {
  std::erase(FObservers, observer);
}

void TControl::ObserveAll(TControlObserver* observer) {
  ObserversOfAll().push_back(observer);
}

void TControl::StopObservingAll(TControlObserver* observer) {
  std::erase(ObserversOfAll(), observer);
}

bool TControl::Dying() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (c->ComponentState().Contains(csDestroying))
      return true;
  return false;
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
  FLeft = std::clamp(left, MinControlPos, MaxControlPos);
  FTop = std::clamp(top, MinControlPos, MaxControlPos);
  FWidth = std::clamp(width, 0, MaxControlSize);
  FHeight = std::clamp(height, 0, MaxControlSize);
  BoundsChanged();
}

void TControl::SetVisible(bool visible) {
  FVisible = visible;
}
void TControl::SetEnabled(bool enabled) {
  FEnabled = enabled;
}

void TControl::SetHint(const std::string& hint) {
  FHint = hint;
  for (std::size_t i = 0; i < FObservers.size(); ++i)
    FObservers[i]->HintChanged(*this);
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
bool TControl::DoMouseWheel(TShiftState, int, TPoint) {
  return false;
}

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
  BeginDestruction();
  // Child controls go with their parent, each unlinking itself.
  while (!FControls.empty())
    delete FControls.back();
  DestroyHandle();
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
  } else if (Parent() && Parent()->FWidget && FWidget->parentWidget() != Parent()->FWidget) {
    // A control with a window of its own moved to another parent: the window goes too.
    FWidget->setParent(Parent()->FWidget);
    ApplyGeometry();
    FWidget->setVisible(Visible());
  }
  for (TControl* c : FControls)
    if (auto* win = dynamic_cast<TWinControl*>(c))
      win->CreateHandleTree();
  ApplyTabOrder();
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = Text();
}

Qt::FocusPolicy TWinControl::FocusPolicy() const {
  return FTabStop ? Qt::StrongFocus : Qt::ClickFocus;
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
    FWidget->setFocusPolicy(FocusPolicy());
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
    if (w->hasFocus())
      return; // (its window is active: nothing to ask the window system, on every click)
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
  FCanvas->SetOnMissed([this](const TRect& box) { CanvasMissed(box); });
}

TCustomControl::~TCustomControl() {
  BeginDestruction();
  // Freed by a handler that Paint called: the paint ends here, not on a freed picture.
  if (FPainting)
    FCanvas->EndPaint();
}

Qt::FocusPolicy TCustomControl::FocusPolicy() const {
  return TabStop() ? Qt::TabFocus : Qt::NoFocus;
}

void TCustomControl::WidgetResized() {
  if (FImage.isNull())
    InvalidateRect(nullptr, true); // (Qt repaints a resized window anyway)
  else
    SyncImage();
}

namespace {

// The device pixel ratio of the screen a widget is on, as its top-level window has it.
// (QWidget::devicePixelRatioF gives the same, after looking for the screen by the
// window's position: more than painting two cells costs.)
qreal ScreenRatio(const QWidget& widget) {
  if (const QWindow* window = widget.window()->windowHandle())
    return window->devicePixelRatio();
  return widget.devicePixelRatioF();
}

// A picture of `size` device pixels. A large one (a calendar in a large font is tens
// of megabytes) lies in huge pages where the system gives them on request: the first
// write to each 4 kB page otherwise costs a fault, which in a virtual machine is more
// than the writing itself.
QImage NewPicture(QSize size) {
#ifdef __linux__
  constexpr std::size_t huge = std::size_t(2) << 20;
  const qsizetype stride = qsizetype(size.width()) * qsizetype(sizeof(QRgb));
  const std::size_t bytes = std::size_t(stride) * std::size_t(size.height());
  if (bytes >= 4 * huge) {
    const std::size_t rounded = (bytes + huge - 1) / huge * huge;
    if (void* bits = std::aligned_alloc(huge, rounded)) {
      madvise(bits, rounded, MADV_HUGEPAGE); // (a hint: without it, small pages)
      return QImage(static_cast<uchar*>(bits), size.width(), size.height(), stride,
                    QImage::Format_RGB32, std::free, bits);
    }
  }
#endif
  return QImage(size, QImage::Format_RGB32);
}

} // namespace

bool TCustomControl::SyncImage() {
  // The picture is kept at the screen's resolution: ratio x ratio device pixels for
  // each logical one on a high-DPI screen, which the canvas draws into scaled.
  return SyncImage(HandleAllocated() ? ScreenRatio(*Handle()) : 1.0);
}

bool TCustomControl::SyncImage(qreal ratio) {
  const QSize size(std::max(1, Width()), std::max(1, Height()));
  if (FPainting || (size == FImageSize && ratio == FImage.devicePixelRatio()))
    return false;
  QImage image = NewPicture(ratio == 1 ? size : (QSizeF(size) * ratio).toSize());
  image.setDevicePixelRatio(ratio);
  image.fill(ColorToQRgb(Color()));
  FImage = image;
  FImageSize = size;
  FCanvas->SetTarget(&FImage);
  InvalidateRect(nullptr, true);
  return true;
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
  if (FPainting)
    return; // what the paint invalidates is painted after it: Qt has been asked
  // A window on screen without a private picture is painted by Qt's paint event,
  // straight into the backing store: now (unless a window of the layer is being
  // painted: Qt has been asked, and paints it next).
  if (FImage.isNull() && HandleAllocated() && Handle()->isVisible()) {
    if (!FInvalid.isEmpty() && sWindowPaints == 0 && !FPaintFailure.has_value()) {
      // A failure in the paint comes back here, to the caller, as from a paint of the
      // private picture (it never passes through Qt's paint).
      FPaintFailure.emplace();
      const TComponentTracker alive(this);
      Handle()->repaint(FInvalid);
      if (!alive)
        return;
      if (const std::exception_ptr failure = *std::exchange(FPaintFailure, std::nullopt))
        std::rethrow_exception(failure);
    }
    return;
  }
  UpdateImage();
}

const QImage& TCustomControl::Image() {
  if (!FImage.isNull() || !HandleAllocated())
    return FImage;
  if (!Handle()->isVisible() || Handle()->size().isEmpty()) { // (no pixels on screen)
    UpdateImage();
    return FImage;
  }
  // Without a private picture: what the backing store shows of the window, once the
  // parts still invalid are painted.
  static const QImage none;
  const TComponentTracker alive(this);
  Update();
  if (!alive)
    return none; // (a handler freed the control in the paint)
  if (!FImage.isNull())
    return FImage;
  QWidget* window = Handle()->window();
  QBackingStore* store = window->backingStore();
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) {
    UpdateImage();
    return FImage;
  }
  const auto& pixels = *static_cast<const QImage*>(device);
  const qreal ratio = pixels.devicePixelRatio();
  const QPoint at = (QPointF(Handle()->mapTo(window, QPoint(0, 0))) * ratio).toPoint();
  const QSize size = (QSizeF(Handle()->size()) * ratio).toSize();
  FShown = pixels.copy(QRect(at, size));
  FShown.setDevicePixelRatio(ratio);
  return FShown;
}

void TCustomControl::UpdateImage() {
  if (FPainting)
    return;
  const TComponentTracker alive(this);
  // System colours follow the palette of the window painted in.
  std::optional<TSystemColors> colours;
  if (HandleAllocated())
    colours.emplace(Handle()->palette());
  SyncImage(); // (the window may have moved to a screen of another resolution)
  // A handler that Paint calls may resize the control: the picture it began on is
  // then out of date, and the paint runs again on a new one (twice at most, so a
  // handler that resizes on every paint cannot keep it here). A move to another
  // screen meanwhile is caught by the next update.
  for (int pass = 0; pass < 3 && !FInvalid.isEmpty(); ++pass) {
    PaintInvalid();
    if (!alive || !SyncImage(FImage.devicePixelRatio()))
      return;
  }
}

void TCustomControl::PaintInvalid() {
  // (Cut only when needed: each cut of a region allocates.)
  const QRect picture(QPoint(0, 0), FImageSize);
  const QRegion region = picture.contains(FInvalid.boundingRect()) ? FInvalid : FInvalid & picture;
  const QRegion erase = Opaque() ? QRegion() : FErase == region ? region : FErase & region;
  FInvalid = QRegion();
  FErase = QRegion();
  FPainting = true;
  FCanvas->BeginPaint(region, erase, Color());
  struct Restore {
    TCustomControl* self;
    TComponentTracker alive;
    ~Restore() {
      if (!alive)
        return; // a handler freed the control, and its destructor ended the paint
      // Drawing after the paint gets a handle of its own.
      self->FCanvas->EndPaint();
      self->FPainting = false;
    }
  } restore{this, TComponentTracker(this)};
  Paint();
}

void TCustomControl::PaintInto(QImage& target, const QRegion& region) {
  if (FPainting)
    return; // (a paint event from a nested event loop: the paint under way goes on)
  std::optional<TSystemColors> colours;
  if (HandleAllocated())
    colours.emplace(Handle()->palette());
  // Nothing of the private picture is wanted any more: what Qt shows is painted here.
  FImage = QImage();
  FImageSize = QSize();
  FInvalid = QRegion();
  FErase = QRegion();
  FPainting = true;
  FCanvas->SetTarget(&target);
  FCanvas->BeginPaint(region, Opaque() ? QRegion() : region, Color());
  struct Restore {
    TCustomControl* self;
    TComponentTracker alive;
    ~Restore() {
      if (!alive)
        return; // a handler freed the control, and its destructor ended the paint
      self->FCanvas->EndPaint();
      self->FCanvas->SetTarget(nullptr);
      self->FPainting = false;
    }
  } restore{this, TComponentTracker(this)};
  Paint();
}

void TCustomControl::Paint() {}

void TCustomControl::CanvasMissed(const TRect& box) {
  // Drawn outside a paint without a private picture: Qt paints that part next. (Not
  // at once: the paint may ask handlers that free the control under the drawing code.)
  if (!FPainting)
    InvalidateRect(&box, false);
}

void TCustomControl::CanvasDrawn() {
  if (!FPainting && HandleAllocated())
    Handle()->update();
}

} // namespace vcl
