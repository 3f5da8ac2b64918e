/*
 * Keeps each control's state in the control itself and mirrors it to a Qt widget that may not
 * exist yet. Setters store the value first and then pass it to the widget if there is one, while
 * CreateWidget starts a new widget from the stored values, so both orders end in the same state.
 * For the edit, the button and the check box, user input comes back through Qt signals connected
 * in CreateWidget. The StaticClass functions tie property names to the same getters and setters.
 */
#include "StdCtrls.h"

#include "Forms.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vcl {

namespace {

QString ToQ(const std::string& s) {
  return QString::fromStdString(s);
}

// Null while no widget exists, and callers then leave the value for CreateWidget to pick up. The
// cast is unchecked, so W must be a class that the control's CreateWidget really makes.
template <class W> W* WidgetOf(TWinControl& control) {
  return control.HandleAllocated() ? static_cast<W*>(control.Handle()) : nullptr;
}

} // namespace

// ---- TLabel --------------------------------------------------------------

const TClassInfo& TLabel::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TLabel>("TLabel", &TWinControl::StaticClass())
          .Bool("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize, true)
          .Str("Caption", "TCaption", &TLabel::Caption, &TLabel::SetCaption)
          .Creatable()
          .Build();
  return info;
}

TLabel::TLabel(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 65, 13);
}

QWidget* TLabel::CreateWidget() {
  auto* w = new QLabel(ToQ(Caption()));
  // QLabel centres text vertically by default, which would show once the label is taller than its
  // text.
  w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return w;
}

void TLabel::SetText(const std::string& text) {
  // Stored first, because AdjustBounds measures Caption() and not the argument.
  TWinControl::SetText(text);
  if (auto* w = WidgetOf<QLabel>(*this))
    w->setText(ToQ(text));
  AdjustBounds();
}

void TLabel::SetAutoSize(bool v) {
  // Switching it off leaves the label at its present size.
  FAutoSize = v;
  AdjustBounds();
}

void TLabel::Loaded() {
  TWinControl::Loaded();
  AdjustBounds();
}

void TLabel::CMFontChanged(TObject* sender) {
  TWinControl::CMFontChanged(sender);
  AdjustBounds();
}

// The stored size was measured in the designer's font; ours may differ.
void TLabel::AdjustBounds() {
  // Nothing is measured during loading; Loaded calls here again after the base class has finished.
  if (!FAutoSize || ComponentState().Contains(csLoading))
    return;
  const QFontMetrics fm(Font()->ToQFont());
  // An empty caption gives width 0 but still the height of one line.
  SetBounds(Left(), Top(), fm.horizontalAdvance(ToQ(Caption())), fm.height());
}

// ---- TEdit ---------------------------------------------------------------

const TClassInfo& TEdit::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TEdit>("TEdit", &TWinControl::StaticClass())
          .Str("Text", "TCaption", &TEdit::Text, &TEdit::SetText)
          .Bool("TabStop", &TEdit::TabStop, &TEdit::SetTabStop, true)
          .Int<Integer>("TabOrder", "TTabOrder", &TEdit::TabOrder, &TEdit::SetTabOrder, -1)
          .Creatable()
          .Build();
  return info;
}

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
}

QWidget* TEdit::CreateWidget() {
  auto* w = new QLineEdit(ToQ(Text()));
  // textEdited reports only the user's edits, not setText, so SetText does not echo back. The
  // handler names the base SetText because the override would write the text into the widget again
  // and move the cursor to the end.
  QObject::connect(w, &QLineEdit::textEdited, w,
                   [this](const QString& t) { TWinControl::SetText(t.toStdString()); });
  return w;
}

void TEdit::SetText(const std::string& text) {
  TWinControl::SetText(text);
  if (auto* w = WidgetOf<QLineEdit>(*this))
    w->setText(ToQ(text));
}

// ---- TButton -------------------------------------------------------------

const TClassInfo& TButton::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TButton>("TButton", &TWinControl::StaticClass())
          .Str("Caption", "TCaption", &TButton::Caption, &TButton::SetCaption)
          .Bool("TabStop", &TButton::TabStop, &TButton::SetTabStop, true)
          .Int<Integer>("TabOrder", "TTabOrder", &TButton::TabOrder, &TButton::SetTabOrder, -1)
          .Event("OnClick", "TNotifyEvent", &TButton::OnClick, &TButton::SetOnClick)
          .Creatable()
          .Build();
  return info;
}

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
}

QWidget* TButton::CreateWidget() {
  auto* w = new QPushButton(ToQ(Caption()));
  // clicked also covers activation by keyboard, so both ways reach Click.
  QObject::connect(w, &QPushButton::clicked, w, [this] { Guarded([this] { Click(); }); });
  return w;
}

void TButton::SetText(const std::string& text) {
  TWinControl::SetText(text);
  if (auto* w = WidgetOf<QPushButton>(*this))
    w->setText(ToQ(text));
}

// ---- TCheckBox -----------------------------------------------------------

const TClassInfo& TCheckBox::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TCheckBox>("TCheckBox", &TWinControl::StaticClass())
          .Str("Caption", "TCaption", &TCheckBox::Caption, &TCheckBox::SetCaption)
          .Bool("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked, false)
          .Bool("TabStop", &TCheckBox::TabStop, &TCheckBox::SetTabStop, true)
          .Int<Integer>("TabOrder", "TTabOrder", &TCheckBox::TabOrder, &TCheckBox::SetTabOrder, -1)
          .Event("OnClick", "TNotifyEvent", &TCheckBox::OnClick, &TCheckBox::SetOnClick)
          .Creatable()
          .Build();
  return info;
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
}

QWidget* TCheckBox::CreateWidget() {
  auto* w = new QCheckBox(ToQ(Caption()));
  // Set before the connection is made, so the starting state sends no toggled signal to
  // SetChecked.
  w->setChecked(FChecked);
  QObject::connect(w, &QCheckBox::toggled, w,
                   [this](bool on) { Guarded([this, on] { SetChecked(on); }); });
  return w;
}

void TCheckBox::SetChecked(bool checked) {
  if (checked == FChecked)
    return;
  // Must change before the widget does. From code, setChecked emits toggled, which re-enters
  // SetChecked; the test above then finds equal values and returns, so Click runs once. With the
  // old value still here, the nested call would click as well. After a user's toggle the widget
  // already has the state, and setChecked emits nothing.
  FChecked = checked;
  if (auto* w = WidgetOf<QCheckBox>(*this))
    w->setChecked(checked);
  // A state read in during loading is not a change to report.
  if (!ComponentState().Contains(csLoading))
    Click();
}

void TCheckBox::SetText(const std::string& text) {
  TWinControl::SetText(text);
  if (auto* w = WidgetOf<QCheckBox>(*this))
    w->setText(ToQ(text));
}

} // namespace vcl
