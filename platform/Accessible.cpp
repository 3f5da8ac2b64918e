#include "Accessible.h"

#include "Forms.h"
#include "WindowBridge.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>

#include <map>
#include <tuple>
#include <vector>

namespace vcl {

namespace {

QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

// Where an item of a table sits: a cell, a header of a column or a row, or a button the
// control draws (the column counts the buttons); or the announcer, no child of the
// table, which tells the table's new name as a notification.
enum class TItemPlace { Cell, ColumnHeader, RowHeader, Button, Announcer };

class TAccessibleBridge;

// A cell, a header or a button of a control's table: an object of its own for
// assistive technology, so that a screen reader meets every day as a new object when
// the selection moves to it. Made when first asked for; Qt keeps it under its id. A
// button's one action presses it.
class TAccessibleCellItem : public QAccessibleInterface,
                            public QAccessibleTableCellInterface,
                            public QAccessibleActionInterface {
public:
  TAccessibleCellItem(const TAccessibleBridge* table, TItemPlace place, int row, int column)
      : FTable(table), FPlace(place), FRow(row), FColumn(column) {}

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface && FPlace == TItemPlace::Cell)
      return static_cast<QAccessibleTableCellInterface*>(this);
    if (type == QAccessible::ActionInterface && FPlace == TItemPlace::Button)
      return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // ---- QAccessibleTableCellInterface ----
  bool isSelected() const override;
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  int columnIndex() const override { return FColumn; }
  int rowIndex() const override { return FRow; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override;

  // ---- QAccessibleActionInterface (a button) ----
  QStringList actionNames() const override {
    return FPlace == TItemPlace::Button && isValid() && !Asked().Disabled
               ? QStringList{pressAction()}
               : QStringList{};
  }
  void doAction(const QString& action) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
  // What the control says of this item now; empty once the control is gone.
  TAccessibleCell Asked() const;

  const TAccessibleBridge* FTable;
  TItemPlace FPlace;
  int FRow, FColumn;
};

// Qt's accessible interface of a self-drawn control's window. It holds the window
// (which Qt watches, deleting this interface with it) and reaches the control only
// through it: once the control is being destroyed, its window is detached and the
// interface answers as an invalid one. A table control's cells and headers are its
// children: the cells row by row, then the column headers, then the row headers. They
// stand for the content last told (TAccessibleControl::FTold), and are made anew
// (Renew) when a new one is told.
class TAccessibleBridge : public QAccessibleWidget, public QAccessibleTableInterface {
public:
  explicit TAccessibleBridge(TWindowBridge* window) : QAccessibleWidget(window) {}
  ~TAccessibleBridge() override {
    for (const auto& [place, id] : FItems)
      QAccessible::deleteAccessibleInterface(id);
    for (const QAccessible::Id id : FRetired)
      QAccessible::deleteAccessibleInterface(id);
    if (FAnnouncer != 0)
      QAccessible::deleteAccessibleInterface(FAnnouncer);
  }
  TAccessibleBridge(const TAccessibleBridge&) = delete;
  TAccessibleBridge& operator=(const TAccessibleBridge&) = delete;

  bool isValid() const override { return QAccessibleWidget::isValid() && Target(); }

  QAccessible::Role role() const override {
    const TAccessibleControl* target = Target();
    if (!target)
      return QAccessible::NoRole;
    return target->AccessibleRole() == arTable ? QAccessible::Table : QAccessible::Client;
  }

  // Focusable whether or not Tab reaches it: a click gives it the focus all the same.
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (Target()) {
      state.focusable = true;
      state.focused = widget()->hasFocus();
      state.multiSelectable = Grid().MultiSelectable;
    }
    return state;
  }

