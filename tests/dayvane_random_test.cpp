// Random input with invariants: a seeded, reproducible stream of real Qt events
// (every mouse button, keys, focus changes) mixed with property writes, near today
// and near both ends of the calendar, with the date state checked after every step.
//
// DAYVANE_RANDOM_SEED and DAYVANE_RANDOM_STEPS override the seed and the number of
// steps of the short run (scripts/random-input.sh runs a long one).
#include "dayvane_support.h"

#include "StdCtrls.h"
#include "WinShim.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <limits>
#include <random>
#include <utility>

using namespace vcl;

namespace dayvane_random_test {

// The short run's length: a few seconds in either build.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t DefaultSteps = 3000;
#else
constexpr std::uint64_t DefaultSteps = 20000;
#endif

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

std::string Ymd(TDateTime date) {
  if (!std::isfinite(date) || date < -1e6 || date > 1e7)
    return "(no date: " + std::to_string(date) + ")";
  Word y, m, d;
  DecodeDate(date, y, m, d);
  char text[48];
  std::snprintf(text, sizeof text, "%d-%02d-%02d%s", y, m, d, date == std::floor(date) ? "" : "+t");
  return text;
}

// Answers the owner's questions the way a program might: bold days and hint texts;
// once in a while it changes the calendar's size in the middle of a paint, or frees
// the calendar in whichever handler runs next.
struct TOwner {
  void DateHint(TObject*, TDateTime dt, bool& isEvent) {
    if (Freed())
      return;
    isEvent = int(dt) % 5 == 0;
    if (auto resize = std::exchange(resizeWhilePainting, nullptr))
      resize();
  }
  void DateHintString(TObject*, TDateTime dt, bool& isEvent, std::string& hint) {
    if (Freed())
      return;
    isEvent = int(dt) % 3 == 0;
    if (isEvent)
      hint = "Event\ron " + Ymd(dt);
  }
  void Notify(TObject*) {
    if (!Freed())
      ++notifications;
  }
  // Forbids every fifth day.
  static bool Forbidden(TDateTime dt) { return int(std::floor(dt)) % 5 == 2; }
  void DateAllowed(TObject*, TDateTime dt, bool& allowed) {
    if (!Freed())
      allowed = !Forbidden(dt);
  }
  void RangeSelect(TObject*, TDateTime, TDateTime) { Notify(nullptr); }
  void DateChange(TObject*, TDateTime, TDateTime) {
    if (!Freed())
      ++notifications;
  }
  // Frees the calendar when that was asked for the next handler.
  bool Freed() {
    auto free = std::exchange(freeInNextHandler, nullptr);
    if (free)
      free();
    return bool(free);
  }
  long notifications = 0;
  std::function<void()> resizeWhilePainting;
  std::function<void()> freeInNextHandler;
};

// What a step promised about the stream fields and the message boxes.
struct TStepKind {
  bool disabledInput = false;  // mouse or keys to a disabled calendar: nothing changes
  bool dateWrite = false;      // Day, Month or Year written
  bool dateWriteValid = false; // ... with a combination that exists
  bool dayModeWrite = false;
  std::vector<std::string> expectedMessages;
};

class RandomInputTest : public DayvaneTest {
protected:
  void SetUp() override {
    DayvaneTest::SetUp();
    Application()->SetHintPause(1);
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 640, 520);
    MakeCalendar();
    edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(8, 480, 120, 24);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
    QApplication::setActiveWindow(form->Handle());
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    form.reset();
    ResetHintDisplay();
    DayvaneTest::TearDown();
  }

  void MakeCalendar() {
    dv = new TDayvane(form.get());
    dv->SetParent(form.get());
    dv->SetBounds(8, 8, 132, 135);
    dv->SetTabStop(true);
    dv->SetShowHint(true);
    dv->SetEventHints(true);
    dv->SetOnGetDateHint(TGetDateEvent(&owner, &TOwner::DateHint));
    dv->SetOnGetDateHintString(TGetDateEventHint(&owner, &TOwner::DateHintString));
    dv->SetOnDaySelect(TNotifyEvent(&owner, &TOwner::Notify));
    dv->SetOnMonthSelect(TNotifyEvent(&owner, &TOwner::Notify));
    dv->SetOnDateChange(TDateChangeEvent(&owner, &TOwner::DateChange));
    dv->SetOnMonthChange(TMonthChangeEvent(&owner, &TOwner::DateChange));
    if (mode == dsmSingle)
      return;
    dv->SetSelectionMode(mode);
    dv->SetMaxSelectDays(MaxDays);
    dv->SetOnDateAllowed(TGetDateEvent(&owner, &TOwner::DateAllowed));
    dv->SetOnRangeSelect(TDateRangeEvent(&owner, &TOwner::RangeSelect));
    dv->SetOnDatesChange(TNotifyEvent(&owner, &TOwner::Notify));
  }
  // The run's selection mode; in the range and multiple modes the owner forbids days.
  TDayvaneSelectionMode mode = dsmSingle;
  static constexpr Integer MaxDays = 20;

