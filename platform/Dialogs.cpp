/*
 * Shows a message to the user and returns the answer as one of the mr codes. MessageDlg passes the
 * call to the installed handler when there is one; otherwise ShowBox builds a Qt box from the type
 * and the buttons, runs it and translates Qt's answer. The handler is state shared by the whole
 * program, so one that is installed serves later calls too, until SetMessageDlgHandler replaces
 * it.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QMessageBox>

#include <iostream>

namespace vcl {

namespace {

// A local static is built on first use, so static initialisers elsewhere can already call this.
// The reference lets SetMessageDlgHandler write to it.
TMessageDlgFunc& Handler() {
  static TMessageDlgFunc handler;
  return handler;
}

// The icon and the title of a box of this type.
void SetKind(QMessageBox& box, TMsgDlgType type) {
  switch (type) {
  case mtWarning:
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle("Warning");
    break;
  case mtError:
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle("Error");
    break;
  case mtInformation:
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle("Information");
    break;
  case mtConfirmation:
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle("Confirm");
    break;
  case mtCustom:
    box.setWindowTitle(QApplication::applicationName());
    break;
  }
}

// Qt's buttons for these; Ok when there are none.
QMessageBox::StandardButtons StandardButtons(const TMsgDlgButtons& buttons) {
  // The buttons are flags, so order and duplicates are lost: mbNo, mbYes, mbNo gives Yes | No.
  QMessageBox::StandardButtons qb;
  for (TMsgDlgBtn b : buttons)
    switch (b) {
    case mbYes:
      qb |= QMessageBox::Yes;
      break;
    case mbNo:
      qb |= QMessageBox::No;
      break;
    case mbOK:
      qb |= QMessageBox::Ok;
      break;
    case mbCancel:
      qb |= QMessageBox::Cancel;
      break;
    }
  return qb ? qb : QMessageBox::StandardButtons(QMessageBox::Ok);
}

int ShowBox(const std::string& msg, TMsgDlgType type, const TMsgDlgButtons& buttons) {
  // Qt cannot create a widget before the application object exists.
  if (!QApplication::instance()) {
    std::cerr << msg << '\n'; // no display to show it on
    return mrOk;
  }
  QMessageBox box;
  SetKind(box, type);
  box.setText(QString::fromStdString(msg));
  box.setStandardButtons(StandardButtons(buttons));
  switch (box.exec()) {
  case QMessageBox::Yes:
    return mrYes;
  case QMessageBox::No:
    return mrNo;
  case QMessageBox::Cancel:
    return mrCancel;
  default:
    return mrOk;
  }
}

} // namespace

int MessageDlg(const std::string& msg, TMsgDlgType type, const TMsgDlgButtons& buttons,
               std::int32_t helpContext) {
  if (const TMessageDlgFunc& h = Handler())
    return h(msg, type, buttons, helpContext);
  return ShowBox(msg, type, buttons);
}

TMessageDlgFunc SetMessageDlgHandler(TMessageDlgFunc func) {
  return std::exchange(Handler(), std::move(func));
}

} // namespace vcl