  // The name is the control's; the value is the selected cell's, and so is the
  // description, after the control's own when it has one.
  QString text(QAccessible::Text t) const override {
    TAccessibleControl* target = Target();
    if (!target)
      return {};
    switch (t) {
    case QAccessible::Name:
      return ToQString(target->AccessibleName());
    case QAccessible::Help:
      return ToQString(target->AccessibleHelp());
    case QAccessible::Value:
    case QAccessible::Description: {
      TAccessibleControl::TTold now;
      if (!target->CurrentState(now))
        return {};
      if (t == QAccessible::Value)
        return ToQString(now.Value);
      std::string described = target->AccessibleDescription();
      if (!described.empty() && !now.Description.empty())
        described += ". ";
      return ToQString(described + now.Description);
    }
    default:
      return QAccessibleWidget::text(t);
    }
  }

  int childCount() const override { return CellsAndHeaders() + Buttons(); }
  QAccessibleInterface* child(int index) const override {
    const TAccessibleGrid grid = Grid();
    const int cells = grid.Rows * grid.Columns;
    if (index < 0 || grid.Columns == 0)
      return nullptr;
    if (index < cells)
      return Item(TItemPlace::Cell, index / grid.Columns, index % grid.Columns);
    index -= cells;
    if (grid.ColumnHeaders && index < grid.Columns)
      return Item(TItemPlace::ColumnHeader, -1, index);
    index -= grid.ColumnHeaders ? grid.Columns : 0;
    if (grid.RowHeaders && index < grid.Rows)
      return Item(TItemPlace::RowHeader, index, -1);
    index -= grid.RowHeaders ? grid.Rows : 0;
    return Item(TItemPlace::Button, -1, index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const TAccessibleGrid grid = Grid();
    for (const auto& [key, id] : FItems) {
      if (QAccessible::accessibleInterface(id) != child)
        continue;
      const auto& [place, row, column] = key;
      switch (place) {
      case TItemPlace::Cell:
        return row * grid.Columns + column;
      case TItemPlace::ColumnHeader:
        return grid.Rows * grid.Columns + column;
      case TItemPlace::RowHeader:
        return grid.Rows * grid.Columns + (grid.ColumnHeaders ? grid.Columns : 0) + row;
      case TItemPlace::Button:
        return CellsAndHeaders() + column;
      case TItemPlace::Announcer:
        break; // (never in the map)
      }
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0, n = childCount(); i < n; ++i)
      if (QAccessibleInterface* item = child(i); item && item->rect().contains(x, y))
        return item;
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    if (!Target() || !widget()->hasFocus())
      return nullptr;
    const TAccessibleGrid grid = Grid();
    return grid.SelectedRow >= 0 ? cellAt(grid.SelectedRow, grid.SelectedColumn) : nullptr;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface)
      return Target() && Target()->AccessibleRole() == arTable
                 ? static_cast<QAccessibleTableInterface*>(this)
                 : nullptr;
    return QAccessibleWidget::interface_cast(type);
  }

  // ---- QAccessibleTableInterface: one selected cell at most ----
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    return Item(TItemPlace::Cell, row, column);
  }
  int selectedCellCount() const override {
    const TAccessibleGrid grid = Grid();
    if (grid.MultiSelectable)
      return int(grid.SelectedCells.size());
    return grid.SelectedRow >= 0 ? 1 : 0;
  }
  QList<QAccessibleInterface*> selectedCells() const override {
    const TAccessibleGrid grid = Grid();
    if (grid.MultiSelectable) {
      QList<QAccessibleInterface*> cells;
      for (const int index : grid.SelectedCells)
        if (QAccessibleInterface* cell = cellAt(index / grid.Columns, index % grid.Columns))
          cells.append(cell);
      return cells;
    }
    if (grid.SelectedRow < 0)
      return {};
    return {cellAt(grid.SelectedRow, grid.SelectedColumn)};
  }
  QString columnDescription(int column) const override {
    const TAccessibleControl* target = Target();
    return target ? ToQString(target->AccessibleColumnHeader(column).Description) : QString();
  }
  QString rowDescription(int row) const override {
    const TAccessibleControl* target = Target();
    return target ? ToQString(target->AccessibleRowHeader(row).Description) : QString();
  }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override { return Grid().Columns; }
  int rowCount() const override { return Grid().Rows; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {} // (items: Renew)

  static QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* window = qobject_cast<TWindowBridge*>(object);
    auto* target = window ? Live(window->Control()) : nullptr;
    if (!target)
      return nullptr; // Qt's own interface for a plain window
    // Assistive technology starts from what the control shows now.
    target->Remember();
    return new TAccessibleBridge(window);
  }

