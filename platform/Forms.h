// The application object and forms: the message loop, stored forms, the hint
// display and exception reporting.
#pragma once

#include "Controls.h"
#include "FormReader.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QApplication;

namespace vcl {

class TForm;

// What a hint request is about.
struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint HintPos;   // screen position of the hint window's top-left corner
  TPoint CursorPos; // client position of the mouse in HintControl
};

using TShowHintEvent = TMethod<void(std::string& hintStr, bool& canShow, THintInfo& hintInfo)>;

// ---- Stored forms --------------------------------------------------------

// Makes a form class's stored description known; forms of that class read it when created.
void RegisterFormResource(const std::string& className, std::string_view text);

// The hooks a form's stored description is read with: each control goes onto the
// windowed control whose object encloses it.
TFormLoadHooks FormLoadHooks();

// ---- TForm ---------------------------------------------------------------

// A top-level window. Width and Height are the outer size, frame included.
class TForm : public TWinControl {
public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  void Show();
  // Hides the form; closing the main form ends the message loop.
  void Close();

  TNotifyEvent OnCreate() const { return FOnCreate; }
  void SetOnCreate(TNotifyEvent e) { FOnCreate = e; }
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer v) { FPixelsPerInch = v; }
  Integer TextHeight() const { return FTextHeight; }
  void SetTextHeight(Integer v) { FTextHeight = v; }

  void SetText(const std::string& text) override;

protected:
  // Reads the stored description registered for this form's class (call it from the
  // most derived constructor), then fires OnCreate.
  void InitForm();
  QWidget* CreateWidget() override;
  void InitWidget(QWidget* widget) override;
  void ApplyGeometry() override;
  // A click on the form itself leaves the focus where it is.
  Qt::FocusPolicy FocusPolicy() const override { return Qt::NoFocus; }

private:
  TNotifyEvent FOnCreate;
  Integer FPixelsPerInch = 96;
  Integer FTextHeight = 13;
};

// ---- TApplication --------------------------------------------------------

class THintDisplay;

// The application follows every control's destruction (TControl::ObserveAll) while it
// exists, to forget it as the main form or the hint's control.
class TApplication : public TComponent, private TControlObserver {
public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  // Makes sure Qt's application object exists. Made here, it is named after the
  // program (its argv[0]); a program that made its own keeps it as it is.
  void Initialize();
  // The same with the program's arguments, so that Qt takes its own options (-platform,
  // -style, -reverse) out of them, as QApplication does; both must outlive the loop.
  void Initialize(int& argc, char** argv);
  // Creates a form owned by the application; the first one becomes the main form.
  template <class F> void CreateForm(F*& reference) {
    reference = nullptr;
    WatchQtApplication();
    auto* form = new F(this);
    reference = form;
    if (!FMainForm)
      FMainForm = form;
  }
  // Shows the main form and runs the message loop until it closes; then ends the
  // program's forms and Qt's application object, if Initialize made it.
  void Run();
  // Frees the forms (every component the application owns) and cancels the hint.
  void FreeForms();
  TForm* MainForm() const { return FMainForm; }
  // Ends the message loop.
  void Terminate();

  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& title) { FTitle = title; }

  // Reports an exception that reached the layer's dispatch: an error box with its
  // message. While the event loop runs it shows once the current event (perhaps a
  // paint) is done; before the loop runs, at once.
  void HandleException(const std::exception& e);
  // Forgets a control that is going away: as the main form, and the hint that is
  // pending or shown for it (or for a control inside it). Each control's destruction
  // calls it, as it begins.
  void ControlDestroyed(TControl* control);

  // ---- Hints ----
  // The single hint-handler slot. A program that reads it may keep the handler to call
  // it later (to chain on): the slot remembers which handlers were read, so that a
  // control can tell whether the handler it installed may still be called after it
  // is gone.
  TShowHintEvent OnShowHint() const;
  void SetOnShowHint(TShowHintEvent handler) { FOnShowHint = handler; }
  // For a control that chains itself in: puts `handler` in the slot and returns the one
  // it replaces, which the control keeps and hands on itself (so it is not a read).
  TShowHintEvent ChainOnShowHint(TShowHintEvent handler);
  // The slot's handler, for such a control to recognise its own (not a read).
  TShowHintEvent OnShowHintForChain() const { return FOnShowHint; }
  // Whether a program read `handler` from the slot; the slot forgets it.
  bool ForgetShowHintRead(const TShowHintEvent& handler);
  // Hides a shown hint and forgets its control; the next move over it starts a new pause.
  void CancelHint();
  // Whether the handler has been asked about `control` since the pointer came onto it
  // (the hint display asks once a visit, whether the hint then showed or not).
  bool HintAsked(const TControl* control) const;
  // The pause before a hint shows, in milliseconds.
  int HintPause() const { return FHintPause; }
  void SetHintPause(int ms) { FHintPause = ms; }
  // How long a shown hint stays, in milliseconds. A key press, a mouse press or the
  // application losing the focus hides it sooner.
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int ms) { FHintHidePause = ms; }
  // The dispatcher reports every mouse move here (client coordinates of `control`).
  void HintMouseMessage(TControl* control, TPoint pos);
  // Asks the hint handler about `control` now and shows the hint with its top-left
  // corner at the handler's HintPos; what the pause's end does.
  void ActivateHint();
  // The text of the hint on screen as the handler left it, empty when none shows.
  std::string ShownHint() const;
  // The window of the hint on screen, nullptr when none shows. It is a QLabel whose
  // text and window title are the hint's lines (a carriage return became "\n");
  // geometry().topLeft() is its screen position.
  QWidget* HintWindow() const;

private:
  // Makes sure the forms go first when Qt's application object (the layer's or the
  // program's own) is destroyed.
  void WatchQtApplication();
  void ControlDestroying(TControl& control) override { ControlDestroyed(&control); }

  TForm* FMainForm = nullptr;
  std::string FTitle;
  TShowHintEvent FOnShowHint;
  mutable std::vector<TShowHintEvent> FShowHintsRead; // distinct, in order of reading
  int FHintPause = 500;
  int FHintHidePause = 10000;
  std::unique_ptr<THintDisplay> FHint;
  std::unique_ptr<QApplication> FQtApplication; // when Initialize made it
};

// The application object, created on first use.
TApplication* Application();
// The application object while it exists: nullptr before its first use and once it is
// gone (for destructors that may run at the program's exit).
TApplication* LiveApplication();

// Reports a failure caught by Guarded through the application's exception handler.
void ReportFailure(const std::exception_ptr& failure);
// Runs `action`, reporting an exception the way a failed operation is reported (an error
// box): every call from Qt's event loop into a control or a program's handler goes
// through it, so that no exception reaches Qt. (A template: the dispatcher runs every
// event through it.)
template <class Action> void Guarded(Action&& action) {
  try {
    action();
  } catch (...) {
    ReportFailure(std::current_exception());
  }
}

} // namespace vcl