  // After the owner freed the calendar: a new one in its place, and the record of what
  // the old one showed starts again.
  void ReplaceFreedCalendar() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    owner.resizeWhilePainting = nullptr;
    MakeCalendar();
    dv->HandleNeeded();
    dv->Handle()->show();
    QCoreApplication::processEvents();
    savedSet = false;
    dayModeWritten = false;
    shownCaption = a().Caption();
    ++replaced;
  }

  TDayvaneAccess a() { return TDayvaneAccess{*dv}; }
  QWidget* w() { return dv->Handle(); }

  // ---- Random choices ----
  int R(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool Chance(int percent) { return R(0, 99) < percent; }
  template <class T, std::size_t N> const T& OneOf(const T (&items)[N]) {
    return items[std::size_t(R(0, int(N) - 1))];
  }

  // A point anywhere the pointer may be while the control sees it: its header zones,
  // its grid, its edges, beyond them (a held button keeps the moves coming) and far off.
  QPoint Point() {
    const int W = dv->Width(), H = dv->Height();
    const int off = dv->DayMode() ? a().GridLeft() : 0;
    switch (R(0, 9)) {
    case 0: // the caption
      return {off + R(a().CaptionLeft() - 2, a().CaptionRight() + 2), R(-1, 16)};
    case 1: // an arrow
      // (Braces: the draws happen left to right, so a seed replays on any compiler.)
      return Chance(50) ? QPoint{off + R(4, 16), R(-1, 16)} : QPoint{W - R(0, 16), R(-1, 16)};
    case 2: // an edge
      return {OneOf({-1, 0, 1, off, W - 1, W, W + 1}), OneOf({-1, 0, 1, 15, 16, H - 1, H, H + 1})};
    case 3: // near the control
      return {R(-200, W + 200), R(-200, H + 200)};
    case 4: // far off
      return {R(-100000, 100000), R(-100000, 100000)};
    default: // on the control, mostly the grid
      return {R(-5, W + 5), R(-5, H + 5)};
    }
  }

  Qt::KeyboardModifiers Modifiers() {
    static const Qt::KeyboardModifiers mods[] = {Qt::ShiftModifier, Qt::ControlModifier,
                                                 Qt::AltModifier, Qt::MetaModifier};
    return Chance(85) ? Qt::NoModifier : OneOf(mods);
  }

  // ---- Steps ----
  void Mouse() {
    static const Qt::MouseButton buttons[] = {Qt::LeftButton,  Qt::LeftButton,    Qt::LeftButton,
                                              Qt::RightButton, Qt::RightButton,   Qt::MiddleButton,
                                              Qt::BackButton,  Qt::ForwardButton, Qt::ExtraButton4};
    const Qt::MouseButton button = OneOf(buttons);
    const int kind = R(0, 99);
    const QPoint p = Point();
    QEvent::Type type;
    const char* name;
    Qt::MouseButton changed = button;
    if (kind < 30) {
      type = QEvent::MouseButtonPress;
      name = "press";
      held |= button;
    } else if (kind < 60) {
      type = QEvent::MouseButtonRelease;
      name = "release";
      held &= ~Qt::MouseButtons(button);
    } else if (kind < 92) {
      type = QEvent::MouseMove;
      name = "move";
      changed = Qt::NoButton;
    } else if (kind < 95) {
      const int delta = OneOf({120, -120, 240, -360, 30, -45, 1});
      Trace("wheel %d at (%d, %d)", delta, p.x(), p.y());
      QWheelEvent e(p, w()->mapToGlobal(p), {}, {0, delta}, held, Modifiers(), Qt::NoScrollPhase,
                    false);
      QApplication::sendEvent(w(), &e);
      ++events;
      return;
    } else {
      type = QEvent::MouseButtonDblClick;
      name = "double-click press";
      held |= button;
    }
    const Qt::KeyboardModifiers mods = Modifiers();
    Trace("mouse %s button %d at (%d, %d) held %d mods %d", name, int(changed), p.x(), p.y(),
          int(held), int(mods));
    QMouseEvent e(type, p, w()->mapToGlobal(p), changed, held, mods);
    QApplication::sendEvent(w(), &e);
    ++events;
  }

  void Key() {
    struct KeyCase {
      int key;
      const char* text;
    };
    static const KeyCase keys[] = {
        {Qt::Key_Left, ""},       {Qt::Key_Right, ""},      {Qt::Key_Up, ""},
        {Qt::Key_Down, ""},       {Qt::Key_PageUp, ""},     {Qt::Key_PageDown, ""},
        {Qt::Key_Left, ""},       {Qt::Key_Right, ""},      {Qt::Key_Up, ""},
        {Qt::Key_Down, ""},       {Qt::Key_PageUp, ""},     {Qt::Key_PageDown, ""},
        {Qt::Key_Space, " "},     {Qt::Key_Escape, "\x1b"}, {Qt::Key_Space, " "},
        {Qt::Key_Escape, "\x1b"}, {Qt::Key_Tab, "\t"},      {Qt::Key_Backtab, ""},
        {Qt::Key_Return, "\r"},   {Qt::Key_Enter, "\r"},    {Qt::Key_Home, ""},
        {Qt::Key_End, ""},        {Qt::Key_Delete, ""},     {Qt::Key_Backspace, "\b"},
        {Qt::Key_A, "a"},         {Qt::Key_Z, "Z"},         {Qt::Key_0, "0"},
        {Qt::Key_F1, ""},         {Qt::Key_F24, ""},        {Qt::Key_Shift, ""},
        {Qt::Key_Control, ""},    {Qt::Key_Insert, ""},     {Qt::Key_Adiaeresis, "\xc3\xa4"},
        {Qt::Key_unknown, ""},
    };
    const KeyCase& k = OneOf(keys);
    const Qt::KeyboardModifiers mods = Modifiers();
    const bool repeat = Chance(10);
    Trace("key 0x%x mods %d%s", k.key, int(mods), repeat ? " autorepeat" : "");
    QKeyEvent press(QEvent::KeyPress, k.key, mods, QString::fromUtf8(k.text), repeat);
    // Mostly to the calendar; now and then where Qt would send it, the focus.
    QPointer<QWidget> target = QApplication::focusWidget();
    if (!target || Chance(90))
      target = w();
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k.key, mods, QString::fromUtf8(k.text), repeat);
    if (target) // (a handler may have freed the calendar and its window)
      QApplication::sendEvent(target, &release);
    events += 2;
  }

  void Focus() {
    switch (R(0, 4)) {
    case 0:
    case 1:
      Trace("focus to the calendar");
      dv->SetFocus();
      break;
    case 2:
      Trace("focus to the edit box");
      edit->SetFocus();
      break;
    case 3:
      Trace("focus cleared");
      w()->clearFocus();
      break;
    default:
      Trace("window deactivated and activated");
      QApplication::setActiveWindow(nullptr);
      QApplication::setActiveWindow(form->Handle());
      break;
    }
  }

  // A Day, Month or Year write; the step expects "Invalid date" when the combination
  // of the written value with the other two stream fields does not exist or lies
  // outside the date range.
  void DateWrite(TStepKind& kind, int part, Word value) {
    if (!dv)
      return; // freed by its owner in an earlier write of the step
    Word d = a().StreamDay(), m = a().StreamMonth(), y = a().StreamYear();
    (part == 0 ? d : part == 1 ? m : y) = value;
    TDateTime unused;
    kind.dateWrite = true;
    kind.dateWriteValid =
        TryEncodeDate(y, m, d, unused) && unused >= dv->MinDate() && unused <= dv->MaxDate();
    if (!kind.dateWriteValid)
      kind.expectedMessages.push_back("Invalid date");
    static const char* const parts[] = {"Day", "Month", "Year"};
    Trace("%s := %u", parts[part], value);
    if (part == 0)
      dv->SetDay(value);
    else if (part == 1)
      dv->SetMonth(value);
    else
      dv->SetYear(value);
  }

  void Write(TStepKind& kind) {
    // A calendar disabled by the last write is enabled again by this one.
    if (!dv->Enabled() || !form->Enabled()) {
      Trace("Enabled := 1");
      dv->SetEnabled(true);
      form->SetEnabled(true);
    }
    switch (R(0, 19)) {
    case 0:
    case 1:
      DateWrite(kind, 0, Word(OneOf({0, 1, 15, 28, 29, 30, 31, 32, 65535, R(1, 31)})));
      break;
    case 2:
    case 3:
      DateWrite(kind, 1, Word(OneOf({0, 1, 2, 12, 13, R(1, 12), R(1, 12)})));
      break;
    case 4:
    case 5:
      DateWrite(kind, 2, Word(OneOf({0, 1, 2, 1999, 2000, 9998, 9999, 10000, 65535, R(1, 9999)})));
      break;
    case 6: {
      const int v = OneOf(
          {R(-2, 9), R(-2, 9), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
      Trace("StartDay := %d", v);
      dv->SetStartDay(v);
      break;
    }
    case 7:
      Trace("ShowWeeks := %d", int(!dv->ShowWeeks()));
      dv->SetShowWeeks(!dv->ShowWeeks());
      break;
    case 8:
      kind.dayModeWrite = true;
      Trace("DayMode := %d", int(!dv->DayMode()));
      dv->SetDayMode(!dv->DayMode());
      break;
    case 9: {
      const bool on = Chance(80);
      Trace("MonthSelect := %d", int(on));
      dv->SetMonthSelect(on);
      break;
    }
    case 10: {
      TFont font;
      font.Assign(*dv->Font());
      switch (R(0, 3)) {
      case 0:
        font.SetHeight(Chance(70) ? -R(6, 30) : R(6, 30));
        break;
      case 1:
        font.SetName(OneOf({"Arial", "Liberation Serif", "DejaVu Sans Mono", "No Such Face"}));
        break;
      case 2:
        font.SetStyle(TFontStyles(std::uint64_t(R(0, 15))));
        break;
      default:
        font.SetSize(R(4, 22));
        break;
      }
      Trace("Font := %s height %d style %d", font.Name().c_str(), font.Height(),
            int(std::uint64_t(font.Style())));
      if (Chance(50))
        dv->SetFont(&font);
      else
        dv->Font()->Assign(font); // the calendar's own font, changed in place
      break;
    }
    case 11: {
      TYearStartAt start;
      const int day = R(0, 32), month = R(0, 13);
      if (day < 1 || day > 31)
        kind.expectedMessages.push_back("Invalid day. Should be in [1..31]");
      if (month < 1 || month > 12)
        kind.expectedMessages.push_back("Invalid month. Should be in [1..12]");
      Trace("YearStartAt := %d.%d", day, month);
      start.SetStartDay(day);
      start.SetStartMonth(month);
      dv->SetYearStartAt(&start);
      break;
    }
    case 12: {
      const int width = OneOf({R(0, 40), R(100, 300)}), height = OneOf({R(0, 40), R(100, 300)});
      Trace("size := %d x %d", width, height);
      dv->SetBounds(dv->Left(), dv->Top(), width, height);
      break;
    }
    case 13:
      Trace("EventHints := %d", int(!dv->EventHints()));
      dv->SetEventHints(!dv->EventHints());
      break;
    case 14: {
      TControl* target = Chance(50) ? static_cast<TControl*>(dv) : form.get();
      Trace("%s Enabled := 0", target == dv ? "calendar" : "form");
      target->SetEnabled(false);
      break;
    }
    case 16: {
      const auto options = TDayvaneOptions(std::uint64_t(R(0, 7)));
      Trace("Options := %llu", static_cast<unsigned long long>(std::uint64_t(options)));
      dv->SetOptions(options);
      break;
    }
    case 18: {
      const bool rtl = !dv->UseRightToLeftAlignment();
      Trace("BiDiMode := %s", rtl ? "bdRightToLeft" : "bdLeftToRight");
      dv->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
      break;
    }
    case 17: {
      // A range near the selected date, one end at a time; one the wrong way round, or
      // outside the calendar, is refused with a message.
      const TDateTime near = std::floor(a().Date());
      const TDateTime from = OneOf({FirstDate, near - R(0, 70), near + R(-3, 3), FirstDate - 1});
      const TDateTime to = OneOf({LastDate, near + R(0, 70), near + R(-3, 3), LastDate + 1});
      Trace("range := %s .. %s", Ymd(from).c_str(), Ymd(to).c_str());
      const auto expect = [&](TDateTime lo, TDateTime hi) {
        // (Either end outside the calendar is refused as such, before their order.)
        if (lo < FirstDate || lo > LastDate || hi < FirstDate || hi > LastDate)
          kind.expectedMessages.push_back("Invalid date");
        else if (lo > hi)
          kind.expectedMessages.push_back("Invalid date range: MinDate " +
                                          FormatDateTime("yyyy-mm-dd", lo) + " is after MaxDate " +
                                          FormatDateTime("yyyy-mm-dd", hi));
      };
      expect(from, dv->MaxDate());
      dv->SetMinDate(from);
      if (!dv)
        break; // freed by its owner
      expect(dv->MinDate(), to);
      dv->SetMaxDate(to);
      break;
    }
    case 15: {
      // The next paint's first question about a date resizes the calendar.
      const int width = R(0, 300), height = R(0, 300), how = R(0, 2);
      Trace("next paint: %s", how == 0   ? "ShowWeeks toggled"
                              : how == 1 ? "font height changed"
                                         : "size changed");
      owner.resizeWhilePainting = [this, width, height, how] {
        if (!dv)
          return;
        if (how == 0) {
          dv->SetShowWeeks(!dv->ShowWeeks());
        } else if (how == 1) {
          dv->Font()->SetHeight(-R(6, 30));
        } else {
          dv->SetBounds(dv->Left(), dv->Top(), width, height);
        }
      };
      dv->Invalidate();
      break;
    }
    default: {
      // Today moves too: to the ends of the calendar, or anywhere.
      const TDateTime today = OneOf({D(1, 1, 1), D(9999, 12, 31), D(1999, 2, 11),
                                     TDateTime(R(int(D(1, 1, 1)), int(D(9999, 12, 31))))});
      Trace("today := %s", Ymd(today).c_str());
      FNow = today + 0.4375;
      dv->Repaint();
      break;
    }
    }
  }

  // Selects a day near one end of the calendar or near today, through the properties.
  void Jump(TStepKind& kind) {
    TDateTime target;
    switch (R(0, 2)) {
    case 0:
      target = D(1, 1, 1) + R(0, 62);
      break;
    case 1:
      target = D(9999, 12, 31) - R(0, 62);
      break;
    default:
      target = std::floor(FNow) + R(-40, 40);
      break;
    }
    Word y, m, d;
    DecodeDate(target, y, m, d);
    Trace("jump to %s", Ymd(target).c_str());
    // Day 1 first: every combination on the way exists.
    DateWrite(kind, 0, 1);
    DateWrite(kind, 2, y);
    DateWrite(kind, 1, m);
    DateWrite(kind, 0, d);
  }

  void Step(TStepKind& kind) {
    if (Chance(1)) {
      Trace("the owner frees the calendar in its next handler");
      owner.freeInNextHandler = [this] { delete std::exchange(dv, nullptr); };
    }
    const int r = R(0, 99);
    kind.disabledInput = r < 75 && !w()->isEnabled();
    if (r < 50)
      Mouse();
    else if (r < 75)
      Key();
    else if (r < 79)
      Focus();
    else if (r < 94)
      Write(kind);
    else if (r < 97)
      Jump(kind);
    else {
      Trace("wait");
      QTest::qWait(R(0, 3)); // lets the hint pause end
    }
    QCoreApplication::processEvents(); // the paints that the step asked for
  }

  // ---- Invariants ----
  static std::string CaptionOf(TDateTime date, bool dayForm) {
    Word y, m, d;
    DecodeDate(date, y, m, d);
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return dayForm ? std::string(months[m - 1]) + " " + std::to_string(y) : std::to_string(y);
  }

  // What is wrong after a step; empty when all holds.
  std::string Broken(const TStepKind& kind) {
    const TDateTime first = D(1, 1, 1), last = D(9999, 12, 31);
    auto wholeDay = [&](const char* what, TDateTime date) -> std::string {
      if (std::isfinite(date) && date == std::floor(date) && date >= first && date <= last)
        return {};
      return std::string(what) + " is " + Ymd(date) + ", not a whole day in years 1..9999";
    };
    for (const std::string& e :
         {wholeDay("the selected date", a().Date()), wholeDay("the view date", a().ViewDate())})
      if (!e.empty())
        return e;
    if (savedSet)
      if (std::string e = wholeDay("the saved date", a().SavedDate()); !e.empty())
        return e;

    // The picture has the control's size, even after a resize in the middle of a paint.
    const QSize imageSize = dv->Image().deviceIndependentSize().toSize();
    if (imageSize != QSize(std::max(1, dv->Width()), std::max(1, dv->Height())))
      return "the picture is " + std::to_string(imageSize.width()) + " x " +
             std::to_string(imageSize.height()) + " for a control of " +
             std::to_string(dv->Width()) + " x " + std::to_string(dv->Height());
    if (a().Date() < dv->MinDate() || a().Date() > dv->MaxDate())
      return "the selected date " + Ymd(a().Date()) + " lies outside the range " +
             Ymd(dv->MinDate()) + " .. " + Ymd(dv->MaxDate());
    if (kind.disabledInput && (a().Date() != before.date || a().ViewDate() != before.viewDate ||
                               dv->DayMode() != before.dayMode || a().Caption() != before.caption ||
                               owner.notifications != before.notifications))
      return "input to a disabled calendar changed it";

    const Word sd = a().StreamDay(), sm = a().StreamMonth(), sy = a().StreamYear();
    const bool streamChanged = sd != streamDay || sm != streamMonth || sy != streamYear;
    TDateTime streamDate;
    if (streamChanged && !(kind.dateWrite && TryEncodeDate(sy, sm, sd, streamDate)))
      return "the stream fields changed to " + std::to_string(sd) + "." + std::to_string(sm) + "." +
             std::to_string(sy);
    if (kind.dateWrite && kind.dateWriteValid &&
        (dv->Day() != sd || dv->Month() != sm || dv->Year() != sy))
      return "a valid date write did not select its date: selected " + Ymd(a().Date());

    if (Messages != kind.expectedMessages) {
      std::string text = "message boxes:";
      for (const std::string& m : Messages)
        text += " \"" + m + "\"";
      text += "; expected:";
      for (const std::string& m : kind.expectedMessages)
        text += " \"" + m + "\"";
      return text;
    }

    if (std::string e = SelectionBroken(); !e.empty())
      return e;

    const std::string caption = a().Caption();
    if (caption != shownCaption)
      dayModeWritten = false;
    dayModeWritten = dayModeWritten || kind.dayModeWrite;
    shownCaption = caption;
    // Built from the shown month, or from the selected date when the view switched
    // after Escape had restored the saved one; its form follows the view unless
    // DayMode was written since.
    bool named = false;
    for (bool dayForm : {true, false})
      named = named || caption == CaptionOf(a().ViewDate(), dayForm) ||
              (savedSet && caption == CaptionOf(a().SavedDate(), dayForm));
    if (!named)
      return "the caption \"" + caption + "\" names neither the shown month " +
             Ymd(a().ViewDate()) + " nor the saved date";
    const bool dayForm = caption.find(' ') != std::string::npos;
    if (!dayModeWritten && dayForm != dv->DayMode())
      return "the caption \"" + caption + "\" is not the form of the shown view";
    return {};
  }

  // The range and multiple modes: the selection holds days of the date range only; a
  // range is no longer than MaxSelectDays and, made by the user (two days or more), holds
  // no forbidden day; the picture's band shows exactly the range's days.
  std::string SelectionBroken() {
    if (mode == dsmSingle)
      return {};
    const std::vector<TDateTime> days = dv->SelectedDates();
    for (TDateTime d : days)
      if (d < dv->MinDate() || d > dv->MaxDate())
        return "the selected day " + Ymd(d) + " lies outside the range";
    if (mode != dsmRange)
      return {};
    if (days.size() > std::size_t(MaxDays))
      return "the range holds " + std::to_string(days.size()) + " days";
    for (TDateTime d : days)
      if (days.size() > 1 && TOwner::Forbidden(d))
        return "the range " + Ymd(days.front()) + ".." + Ymd(days.back()) +
               " holds the forbidden day " + Ymd(d);
    if (!dv->DayMode() || !w()->isVisible() || a().CellWidth() == 0)
      return {};
    QCoreApplication::processEvents();
    Word y, m, unused;
    DecodeDate(a().ViewDate(), y, m, unused);
    const dayvane::TMonthGrid grid(m, y, dv->StartDay());
    const QImage& image = dv->Image();
    const bool focused = GetFocus() == w();
    for (int col = 1; col <= 7; ++col)
      for (int row = 1; row <= 6; ++row) {
        TDateTime date = 0;
        const TRect band = a().BandRect(col, row);
        // Below the number, clear of today's frame; the focus rectangle's line is there.
        const QPoint p(band.Left + 3, band.Bottom - 1);
        if (!grid.CellDate(col, row, date) || (focused && date == a().Date()) ||
            !image.rect().contains(p * image.devicePixelRatio()))
          continue;
        const bool drawn =
            image.pixel(p * image.devicePixelRatio()) == ColorToQRgb(dv->SelectColor());
        if (drawn != dv->IsDateSelected(date) && dv->SelectColor() != dv->Color())
          return "the picture shows " + Ymd(date) + (drawn ? "" : " not") + " selected";
      }
    return {};
  }

  void Trace(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    trace.push_back(std::to_string(step) + ": " + text);
    if (trace.size() > 40)
      trace.pop_front();
  }

  std::unique_ptr<TForm> form;
  TDayvane* dv = nullptr; // the form owns it
  TEdit* edit = nullptr;
  TOwner owner;
  std::mt19937_64 rng;
  std::deque<std::string> trace;
  std::uint64_t step = 0;
  std::uint64_t events = 0; // Qt events sent
  Qt::MouseButtons held;
  Word streamDay = 0, streamMonth = 0, streamYear = 0;
  bool savedSet = false;
  bool dayModeWritten = false;
  struct {
    TDateTime date = 0, viewDate = 0;
    bool dayMode = true;
    std::string caption;
    long notifications = 0;
  } before; // the calendar's state before the step
  std::string shownCaption;
  int replaced = 0; // calendars freed by their owner and made anew
  void Run(std::uint64_t defaultSteps);
  // A calendar of the run's mode in place of the one SetUp made.
  void Remake() {
    delete dv;
    MakeCalendar();
    dv->HandleNeeded();
    dv->Handle()->show();
    QCoreApplication::processEvents();
  }
};

TEST_F(RandomInputTest, TheDateStateHoldsUnderRandomInput) {
  Run(DefaultSteps);
}

// A range or several dates, with forbidden days: shorter runs of the same input.
TEST_F(RandomInputTest, TheRangeHoldsUnderRandomInput) {
  mode = dsmRange;
  Remake();
  Run(DefaultSteps / 4);
}

TEST_F(RandomInputTest, SeveralDatesHoldUnderRandomInput) {
  mode = dsmMultiple;
  Remake();
  Run(DefaultSteps / 4);
}

void RandomInputTest::Run(std::uint64_t defaultSteps) {
  const std::uint64_t seed = EnvNumber("DAYVANE_RANDOM_SEED", 20261215);
  const std::uint64_t steps = EnvNumber("DAYVANE_RANDOM_STEPS", defaultSteps);
  rng.seed(seed);
  const auto start = std::chrono::steady_clock::now();
  shownCaption = a().Caption();
  for (step = 0; step < steps; ++step) {
    streamDay = a().StreamDay();
    streamMonth = a().StreamMonth();
    streamYear = a().StreamYear();
    Messages.clear();
    before = {a().Date(), a().ViewDate(), dv->DayMode(), a().Caption(), owner.notifications};
    TStepKind kind;
    Step(kind);
    if (!dv) { // freed by its owner: nothing of it is left to check
      ReplaceFreedCalendar();
      continue;
    }
    savedSet = savedSet || (kind.dateWrite && kind.dateWriteValid);
    if (const std::string broken = Broken(kind); !broken.empty()) {
      std::string recent;
      for (const std::string& line : trace)
        recent += "\n  " + line;
      FAIL() << "seed " << seed << ", step " << step << ": " << broken << "\nlast steps:" << recent;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("random input: seed %llu, %llu steps, %llu Qt events, %ld calendar events, "
              "%d calendars freed by their owner, %.1f s\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(steps),
              static_cast<unsigned long long>(events), owner.notifications, replaced, seconds);
  EXPECT_GT(replaced, 0);
}

} // namespace dayvane_random_test
