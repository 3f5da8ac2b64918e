#include "Forms.h"

#include "Dialogs.h"
#include "FormReader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <map>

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
    if (FForm) {
      TForm* form = FForm;
      e->ignore();
      TWinControl::Guarded([form] { form->Close(); });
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

// The pause timer, the control it runs for and the tooltip.
class THintDisplay {
public:
  QTimer Timer;
  QPointer<QWidget> Window; // the window of the control the pause runs for
  TControl* Control = nullptr;
  TPoint CursorPos;
  bool Asked = false; // the handler was asked about Control already
  std::string Shown;
};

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
  if (Application()->FMainForm == this)
    Application()->FMainForm = nullptr;
  if (Application()->FHint && Application()->FHint->Control &&
      Application()->FHint->Control->Owner() == this)
    Application()->CancelHint();
}

void TForm::InitForm() {
  const auto it = FormResources().find(ClassName());
  if (it == FormResources().end())
    throw EReadError("Resource " + ClassName() + " not found");
  TFormLoadHooks hooks;
  hooks.SetParent = [](TComponent& child, TComponent& parent) {
    auto* control = dynamic_cast<TControl*>(&child);
    auto* container = dynamic_cast<TWinControl*>(&parent);
    if (control && container)
      control->SetParent(container);
  };
  LoadForm(*this, it->second, hooks);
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

TApplication::TApplication(TComponent* owner)
    : TComponent(owner), FHint(std::make_unique<THintDisplay>()) {
  FHint->Timer.setSingleShot(true);
  QObject::connect(&FHint->Timer, &QTimer::timeout,
                   [this] { TWinControl::Guarded([this] { ActivateHint(); }); });
}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  if (QCoreApplication::instance())
    return;
  // Qt keeps references to these for the application's lifetime.
  static int argc = 1;
  static char name[] = "dayvanedemo";
  static char* argv[] = {name, nullptr};
  FQtApplication = std::make_unique<QApplication>(argc, argv);
}

void TApplication::Run() {
  Initialize();
  if (FMainForm) {
    FMainForm->Show();
    QApplication::exec();
  }
  // The forms go before Qt's application object does.
  CancelHint();
  while (ComponentCount() > 0)
    delete Components(ComponentCount() - 1);
  FMainForm = nullptr;
  FQtApplication.reset();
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

void TApplication::CancelHint() {
  FHint->Timer.stop();
  FHint->Control = nullptr;
  FHint->Window = nullptr;
  FHint->Asked = false;
  if (!FHint->Shown.empty()) {
    FHint->Shown.clear();
    QToolTip::hideText();
  }
}

void TApplication::HintMouseMessage(TControl* control, TPoint pos) {
  if (control != FHint->Control) {
    CancelHint();
    if (!control || !control->ShowHint())
      return;
    FHint->Control = control;
    if (auto* win = dynamic_cast<TWinControl*>(control))
      FHint->Window = win->Handle();
    FHint->Timer.start(FHintPause);
  }
  FHint->CursorPos = pos;
}

void TApplication::ActivateHint() {
  TControl* control = FHint->Control;
  if (!control || FHint->Asked || (FHint->Window.isNull() && dynamic_cast<TWinControl*>(control)))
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
  if (!canShow || text.empty())
    return;
  // A carriage return starts a new line.
  std::string shown = text;
  for (char& c : shown)
    if (c == '\r')
      c = '\n';
  FHint->Shown = text;
  QToolTip::showText(QPoint(info.HintPos.X, info.HintPos.Y), QString::fromStdString(shown),
                     FHint->Window.data());
}

std::string TApplication::ShownHint() const {
  return FHint->Shown.empty() || !QToolTip::isVisible() ? std::string() : FHint->Shown;
}

TApplication* Application() {
  static TApplication application(nullptr);
  return &application;
}

} // namespace vcl
