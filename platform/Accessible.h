// What a self-drawn control tells assistive technology (a screen reader): its role,
// its name, and, for a table, its rows and columns, the headers and every cell, and
// when any of them change.
//
// A control that paints itself has nothing Qt could describe, so it derives from
// TAccessibleControl as well and answers the hooks below. The layer hands Qt's
// accessibility an interface for the control's window that asks those hooks while
// the control lives: a table the way Qt shows its item views, each cell an object of
// its own. TAccessibleControl observes its control (TControlObserver): after every
// mouse press or release, key press and wheel turn dispatched to it, and after a
// change of its Hint, it tells the screen reader what changed; a property write
// outside input calls AccessibleChanged itself. The controls and the dispatcher know
// nothing of this.
#pragma once

#include "Controls.h"

#include <algorithm>
#include <string>
#include <vector>

class QEvent;
class QObject;

namespace vcl {

class TAccessibleBridge; // (Accessible.cpp's)

enum class TAccessibleRole { arClient, arTable };
using enum TAccessibleRole;

// A table's shape and where its selection is; rows and columns count from 0.
struct TAccessibleGrid {
  int Rows = 0;
  int Columns = 0;
  bool ColumnHeaders = false;
  bool RowHeaders = false;
  int SelectedRow = -1; // -1: nothing selected is shown
  int SelectedColumn = -1;
  // A table that holds more than one selected cell: SelectedRow and SelectedColumn are
  // then the cell with the keyboard's focus, and SelectedCells (row * Columns + column)
  // the selected ones.
  bool MultiSelectable = false;
  std::vector<int> SelectedCells;
  // What the cells stand for (a month, the other view): when it changes, every cell
  // becomes a new object for assistive technology, as an item view's cells do when
  // its model is reset.
  std::string Content;

  bool Focus(int row, int column) const { return row == SelectedRow && column == SelectedColumn; }
  bool Selected(int row, int column) const {
    if (!MultiSelectable)
      return Focus(row, column);
    return std::find(SelectedCells.begin(), SelectedCells.end(), row * Columns + column) !=
           SelectedCells.end();
  }
};

// One cell or header of a table.
struct TAccessibleCell {
  std::string Name;
  std::string Description;
  TRect Bounds; // in the control's client coordinates
  // Shown in the table but not part of what it holds (a neighbouring month's day): it
  // cannot be selected where it is.
  bool Outside = false;
  // Outside the dates a user may select: it cannot be selected at all.
  bool Disabled = false;
};

// A control derives from it after its control class, which it then observes:
//   class TCalendar : public TCustomControl, public TAccessibleControl { ... };
//   TCalendar::TCalendar(TComponent* owner) : TCustomControl(owner), TAccessibleControl(this) {}
class TAccessibleControl : private TControlObserver {
public:
  explicit TAccessibleControl(TWinControl* control); // the derived class's `this`
  virtual ~TAccessibleControl();
  TAccessibleControl(const TAccessibleControl&) = delete;
  TAccessibleControl& operator=(const TAccessibleControl&) = delete;

  virtual TAccessibleRole AccessibleRole() const = 0;
  // A short text naming the control.
  virtual std::string AccessibleName() const = 0;
  // What the program says of the control as a whole, told before the selected cell's
  // description; none by default.
  virtual std::string AccessibleDescription() const { return {}; }

  // ---- A table (arTable): its shape, cells and headers ----
  virtual TAccessibleGrid AccessibleGrid() const { return {}; }
  // May ask the owner, whose handler may fail or free the control.
  virtual TAccessibleCell AccessibleCell(int, int) { return {}; }
  virtual TAccessibleCell AccessibleColumnHeader(int) const { return {}; }
  virtual TAccessibleCell AccessibleRowHeader(int) const { return {}; }
  // What the keys do, in a short sentence (the table's help text).
  virtual std::string AccessibleHelp() const { return {}; }

  // ---- Push buttons the control draws (a table's header arrows, say), after the cells:
  // their names, where they are drawn, Disabled while a press would do nothing ----
  virtual int AccessibleButtonCount() const { return 0; }
  virtual TAccessibleCell AccessibleButton(int) const { return {}; }
  // Does what a click on the button does. May run the owner's handlers, which may free
  // the control.
  virtual void AccessiblePress(int) {}

  // Tells assistive technology what differs from what it was last told: the name, the
  // selected cell (its value, its description), the cells' content; nothing when none
  // listens. While an event is being dispatched to the control this waits until the
  // event is over, so one change is told once.
  void AccessibleChanged();

  // Presses a button for assistive technology, as an input event is dispatched: what
  // changed is told once the press is over; nothing escapes.
  void PressButton(int index);

private:
  friend class TAccessibleBridge;
  friend class TAccessibleCellItem;
  // What assistive technology was told last. Content is also what the table's cell
  // objects stand for: they are made anew when a new Content is told.
  struct TTold {
    std::string Name, Value, Description, Content;
    int Row = -1, Column = -1;
    bool Multi = false, Selected = false; // (the focus cell's, in a multi-selectable table)
  };
  // ---- TControlObserver: reports wait while an event is dispatched to the control,
  // and after an input event what changed is told once it is over ----
  void HintChanged(TControl& control) override;
  void BeforeDispatch(TWinControl& control, const QEvent& event) override;
  void AfterDispatch(TWinControl& control, const QEvent& event) override;
  // After the focus came in (by Tab, say), once Qt has told it to the table: the focus
  // goes on to the selected cell, unless a change told it meanwhile.
  void QueueFocusTold();
  void TellFocus(QObject* window);
  // What AccessibleChanged tells when the selected cell is where it was, and when it
  // moved (the cells made anew when `renewed`); nothing more once `alive` says the
  // control is gone. TellMove returns whether the selected cell is there to be focused.
  static void TellSameCell(TAccessibleBridge& table, const TTold& told, const TTold& now,
                           const TComponentTracker& alive);
  static bool TellMove(TAccessibleBridge& table, const TTold& told, const TTold& now, bool renewed,
                       const TComponentTracker& alive);
  // Runs a question to the control's hooks; false when the control was freed by it.
  template <class Ask> bool Asked(Ask ask);
  // What the control shows now; false when it was freed while asked.
  bool CurrentState(TTold& state);
  // What assistive technology knows from now on.
  void Remember();

  TWinControl& FControl;
  TTold FTold;
  int FHold = 0; // events being dispatched to the control
  bool FPending = false;
  unsigned FFocusTold = 0; // counts the times a cell was told focused
};

} // namespace vcl
