// The application object: hint display, exception reporting and (with forms) the message loop.
#pragma once

#include "Controls.h"

#include <exception>
#include <string>

namespace vcl {

// What a hint request is about.
struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint HintPos;   // screen position of the hint window's top-left corner
  TPoint CursorPos; // client position of the mouse in HintControl
};

using TShowHintEvent = TMethod<void(std::string& hintStr, bool& canShow, THintInfo& hintInfo)>;

class TApplication : public TComponent {
public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  // The single hint-handler slot.
  TShowHintEvent OnShowHint() const { return FOnShowHint; }
  void SetOnShowHint(TShowHintEvent handler) { FOnShowHint = handler; }
  // Hides a shown hint and forgets its control.
  void CancelHint();

  // Reports an exception that reached the event loop: an error box with its message,
  // shown once the current event is done (never from inside a paint).
  void HandleException(const std::exception& e);

  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& title) { FTitle = title; }

private:
  TShowHintEvent FOnShowHint;
  std::string FTitle;
};

// The application object, created on first use.
TApplication* Application();

} // namespace vcl