  TAccessibleControl* Target() const {
    auto* window = static_cast<TWindowBridge*>(widget());
    return window ? Live(window->Control()) : nullptr;
  }
  TAccessibleGrid Grid() const {
    const TAccessibleControl* target = Target();
    if (!target || target->AccessibleRole() != arTable)
      return {};
    return target->AccessibleGrid();
  }
  // The children before the buttons: the cells and the headers.
  int CellsAndHeaders() const {
    const TAccessibleGrid grid = Grid();
    return grid.Rows * grid.Columns + (grid.ColumnHeaders ? grid.Columns : 0) +
           (grid.RowHeaders ? grid.Rows : 0);
  }
  int Buttons() const {
    const TAccessibleControl* target = Target();
    return target ? target->AccessibleButtonCount() : 0;
  }

  // The cells stand for something else from now on: every cell and header gives way to
  // a new one when next asked for. The buttons stay, as a user may press one again.
  void Renew() {
    for (auto i = FItems.begin(); i != FItems.end();) {
      if (std::get<TItemPlace>(i->first) == TItemPlace::Button) {
        ++i;
        continue;
      }
      FRetired.push_back(i->second);
      i = FItems.erase(i);
    }
  }

  // Screen readers speak a notification that shows wherever the focus is: a new month
  // is said before the day that takes the focus in it. (Qt 6.4 has no announcement
  // event.) One object for the table's life, as a reader asks its name after the event.
  QAccessibleInterface* Announcer() const {
    QAccessibleInterface* item =
        FAnnouncer != 0 ? QAccessible::accessibleInterface(FAnnouncer) : nullptr;
    if (!item) {
      FAnnouncer = QAccessible::registerAccessibleInterface(
          new TAccessibleCellItem(this, TItemPlace::Announcer, -1, -1));
      item = QAccessible::accessibleInterface(FAnnouncer);
    }
    return item;
  }

  // The item at a place, registered with Qt, which keeps it by its id; made again if
  // somebody deleted it there.
  QAccessibleInterface* Item(TItemPlace place, int row, int column) const {
    const TAccessibleGrid grid = Grid();
    const bool inRange =
        place == TItemPlace::Button ? row == -1 && column >= 0 && column < Buttons()
        : place == TItemPlace::RowHeader
            ? grid.RowHeaders && row >= 0 && row < grid.Rows && column == -1
        : place == TItemPlace::ColumnHeader
            ? grid.ColumnHeaders && row == -1 && column >= 0 && column < grid.Columns
            : row >= 0 && row < grid.Rows && column >= 0 && column < grid.Columns;
    if (!inRange)
      return nullptr;
    QAccessible::Id& id = FItems[{place, row, column}];
    QAccessibleInterface* item = id != 0 ? QAccessible::accessibleInterface(id) : nullptr;
    if (!item) {
      id = QAccessible::registerAccessibleInterface(
          new TAccessibleCellItem(this, place, row, column));
      item = QAccessible::accessibleInterface(id);
    }
    // Only now: Qt hands the id it gave last to the next interface once that id is
    // free, and a screen reader would take a new day for the one it knew.
    for (const QAccessible::Id old : std::exchange(FRetired, {}))
      QAccessible::deleteAccessibleInterface(old);
    return item;
  }

private:
  static TAccessibleControl* Live(TWinControl* control) {
    return control && !control->Dying() ? dynamic_cast<TAccessibleControl*>(control) : nullptr;
  }

  mutable std::map<std::tuple<TItemPlace, int, int>, QAccessible::Id> FItems;
  // The items that gave way, deleted once the next one is made.
  mutable std::vector<QAccessible::Id> FRetired;
  mutable QAccessible::Id FAnnouncer = 0;
};

