#include "Forms.h"

#include "Dialogs.h"
#include "FormReader.h"
#include "HintWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cerrno> // program_invocation_name
#include <filesystem>
#include <map>
#include <utility>

namespace vcl {

namespace {

std::map<std::string, std::string>& FormResources() {
  static std::map<std::string, std::string> resources;
  return resources;
}

// The classic window frame: 4-pixel borders and a caption bar; Width and Height
// of a stored form count them, Qt's geometry does not.
constexpr int FrameWidth = 8;
constexpr int FrameHeight = 27;

// A form's window: closing it by the window manager closes the form.
class TFormWindow : public QWidget {
public:
  explicit TFormWindow(TForm* form) : FForm(form) {}
  void Detach() { FForm = nullptr; }

protected:
  void closeEvent(QCloseEvent* e) override {
    if (FForm && !FForm->Dying()) {
      TForm* form = FForm;
      e->ignore();
      Guarded([form] { form->Close(); });
    } else {
      e->accept();
    }
  }

private:
  TForm* FForm;
};

} // namespace

void RegisterFormResource(const std::string& className, std::string_view text) {
  FormResources()[className] = std::string(text);
}

// ---- Hint display --------------------------------------------------------

class THintDisplay;

// While a hint shows: a key press, a mouse press or the application losing the focus
// hides it, as they hide a tooltip.
class THintInputWatch : public QObject {
public:
  explicit THintInputWatch(THintDisplay* display) : FDisplay(display) {}

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  THintDisplay* FDisplay;
};

// The pause timer, the control it runs for and the hint window.
class THintDisplay {
public:
  QTimer Timer;
  QTimer HideTimer;
  TControl* Control = nullptr; // cleared by TApplication::ControlDestroyed
  TPoint CursorPos;
  bool Asked = false; // the handler was asked about Control already
  std::string Shown;  // the text as the handler left it while the window shows
  QPointer<THintWindow> Window;
  THintInputWatch Watch{this};

  void Show(TPoint pos, const std::string& text, int hidePause);
  // Takes the hint off the screen; the control stays, so the pause does not restart.
  void Hide();
  bool Showing() const { return !Shown.empty() && Window && Window->isVisible(); }
};

namespace {

// The hint window is a top-level widget: it goes before Qt's application object does.
void DeleteHintWindows() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (dynamic_cast<THintWindow*>(w))
      delete w;
}

} // namespace

void THintDisplay::Show(TPoint pos, const std::string& text, int hidePause) {
  if (!Window) {
    Window = new THintWindow;
    qAddPostRoutine(DeleteHintWindows);
  }
  Shown = text;
  Window->ActivateHint(pos, text);
  if (QCoreApplication* app = QCoreApplication::instance()) {
    app->removeEventFilter(&Watch); // installed once
    app->installEventFilter(&Watch);
  }
  HideTimer.start(hidePause);
}

void THintDisplay::Hide() {
  HideTimer.stop();
  if (QCoreApplication* app = QCoreApplication::instance())
    app->removeEventFilter(&Watch);
  Shown.clear();
  if (Window)
    Window->hide();
}

bool THintInputWatch::eventFilter(QObject*, QEvent* e) {
  switch (e->type()) {
  case QEvent::KeyPress: {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key < Qt::Key_Shift || key > Qt::Key_ScrollLock) // not a lone modifier
      FDisplay->Hide();
    break;
  }
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
  case QEvent::Wheel:
  case QEvent::ApplicationDeactivate:
    FDisplay->Hide();
    break;
  default:
    break;
  }
  return false;
}

// ---- TForm ---------------------------------------------------------------

const TClassInfo& TForm::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TForm>("TForm", &TWinControl::StaticClass())
          .Str("Caption", "TCaption", &TForm::Caption, &TForm::SetCaption)
          .Int<TColor>("Color", "TColor", &TForm::Color, &TForm::SetColor, clBtnFace,
                       &ColorTypeInfo())
          .Object("Font", "TFont", &TForm::Font, &TForm::SetFont)
          .Event("OnCreate", "TNotifyEvent", &TForm::OnCreate, &TForm::SetOnCreate)
          .Int<Integer>("PixelsPerInch", "Integer", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch)
          .Int<Integer>("TextHeight", "Integer", &TForm::TextHeight, &TForm::SetTextHeight)
          .Build();
  return info;
}

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  SetVisible(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
}

