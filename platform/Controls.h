// Controls, windowed controls and self-painting controls: the core of the layer.
//
// A windowed control gets its QWidget only when it first needs one (it is shown,
// or its parent gets its window). Before that, Repaint and InvalidateRect do
// nothing. The dispatcher (WindowBridge.cpp) turns Qt's input and focus events into
// the overridable hooks below and catches every exception there, reporting it
// through the application; the window's paint event runs Update. A control whose
// destruction (or a parent's) has begun gets no more events.
//
// The core knows nothing of the parts above it: the application and accessibility
// follow controls through TControlObserver. The members that make and unmake a
// control's window (CreateWidget, InitWidget, DestroyHandle, FromHandle) are defined
// in WindowBridge.cpp, beside the window classes they make.
#pragma once

#include "Graphics.h"

#include <QImage>
#include <QRegion>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QEvent;
class QWidget;

namespace vcl {

class TControl;
class TWinControl;

// The window of a windowed control.
using HWND = QWidget*;

// Where a control can be and how big: positions in the 16-bit space of the classic
// desktop, sizes up to where a self-painting control's image (4 bytes a pixel) reaches
// a gigabyte. SetBounds clamps into them; stored forms must keep within them.
inline constexpr Integer MinControlPos = -32768;
inline constexpr Integer MaxControlPos = 32767;
inline constexpr Integer MaxControlSize = 16384;

using TCursor = std::int16_t;
inline constexpr TCursor crDefault = 0;
const TTypeInfo& CursorTypeInfo();

// Which way a control reads and lays itself out. bdRightToLeft mirrors the layout as
// well; the other two right-to-left modes read right to left and keep the left-to-right
// layout.
enum class TBiDiMode {
  bdLeftToRight,
  bdRightToLeft,
  bdRightToLeftNoAlign,
  bdRightToLeftReadingOnly
};
using enum TBiDiMode;
const TTypeInfo& BiDiModeTypeInfo();

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using enum TMouseButton;

enum class TShiftStateFlag : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};
using enum TShiftStateFlag;
class TShiftState {
public:
  TShiftState() = default;
  explicit TShiftState(unsigned bits) : FBits(bits) {}
  bool Contains(TShiftStateFlag f) const { return (FBits & unsigned(f)) != 0; }
  unsigned Bits() const { return FBits; }

private:
  unsigned FBits = 0;
};

// A key message: the message number, the virtual-key code and the handler's answer.
struct TWMKey {
  unsigned Msg = 0;
  Word CharCode = 0;
  std::int32_t KeyData = 0;
  std::intptr_t Result = 0;
};

inline constexpr unsigned WM_KEYDOWN = 0x0100;
inline constexpr unsigned CM_WANTSPECIALKEY = 0xB01E;

inline constexpr Word VK_BACK = 8;
inline constexpr Word VK_TAB = 9;
inline constexpr Word VK_RETURN = 13;
inline constexpr Word VK_ESCAPE = 27;
inline constexpr Word VK_SHIFT = 16;
inline constexpr Word VK_CONTROL = 17;
inline constexpr Word VK_MENU = 18; // Alt
inline constexpr Word VK_SPACE = 32;
inline constexpr Word VK_PRIOR = 33;
inline constexpr Word VK_NEXT = 34;
inline constexpr Word VK_END = 35;
inline constexpr Word VK_HOME = 36;
inline constexpr Word VK_LEFT = 37;
inline constexpr Word VK_UP = 38;
inline constexpr Word VK_RIGHT = 39;
inline constexpr Word VK_DOWN = 40;
inline constexpr Word VK_DELETE = 46;

// Window-creation parameters; kept for controls that adjust them.
struct TCreateParams {
  std::string Caption;
  std::uint32_t Style = 0;
  std::uint32_t ExStyle = 0;
};

// ---- TControlObserver ----------------------------------------------------

// A part of the layer above the controls that follows them (the application,
// accessibility): the controls and the dispatcher tell it what happens and know
// nothing more of it. An observer of one control (TControl::AddObserver) hears all of
// these; an observer of every control (TControl::ObserveAll) hears of destructions only,
// so that no observer costs a control that nobody follows anything per event.
class TControlObserver {
public:
  // The control's destruction has begun (each destructor of the layer tells it again as
  // it starts); a child is told when its own destruction begins, after its parent's.
  virtual void ControlDestroying(TControl& /*control*/) {}
  // The control's Hint changed.
  virtual void HintChanged(TControl& /*control*/) {}
  // The dispatcher is about to hand an event to the control's hooks (the control lives
  // and takes it), and has done so: the second once the dispatch is over, and only while
  // the control still lives.
  virtual void BeforeDispatch(TWinControl& /*control*/, const QEvent& /*event*/) {}
  virtual void AfterDispatch(TWinControl& /*control*/, const QEvent& /*event*/) {}

protected:
  TControlObserver() = default;
  ~TControlObserver() = default;
  TControlObserver(const TControlObserver&) = default;
  TControlObserver& operator=(const TControlObserver&) = default;
};