// ---- TAccessibleCellItem ----------------------------------------------------

bool TAccessibleCellItem::isValid() const {
  return FTable->isValid();
}

QWindow* TAccessibleCellItem::window() const {
  return FTable->window();
}

QAccessibleInterface* TAccessibleCellItem::parent() const {
  return const_cast<TAccessibleBridge*>(FTable);
}

QAccessibleInterface* TAccessibleCellItem::table() const {
  return parent();
}

TAccessibleCell TAccessibleCellItem::Asked() const {
  TAccessibleControl* target = FTable->Target();
  TAccessibleCell cell;
  if (!target)
    return cell;
  switch (FPlace) {
  case TItemPlace::Cell:
    target->Asked([&] { cell = target->AccessibleCell(FRow, FColumn); });
    break;
  case TItemPlace::ColumnHeader:
    cell = target->AccessibleColumnHeader(FColumn);
    break;
  case TItemPlace::RowHeader:
    cell = target->AccessibleRowHeader(FRow);
    break;
  case TItemPlace::Button:
    cell = target->AccessibleButton(FColumn);
    break;
  case TItemPlace::Announcer:
    cell.Name = target->AccessibleName();
    break;
  }
  return FTable->Target() ? cell : TAccessibleCell{};
}

QString TAccessibleCellItem::text(QAccessible::Text t) const {
  switch (t) {
  case QAccessible::Name:
    return ToQString(Asked().Name);
  case QAccessible::Description:
    return ToQString(Asked().Description);
  default:
    return {};
  }
}

QRect TAccessibleCellItem::rect() const {
  const TRect bounds = Asked().Bounds;
  const QRect table = FTable->rect(); // on the screen
  return {table.x() + bounds.Left, table.y() + bounds.Top, bounds.Right - bounds.Left,
          bounds.Bottom - bounds.Top};
}

QAccessible::Role TAccessibleCellItem::role() const {
  switch (FPlace) {
  case TItemPlace::ColumnHeader:
    return QAccessible::ColumnHeader;
  case TItemPlace::RowHeader:
    return QAccessible::RowHeader;
  case TItemPlace::Button:
    return QAccessible::Button;
  case TItemPlace::Announcer:
    return QAccessible::Notification;
  case TItemPlace::Cell:
    break;
  }
  return QAccessible::Cell;
}

QAccessible::State TAccessibleCellItem::state() const {
  QAccessible::State state;
  if (FPlace == TItemPlace::Button && FTable->Target())
    state.disabled = Asked().Disabled;
  if (FPlace != TItemPlace::Cell || !FTable->Target())
    return state;
  // The table's own state holds the focus; the selected cell has it within the table.
  const bool selected = isSelected();
  state.focusable = true;
  state.selectable = !Asked().Outside && !Asked().Disabled;
  state.disabled = Asked().Disabled;
  state.selected = selected;
  state.focused = FTable->Grid().Focus(FRow, FColumn) && FTable->state().focused;
  return state;
}

bool TAccessibleCellItem::isSelected() const {
  return FPlace == TItemPlace::Cell && FTable->Grid().Selected(FRow, FColumn);
}

void TAccessibleCellItem::doAction(const QString& action) {
  TAccessibleControl* target = FTable->Target();
  if (target && FPlace == TItemPlace::Button && action == pressAction())
    target->PressButton(FColumn);
}

QList<QAccessibleInterface*> TAccessibleCellItem::columnHeaderCells() const {
  if (QAccessibleInterface* header = FTable->Item(TItemPlace::ColumnHeader, -1, FColumn))
    return {header};
  return {};
}

QList<QAccessibleInterface*> TAccessibleCellItem::rowHeaderCells() const {
  if (QAccessibleInterface* header = FTable->Item(TItemPlace::RowHeader, FRow, -1))
    return {header};
  return {};
}

// ---- TAccessibleControl ---------------------------------------------------

