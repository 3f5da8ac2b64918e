// What a self-drawn control tells assistive technology (a screen reader): its role,
// name, value and description, and when they change.
//
// A control that paints itself has nothing Qt could describe, so it derives from
// TAccessibleControl as well and answers the four questions. The layer hands
// Qt's accessibility an interface for the control's window that asks those hooks
// while the control lives, with one child item named by the value, and after every
// mouse press or release and key press it tells the screen reader what the event
// changed. A property write outside input calls AccessibleChanged itself.
#pragma once

#include "Classes.h"

#include <string>

class QEvent;

namespace vcl {

class TWinControl;

enum class TAccessibleRole { arClient, arTable };
using enum TAccessibleRole;

class TAccessibleControl {
public:
  TAccessibleControl();
  virtual ~TAccessibleControl();
  TAccessibleControl(const TAccessibleControl&) = delete;
  TAccessibleControl& operator=(const TAccessibleControl&) = delete;

  virtual TAccessibleRole AccessibleRole() const = 0;
  // A short text naming the control.
  virtual std::string AccessibleName() const = 0;
  // What the control holds now, written out.
  virtual std::string AccessibleValue() const = 0;
  // More about the value. May ask the owner, whose handler may fail or free the control.
  virtual std::string AccessibleDescription() = 0;

  // Tells assistive technology which of name, value and description differ from what
  // it was last told; nothing when none listens. While an event is being dispatched
  // to the control this waits until the event is over, so one change is told once.
  void AccessibleChanged();

private:
  friend class TAccessibleHold;
  friend class TAccessibleBridge;
  struct TTexts {
    std::string Name, Value, Description;
  };
  TWinControl* Control();
  // The texts now; false when the control was freed while they were asked for.
  bool CurrentTexts(TTexts& texts);
  // What assistive technology knows from now on.
  void Remember();

  TTexts FTold;
  int FHold = 0;
  bool FPending = false;
};

// Holds a control's reports back while an event is dispatched to it, and, after an
// input event, tells what changed when the event is over (if the control still lives).
class TAccessibleHold {
public:
  TAccessibleHold(TWinControl* control, const QEvent& event);
  ~TAccessibleHold();
  TAccessibleHold(const TAccessibleHold&) = delete;
  TAccessibleHold& operator=(const TAccessibleHold&) = delete;

private:
  TAccessibleControl* FControl = nullptr;
  TComponentTracker FAlive;
  bool FInput = false;
};

} // namespace vcl
