#include "Forms.h"

#include "Dialogs.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vcl {

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::~TApplication() = default;

void TApplication::CancelHint() {}

void TApplication::HandleException(const std::exception& e) {
  const std::string message = e.what();
  auto show = [message] { MessageDlg(message, mtError, {mbOK}, 0); };
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
  else
    show();
}

TApplication* Application() {
  static TApplication application(nullptr);
  return &application;
}

} // namespace vcl