TForm::~TForm() {
  BeginDestruction();
  if (HandleAllocated())
    if (auto* window = dynamic_cast<TFormWindow*>(Handle()))
      window->Detach();
}

TFormLoadHooks FormLoadHooks() {
  TFormLoadHooks hooks;
  hooks.SetParent = [](TComponent& child, TComponent& parent) {
    auto* control = dynamic_cast<TControl*>(&child);
    auto* container = dynamic_cast<TWinControl*>(&parent);
    if (control && container)
      control->SetParent(container);
  };
  return hooks;
}

void TForm::InitForm() {
  const auto it = FormResources().find(ClassName());
  if (it == FormResources().end())
    throw EReadError("Resource " + ClassName() + " not found");
  LoadForm(*this, it->second, FormLoadHooks());
  if (FOnCreate)
    FOnCreate(this);
}

QWidget* TForm::CreateWidget() {
  return new TFormWindow(this);
}

void TForm::InitWidget(QWidget* widget) {
  TWinControl::InitWidget(widget);
  widget->setWindowTitle(QString::fromStdString(Caption()));
  widget->setAutoFillBackground(true);
  QPalette pal = widget->palette();
  pal.setColor(QPalette::Window, QColor::fromRgb(ColorToQRgb(Color())));
  widget->setPalette(pal);
}

void TForm::ApplyGeometry() {
  if (QWidget* w = HandleAllocated() ? Handle() : nullptr) {
    w->move(Left(), Top());
    w->resize(std::max(1, Width() - FrameWidth), std::max(1, Height() - FrameHeight));
  }
}

void TForm::SetText(const std::string& text) {
  TWinControl::SetText(text);
  if (HandleAllocated())
    Handle()->setWindowTitle(QString::fromStdString(text));
}

void TForm::Show() {
  SetVisible(true);
  QWidget* w = Handle();
  w->show();
  w->raise();
  w->activateWindow();
}

void TForm::Close() {
  SetVisible(false);
  if (HandleAllocated())
    Handle()->hide();
  if (Application()->MainForm() == this)
    Application()->Terminate();
}

// ---- TApplication --------------------------------------------------------

namespace {
TApplication* gLiveApplication = nullptr;

// The program's argv[0] as it was started, else the file it runs from.
std::string ProgramPath() {
  if (program_invocation_name && *program_invocation_name)
    return program_invocation_name;
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}
} // namespace

TApplication::TApplication(TComponent* owner)
    : TComponent(owner), FHint(std::make_unique<THintDisplay>()) {
  TControl::ObserveAll(this);
  FHint->Timer.setSingleShot(true);
  QObject::connect(&FHint->Timer, &QTimer::timeout,
                   [this] { Guarded([this] { ActivateHint(); }); });
  FHint->HideTimer.setSingleShot(true);
  QObject::connect(&FHint->HideTimer, &QTimer::timeout, [this] { FHint->Hide(); });
}

TApplication::~TApplication() {
  // The forms go while this is still an application: their controls unhook
  // themselves from it.
  FreeForms();
  TControl::StopObservingAll(this);
  if (gLiveApplication == this)
    gLiveApplication = nullptr;
}

namespace {

// Whether FreeFormsBeforeQt waits in the current Qt application object's destructor.
bool gFormsWatch = false;

// Qt's application object calls this first thing in its destructor, whoever made it:
// the forms' windows go while Qt still stands.
void FreeFormsBeforeQt() {
  gFormsWatch = false;
  if (TApplication* app = LiveApplication())
    app->FreeForms();
}

} // namespace

void TApplication::WatchQtApplication() {
  if (!gFormsWatch && QCoreApplication::instance()) {
    qAddPostRoutine(FreeFormsBeforeQt);
    gFormsWatch = true;
  }
}

void TApplication::Initialize() {
  // Qt keeps references to these for the application's lifetime. argv[0] as the
  // program was started names the application (and its X11 window class).
  static int argc = 1;
  static std::string name = ProgramPath();
  static char* argv[] = {name.data(), nullptr};
  Initialize(argc, argv);
}

void TApplication::Initialize(int& argc, char** argv) {
  if (QCoreApplication::instance()) {
    WatchQtApplication();
    return;
  }
  FQtApplication = std::make_unique<QApplication>(argc, argv);
  WatchQtApplication();
}