TAccessibleControl::TAccessibleControl(TWinControl* control) : FControl(*control) {
  static const bool installed = [] {
    QAccessible::installFactory(&TAccessibleBridge::Factory);
    return true;
  }();
  (void)installed;
  FControl.AddObserver(this);
}

TAccessibleControl::~TAccessibleControl() {
  FControl.RemoveObserver(this);
}

template <class Ask> bool TAccessibleControl::Asked(Ask ask) {
  const TComponentTracker alive(&FControl);
  {
    // An owner that frees the control in its handler has the window deleted later,
    // not under an interface that may be asking.
    const TWindowBridge::TDispatchScope dispatching;
    Guarded(ask);
  }
  return bool(alive);
}

bool TAccessibleControl::CurrentState(TTold& state) {
  TTold asked;
  asked.Name = AccessibleName();
  if (AccessibleRole() == arTable) {
    const TAccessibleGrid grid = AccessibleGrid();
    asked.Content = grid.Content;
    asked.Row = grid.SelectedRow;
    asked.Column = grid.SelectedColumn;
    asked.Multi = grid.MultiSelectable;
    asked.Selected = grid.Selected(grid.SelectedRow, grid.SelectedColumn);
  }
  if (asked.Row >= 0) {
    TAccessibleCell cell;
    if (!Asked([&] { cell = AccessibleCell(asked.Row, asked.Column); }))
      return false;
    asked.Value = std::move(cell.Name);
    asked.Description = std::move(cell.Description);
  }
  state = std::move(asked);
  return true;
}

void TAccessibleControl::PressButton(int index) {
  ++FHold;
  if (!Asked([&] {
        if (!AccessibleButton(index).Disabled)
          AccessiblePress(index);
      }))
    return; // the control, and this with it, is gone
  if (--FHold == 0)
    AccessibleChanged();
  else
    FPending = true;
}

void TAccessibleControl::Remember() {
  TTold state;
  if (CurrentState(state))
    FTold = std::move(state);
}

void TAccessibleControl::AccessibleChanged() {
  if (FHold > 0) {
    FPending = true;
    return;
  }
  FPending = false;
  if (!QAccessible::isActive()) // (asked first: it is the usual answer, after every input)
    return;
  TWinControl* control = &FControl;
  if (!control->HandleAllocated() || control->Dying())
    return;
  QWidget* window = control->Handle();
  // Made now if no one asked before: it then starts from what is shown.
  auto* table = dynamic_cast<TAccessibleBridge*>(QAccessible::queryAccessibleInterface(window));
  if (!table)
    return;
  TTold now;
  if (!CurrentState(now))
    return;
  const TComponentTracker alive(control);
  const TTold told = std::exchange(FTold, now);
  const bool renewed = now.Content != told.Content;
  const bool moved = renewed || now.Row != told.Row || now.Column != told.Column;
  // A screen reader may ask back while it is told; it then finds the new state.
  auto tell = [&](QAccessibleEvent&& event) {
    if (alive)
      QAccessible::updateAccessibility(&event);
  };
  // (No value change: a table has no value interface, and Qt's bridge to AT-SPI warns of
  // one; the selected cell's focus tells the new value.)
  if (now.Name != told.Name) {
    tell(QAccessibleEvent(window, QAccessible::NameChanged));
    if (alive)
      tell(QAccessibleEvent(table->Announcer(), QAccessible::ObjectShow));
  }
  if (renewed && alive) {
    table->Renew();
    tell(QAccessibleTableModelChangeEvent(window, QAccessibleTableModelChangeEvent::ModelReset));
  }
  if (!moved) {
    TellSameCell(*table, told, now, alive);
    return;
  }
  const bool cell = TellMove(*table, told, now, renewed, alive);
  if (!alive || !window->hasFocus())
    return;
  if (cell)
    TellFocus(window);
  else
    tell(QAccessibleEvent(window, QAccessible::Focus));
}