// ---- TControl ------------------------------------------------------------

class TControl : public TComponent {
public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);

  Integer Left() const { return FLeft; }
  void SetLeft(Integer v) { SetBounds(v, FTop, FWidth, FHeight); }
  Integer Top() const { return FTop; }
  void SetTop(Integer v) { SetBounds(FLeft, v, FWidth, FHeight); }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer v) { SetBounds(FLeft, FTop, v, FHeight); }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer v) { SetBounds(FLeft, FTop, FWidth, v); }
  virtual void SetBounds(Integer left, Integer top, Integer width, Integer height);
  TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool visible);
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool enabled);

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor cursor) { FCursor = cursor; }
  const std::string& Hint() const { return FHint; }
  // Tells the control's observers (a control that names itself by its hint tells a
  // screen reader the new name).
  void SetHint(const std::string& hint);
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer v) { FHelpContext = v; }

  // The reading order and layout; a change tells the control (BiDiModeChanged).
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode value);
  // Whether the control lays itself out as its mirror image.
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }

  // ShowHint follows the parent while ParentShowHint is true.
  bool ShowHint() const;
  void SetShowHint(bool v);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool v) { FParentShowHint = v; }

  // Color follows the parent while ParentColor is true.
  TColor Color() const { return FColor; }
  virtual void SetColor(TColor color);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool v);

  // The control's font; it follows the parent's font while ParentFont is true.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* font) { FFont->Assign(*font); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool v);

  // Caption and Text are the same text.
  const std::string& Text() const { return FText; }
  virtual void SetText(const std::string& text);
  const std::string& Caption() const { return FText; }
  void SetCaption(const std::string& text) { SetText(text); }

  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent e) { FOnClick = e; }

  TPoint ClientToScreen(TPoint p) const;
  // True once this control's destruction, or a parent's, has begun: from then on the
  // dispatcher sends it nothing (its owner may be half-destroyed already).
  bool Dying() const;
  virtual void Invalidate();
  virtual void Repaint();

  // Hooks the dispatcher calls with client coordinates.
  virtual void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y);
  virtual void MouseMove(TShiftState shift, Integer x, Integer y);
  // The wheel turned by wheelDelta (120 a notch, positive away from the user) with the
  // pointer at mousePos (screen coordinates); true when the control used it. An unused
  // turn ends there too: the layer's windows do not pass mouse events to their parents
  // (Qt::WA_NoMousePropagation).
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
  virtual void Click();

  // Follows this control until removed (or until the control is gone). An observer
  // goes before the control does, or removes itself then.
  void AddObserver(TControlObserver* observer) { FObservers.push_back(observer); }
  void RemoveObserver(TControlObserver* observer);
  // What follows this control; empty for most, which the dispatcher then tells nothing.
  const std::vector<TControlObserver*>& Observers() const { return FObservers; }
  // Follows the destruction of every control until StopObservingAll.
  static void ObserveAll(TControlObserver* observer);
  static void StopObservingAll(TControlObserver* observer);

protected:
  // Marks the control and what it owns as being destroyed and tells the observers (the
  // application forgets its hint and main form). Each destructor of the layer calls it
  // first, so that events stop before a derived part or a child is taken apart.
  void BeginDestruction();
  // The parent's font or colour changed and this control follows it.
  virtual void ParentFontChanged();
  virtual void ParentColorChanged();
  virtual void CMFontChanged(TObject* sender);
  virtual void BoundsChanged() {}
  virtual void BiDiModeChanged() {}

private:
  TWinControl* FParent = nullptr;
  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  TCursor FCursor = crDefault;
  std::string FHint;
  Integer FHelpContext = 0;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TColor FColor = clWindow;
  bool FParentColor = false;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  std::string FText;
  TNotifyEvent FOnClick;
  std::vector<TControlObserver*> FObservers;
  friend class TWinControl;
};

// ---- TWinControl ---------------------------------------------------------

class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  // The window, created on first use.
  HWND Handle();
  bool HandleAllocated() const { return FWidget != nullptr; }
  void HandleNeeded() { Handle(); }

  int ControlCount() const { return int(FControls.size()); }
  TControl* Controls(int index) const { return FControls.at(std::size_t(index)); }

  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool v);
  Integer TabOrder() const { return FTabOrder; }
  void SetTabOrder(Integer v);

  bool Focused() const;
  bool CanFocus() const;
  virtual void SetFocus();

  void SetBounds(Integer left, Integer top, Integer width, Integer height) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;

  // Hooks the dispatcher calls.
  virtual void DoEnter();
  virtual void DoExit();
  virtual void KeyPress(char& key);
  virtual void WMKeyDown(TWMKey& message);
  virtual void CMWantSpecialKey(TWMKey& message);