void TApplication::Run() {
  Initialize();
  if (FMainForm) {
    FMainForm->Show();
    QApplication::exec();
  }
  // The forms go before Qt's application object does.
  FreeForms();
  FQtApplication.reset();
}

void TApplication::FreeForms() {
  CancelHint();
  while (ComponentCount() > 0)
    delete Components(ComponentCount() - 1);
  FMainForm = nullptr;
}

void TApplication::Terminate() {
  if (QCoreApplication* app = QCoreApplication::instance())
    app->quit();
}

void TApplication::HandleException(const std::exception& e) {
  const std::string message = e.what();
  auto show = [message] { MessageDlg(message, mtError, {mbOK}, 0); };
  // Inside the event loop the box waits for the current event to finish (it may be a
  // paint); outside it (a form that fails to load) it shows at once.
  QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread()->loopLevel() > 0)
    QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
  else
    show();
}

void TApplication::ControlDestroyed(TControl* control) {
  if (FMainForm == control)
    FMainForm = nullptr;
  // Called before the control's children go: a hint of one of them goes now as well.
  if (FHint->Control && (FHint->Control == control || FHint->Control->Dying()))
    CancelHint();
}

TShowHintEvent TApplication::OnShowHint() const {
  if (FOnShowHint &&
      std::find(FShowHintsRead.begin(), FShowHintsRead.end(), FOnShowHint) == FShowHintsRead.end())
    FShowHintsRead.push_back(FOnShowHint);
  return FOnShowHint;
}

TShowHintEvent TApplication::ChainOnShowHint(TShowHintEvent handler) {
  return std::exchange(FOnShowHint, handler);
}

bool TApplication::ForgetShowHintRead(const TShowHintEvent& handler) {
  const auto it = std::find(FShowHintsRead.begin(), FShowHintsRead.end(), handler);
  if (it == FShowHintsRead.end())
    return false;
  FShowHintsRead.erase(it);
  return true;
}

void TApplication::CancelHint() {
  FHint->Timer.stop();
  FHint->Control = nullptr;
  FHint->Asked = false;
  FHint->Hide();
}

bool TApplication::HintAsked(const TControl* control) const {
  return control && FHint->Control == control && FHint->Asked;
}

void TApplication::HintMouseMessage(TControl* control, TPoint pos) {
  if (control && control->Dying())
    control = nullptr;
  if (control != FHint->Control) {
    CancelHint();
    if (!control || !control->ShowHint())
      return;
    FHint->Control = control;
    FHint->Timer.start(FHintPause);
  }
  FHint->CursorPos = pos;
}

void TApplication::ActivateHint() {
  TControl* control = FHint->Control;
  if (!control || FHint->Asked)
    return;
  FHint->Asked = true;
  std::string text = control->Hint();
  bool canShow = true;
  THintInfo info;
  info.HintControl = control;
  info.CursorPos = FHint->CursorPos;
  // By default the hint sits below the mouse pointer.
  info.HintPos = control->ClientToScreen({FHint->CursorPos.X, FHint->CursorPos.Y + 20});
  if (FOnShowHint)
    FOnShowHint(text, canShow, info);
  // The handler may have freed the control (which cancels its hint) or cancelled it.
  if (FHint->Control != control || !canShow || text.empty())
    return;
  FHint->Show(info.HintPos, text, FHintHidePause);
}

std::string TApplication::ShownHint() const {
  return FHint->Showing() ? FHint->Shown : std::string();
}

QWidget* TApplication::HintWindow() const {
  return FHint->Showing() ? FHint->Window.data() : nullptr;
}

// The program's application object is never destroyed. A program that ends by exit()
// or by returning from main without Run leaves it, its forms and the Qt application
// object it made standing, as a Qt program's own QApplication on main's stack is
// left: by the time any exit handler of ours ran, Qt's globals made after Initialize
// (its input devices, say) would be gone already, and closing a window touches them.
// Run ends them in order; a program's own QApplication frees the forms first thing in
// its destructor (FreeFormsBeforeQt).
TApplication* Application() {
  static TApplication* const application = gLiveApplication = new TApplication(nullptr);
  return application;
}

TApplication* LiveApplication() {
  return gLiveApplication;
}

void ReportFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    Application()->HandleException(e);
  } catch (...) {
    Application()->HandleException(Exception("Unknown error"));
  }
}

} // namespace vcl