void TAccessibleControl::TellSameCell(TAccessibleBridge& table, const TTold& told, const TTold& now,
                                      const TComponentTracker& alive) {
  // Selected or not now (Ctrl+Space), or with another hint.
  if (now.Selected != told.Selected && alive)
    if (QAccessibleInterface* cell = table.cellAt(now.Row, now.Column)) {
      QAccessible::State changed;
      changed.selected = true;
      QAccessibleStateChangeEvent event(cell, changed);
      QAccessible::updateAccessibility(&event);
    }
  if (now.Description != told.Description && alive)
    if (QAccessibleInterface* cell = table.cellAt(now.Row, now.Column)) {
      QAccessibleEvent event(cell, QAccessible::DescriptionChanged);
      QAccessible::updateAccessibility(&event);
    }
}

bool TAccessibleControl::TellMove(TAccessibleBridge& table, const TTold& told, const TTold& now,
                                  bool renewed, const TComponentTracker& alive) {
  // The selection first, then the focus (AccessibleChanged): a screen reader reads the
  // cell that gets the focus as a new object, with its name and description. (In a
  // multi-selectable table the focus moves without the selection.)
  if (!renewed && !now.Multi && told.Row >= 0 && alive)
    if (QAccessibleInterface* cell = table.cellAt(told.Row, told.Column)) {
      QAccessibleEvent event(cell, QAccessible::SelectionRemove);
      QAccessible::updateAccessibility(&event);
    }
  QAccessibleInterface* cell = alive && now.Row >= 0 ? table.cellAt(now.Row, now.Column) : nullptr;
  if (cell && !now.Multi) {
    QAccessibleEvent event(cell, QAccessible::SelectionAdd);
    QAccessible::updateAccessibility(&event);
  }
  return cell;
}

void TAccessibleControl::TellFocus(QObject* window) {
  auto* table = dynamic_cast<TAccessibleBridge*>(QAccessible::queryAccessibleInterface(window));
  const TAccessibleGrid grid = table ? table->Grid() : TAccessibleGrid{};
  QAccessibleInterface* cell =
      grid.SelectedRow >= 0 ? table->cellAt(grid.SelectedRow, grid.SelectedColumn) : nullptr;
  if (!cell)
    return;
  ++FFocusTold;
  const QAccessible::Id id = QAccessible::uniqueId(cell);
  QAccessibleEvent focus(cell, QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
  // Screen readers read a focused cell's name only; its description (the day's hint)
  // is read when it is told as changed. (The reader may have asked back meanwhile.)
  cell = QAccessible::accessibleInterface(id);
  if (cell && !cell->text(QAccessible::Description).isEmpty()) {
    QAccessibleEvent described(cell, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
  }
}

void TAccessibleControl::QueueFocusTold() {
  TWinControl* control = &FControl;
  if (!QAccessible::isActive() || !control->HandleAllocated() || control->Dying())
    return;
  auto* window = qobject_cast<TWindowBridge*>(control->Handle());
  if (!window)
    return;
  // Dropped with the window; a window whose control died is detached from it.
  QMetaObject::invokeMethod(
      window,
      [window, told = FFocusTold] {
        auto* target = dynamic_cast<TAccessibleControl*>(window->Control());
        if (target && !window->Control()->Dying() && target->FFocusTold == told &&
            window->hasFocus())
          target->TellFocus(window);
      },
      Qt::QueuedConnection);
}

// ---- Following the control -------------------------------------------------

void TAccessibleControl::HintChanged(TControl&) {
  AccessibleChanged();
}

void TAccessibleControl::BeforeDispatch(TWinControl&, const QEvent&) {
  ++FHold;
}

void TAccessibleControl::AfterDispatch(TWinControl& control, const QEvent& event) {
  --FHold;
  bool input = false;
  switch (event.type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseButtonRelease:
  case QEvent::KeyPress:
  case QEvent::Wheel:
    input = true;
    break;
  default:
    break;
  }
  const TComponentTracker alive(&control);
  if (FHold == 0 && (input || FPending))
    AccessibleChanged();
  if (event.type() == QEvent::FocusIn && alive)
    QueueFocusTold();
}

} // namespace vcl