protected:
  virtual void CreateParams(TCreateParams& params);
  // The widget for this control; by default a window of the layer (TWindowBridge)
  // whose events go to the dispatcher.
  virtual QWidget* CreateWidget();
  // Called once the widget exists, to push the control's state into it; a widget that
  // is not the layer's own window gets the filter that dispatches its events.
  virtual void InitWidget(QWidget* widget);
  virtual void WidgetResized() {}
  // Puts the control's bounds on its widget.
  virtual void ApplyGeometry();
  // How Qt gives the window the focus: by Tab while TabStop is true, and on a click the
  // way Qt's own widgets take it. A control that takes the focus itself overrides this.
  virtual Qt::FocusPolicy FocusPolicy() const;
  void ParentColorChanged() override;
  void ParentFontChanged() override;
  void CMFontChanged(TObject* sender) override;

private:
  friend class TControl;
  friend class TWindowBridge;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void CreateHandleTree();
  void DestroyHandle();
  void ApplyTabOrder();

  QWidget* FWidget = nullptr;
  std::vector<TControl*> FControls;
  bool FTabStop = false;
  Integer FTabOrder = -1;
};

// ---- TCustomControl ------------------------------------------------------

// A windowed control that paints itself. InvalidateRect adds to the invalid region and
// asks Qt for a paint. Where the window's backing store is an image holding the whole
// control, Qt's paint event runs Paint straight into it, clipped to the region Qt
// repaints, and the control keeps no picture of its own. Otherwise (a window not shown,
// a backing store of another kind, a control reaching past it) Paint runs onto a private
// picture, clipped to the invalid region, and the paint event copies that picture.
class TCustomControl : public TWinControl {
public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  TCanvas* Canvas() const { return FCanvas.get(); }

  // Invalidates everything and paints before returning; nothing without a window.
  void Repaint() override;
  void Invalidate() override;
  // Adds rect (the whole control for nullptr) to the invalid region.
  void InvalidateRect(const TRect* rect, bool erase);
  // Runs the pending paint, if any: onto the private picture, or (a window on screen
  // without one) by having Qt repaint the window now, straight into its backing store.
  // A failure in the paint reaches the caller either way.
  void Update();
  // The self-painting control whose window this is, or nullptr.
  static TCustomControl* FromHandle(HWND window);
  // The picture as last painted (tests read pixels here): the private one, or else a
  // copy of what the window's backing store holds of the control. On a high-DPI screen
  // it has the screen's device pixel ratio and that many times the pixels of the
  // control.
  const QImage& Image();
  // Whether the control keeps a private picture now (false while Qt's paints go straight
  // into the window's backing store).
  bool KeepsImage() const { return !FImage.isNull(); }
  bool Painting() const { return FPainting; }

protected:
  virtual void Paint();
  // Whether Paint covers every pixel of the control: the invalid region is then not
  // erased before it (it would be painted over at once).
  virtual bool Opaque() const { return false; }
  // A window of the layer that shows the backing image and runs Update when Qt
  // paints it.
  QWidget* CreateWidget() override;
  void WidgetResized() override;
  // Reached by Tab while TabStop is true, never focused by Qt on a click: the control
  // calls SetFocus in its MouseDown when it wants the focus.
  Qt::FocusPolicy FocusPolicy() const override;

private:
  friend class TWindowBridge;
  void CanvasDrawn();
  void CanvasMissed(const TRect& box);
  // Makes the picture fit the control's size and its screen's pixel ratio; a new
  // picture is invalid, whole. Returns whether it made a new one. During a paint it
  // waits: the paint ends on the picture it began on.
  bool SyncImage();
  bool SyncImage(qreal ratio); // for a ratio already known
  // Runs Paint once over the invalid region.
  void PaintInvalid();
  // Brings the private picture up to date, making it first when there is none.
  void UpdateImage();
  // Qt's paint of `region` (logical pixels) straight into `target`, the backing store's
  // pixels under the control: the private picture goes, and the invalid region with it.
  void PaintInto(QImage& target, const QRegion& region);

  // Paint events of the layer's windows under way (any control's).
  static inline int sWindowPaints = 0;

  // The picture goes after the canvas that may still draw on it.
  QImage FImage;
  QImage FShown; // the last copy that Image made of the backing store
  // While Update has Qt repaint the window: the paint's failure, if any.
  std::optional<std::exception_ptr> FPaintFailure;
  QSize FImageSize; // in logical pixels
  std::unique_ptr<TCanvas> FCanvas;
  QRegion FInvalid;
  QRegion FErase;
  bool FPainting = false;
};

} // namespace vcl
