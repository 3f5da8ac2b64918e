// A form on the offscreen screen for tests of the component layer: a hint handler
// that records what it is asked, and the message box replaced by a recorder.
#pragma once

#include "Dialogs.h"
#include "Forms.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Readable values in failure messages.
inline void PrintTo(const QPoint& p, std::ostream* os) {
  *os << "(" << p.x() << ", " << p.y() << ")";
}
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace layer_test {

// Answers the application's hint handler and records each question.
struct THintRecorder {
  std::vector<std::string> hints;
  std::vector<vcl::TControl*> controls;
  std::vector<vcl::TPoint> cursors;
  bool allow = true;
  std::string replacement;
  std::optional<vcl::TPoint> moveTo; // where the handler puts the hint, if anywhere
  std::function<void()> during;      // runs inside the handler
  void ShowHint(std::string& text, bool& canShow, vcl::THintInfo& info) {
    hints.push_back(text);
    controls.push_back(info.HintControl);
    cursors.push_back(info.CursorPos);
    canShow = allow;
    if (!replacement.empty())
      text = replacement;
    if (moveTo)
      info.HintPos = *moveTo;
    if (during)
      during();
  }
};

class TLayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    NewForm();
    vcl::Application()->SetOnShowHint(vcl::TShowHintEvent(&hints, &THintRecorder::ShowHint));
    previousDlg = vcl::SetMessageDlgHandler(
        [this](const std::string& m, vcl::TMsgDlgType, const vcl::TMsgDlgButtons&, std::int32_t) {
          messages.push_back(m);
          return vcl::mrOk;
        });
  }
  void TearDown() override {
    vcl::Application()->CancelHint();
    vcl::Application()->SetOnShowHint(nullptr);
    vcl::Application()->SetHintPause(500);
    vcl::Application()->SetHintHidePause(10000);
    vcl::SetMessageDlgHandler(previousDlg);
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A fresh form, 300 x 200 at the screen's corner, with the records and the hint
  // timing reset (for a table whose rows each need a form of their own).
  void NewForm() {
    vcl::Application()->CancelHint();
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form = std::make_unique<vcl::TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    hints = THintRecorder{};
    messages.clear();
    vcl::Application()->SetHintPause(1);
    vcl::Application()->SetHintHidePause(10000);
  }

public:
  // A control of class C on the form, at the given bounds.
  template <class C> C* Add(int left, int top, int width, int height) {
    auto* control = new C(form.get());
    control->SetParent(form.get());
    control->SetBounds(left, top, width, height);
    return control;
  }
  void ShowForm() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Handle()));
  }
  // A real pointer move to `pos` in `widget` (Qt drops a move to where the pointer is).
  static void MoveTo(QWidget* widget, QPoint pos) {
    if (QCursor::pos() == widget->mapToGlobal(pos))
      QTest::mouseMove(widget, pos + QPoint(0, 1));
    QTest::mouseMove(widget, pos);
  }

  std::unique_ptr<vcl::TForm> form;
  THintRecorder hints;
  std::vector<std::string> messages;
  vcl::TMessageDlgFunc previousDlg;
};

} // namespace layer_test
