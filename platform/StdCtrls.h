// Standard controls: thin wrappers over Qt's own widgets.
#pragma once

#include "Controls.h"

class QWidget;

namespace vcl {

// A static text; while AutoSize is on it takes the size of its text.
class TLabel : public TWinControl {
public:
  explicit TLabel(TComponent* owner);
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
  void SetText(const std::string& text) override;
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);
  void Loaded() override;

protected:
  QWidget* CreateWidget() override;
  void CMFontChanged(TObject* sender) override;
  // A label never takes the focus, not even on a click.
  Qt::FocusPolicy FocusPolicy() const override { return Qt::NoFocus; }

private:
  void AdjustBounds();
  bool FAutoSize = true;
};

// A single-line edit box; Text follows what the user types.
class TEdit : public TWinControl {
public:
  explicit TEdit(TComponent* owner);
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
  void SetText(const std::string& text) override;

protected:
  QWidget* CreateWidget() override;
};

// A push button; OnClick fires when it is clicked.
class TButton : public TWinControl {
public:
  explicit TButton(TComponent* owner);
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
  void SetText(const std::string& text) override;

protected:
  QWidget* CreateWidget() override;
};

// A check box; OnClick fires whenever Checked changes, by the user or by code.
class TCheckBox : public TWinControl {
public:
  explicit TCheckBox(TComponent* owner);
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  bool Checked() const { return FChecked; }
  void SetChecked(bool checked);
  void SetText(const std::string& text) override;

protected:
  QWidget* CreateWidget() override;

private:
  bool FChecked = false;
};

} // namespace vcl
