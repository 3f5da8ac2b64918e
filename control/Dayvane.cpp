// The control's state: construction, properties, loading, sizing and hints.
#include "Dayvane.h"

#include "Dialogs.h"

#include <algorithm>
#include <vector>

using namespace vcl;

void TDayvane::THintHook::Show(std::string& hintStr, bool& canShow, THintInfo& hintInfo) {
  if (Control)
    Control->ApplicationShowHint(hintStr, canShow, hintInfo);
  else if (Chain && Prev)
    Prev(hintStr, canShow, hintInfo);
}

// The hooks of the live calendars and the dead ones a program may still call. The list
// is never destroyed, since a calendar may still be destroyed while the program's
// statics are torn down.
std::vector<std::unique_ptr<TDayvane::THintHook>>& TDayvane::HintHooks() {
  static auto* hooks = new std::vector<std::unique_ptr<THintHook>>;
  return *hooks;
}

const TTypeInfo& DayvaneOptionTypeInfo() {
  static const TTypeInfo info{"TDayvaneOptions",
                              {{"dvoHomeEnd", 0}, {"dvoYearKeys", 1}, {"dvoWheel", 2}}};
  return info;
}

const TClassInfo& TDayvane::StaticClass() {
  using D = TDayvane;
  static const TClassInfo info =
      TClassBuilder<D>("TDayvane", &TCustomPanel::StaticClass())
          .Int<TColor>("TextColor", "TColor", &D::TextColor, &D::SetTextColor, std::nullopt,
                       &ColorTypeInfo())
          .Int<TColor>("SelectColor", "TColor", &D::SelectColor, &D::SetSelectColor, std::nullopt,
                       &ColorTypeInfo())
          .Int<TColor>("InversColor", "TColor", &D::InversColor, &D::SetInversColor, std::nullopt,
                       &ColorTypeInfo())
          .Int<TColor>("WeekendColor", "TColor", &D::WeekendColor, &D::SetWeekendColor,
                       std::nullopt, &ColorTypeInfo())
          .Object("NameofDays", "TNameofDays", &D::NameofDays, &D::SetNameofDays)
          .Object("NameofMonths", "TNameofMonths", &D::NameofMonths, &D::SetNameofMonths)
          .Object("YearStartAt", "TYearStartAt", &D::YearStartAt, &D::SetYearStartAt)
          .Bool("ShowWeeks", &D::ShowWeeks, &D::SetShowWeeks)
          .Int<Integer>("StartDay", "Integer", &D::StartDay, &D::SetStartDay)
          .Bool("DayMode", &D::DayMode, &D::SetDayMode)
          .Int<Word>("Day", "Word", &D::Day, &D::SetDay, 1)
          .Int<Word>("Month", "Word", &D::Month, &D::SetMonth, 1)
          .Int<Word>("Year", "Word", &D::Year, &D::SetYear, 1)
          .Bool("MonthSelect", &D::MonthSelect, &D::SetMonthSelect)
          .Enum("BevelInner", PanelBevelTypeInfo(), &D::BevelInner, &D::SetBevelInner, bvNone)
          .Enum("BevelOuter", PanelBevelTypeInfo(), &D::BevelOuter, &D::SetBevelOuter, bvRaised)
          .Int<TBevelWidth>("BevelWidth", "TBevelWidth", &D::BevelWidth, &D::SetBevelWidth, 1)
          .Range(1, MaxBevelWidth)
          .Int<TBorderWidth>("BorderWidth", "TBorderWidth", &D::BorderWidth, &D::SetBorderWidth, 0)
          .Range(0, MaxBorderWidth)
          .Enum("BorderStyle", BorderStyleTypeInfo(), &D::BorderStyle, &D::SetBorderStyle, bsNone)
          .Int<TColor>("Color", "TColor", &D::Color, &D::SetColor, clBtnFace, &ColorTypeInfo())
          .StoredIf([](D& d) { return !d.ParentColor(); })
          .Bool("ShowHint", &D::ShowHint, &D::SetShowHint)
          .StoredIf([](D& d) { return !d.ParentShowHint(); })
          .Bool("ParentShowHint", &D::ParentShowHint, &D::SetParentShowHint, true)
          .Bool("EventHints", &D::EventHints, &D::SetEventHints)
          // The range as serial dates, the way the stored form carries a date.
          .Float("MinDate", "TDate", &D::MinDate, &D::SetMinDate, FirstDate)
          .Float("MaxDate", "TDate", &D::MaxDate, &D::SetMaxDate, LastDate)
          .Int<TColor>("DisabledColor", "TColor", &D::DisabledColor, &D::SetDisabledColor,
                       clGrayText, &ColorTypeInfo())
          .Set("Options", DayvaneOptionTypeInfo(), &D::Options, &D::SetOptions)
          .StoredIf([](D& d) { return d.Options() != TDayvaneOptions{}; })
          .Enum("SelectionMode", DayvaneSelectionModeTypeInfo(), &D::SelectionMode,
                &D::SetSelectionMode, dsmSingle)
          .Int<Integer>("MaxSelectDays", "Integer", &D::MaxSelectDays, &D::SetMaxSelectDays, 0)
          .Range(0, 3652059)
          .Event("OnDaySelect", "TNotifyEvent", &D::OnDaySelect, &D::SetOnDaySelect)
          .Event("OnMonthSelect", "TNotifyEvent", &D::OnMonthSelect, &D::SetOnMonthSelect)
          .Event("OnGetDateHint", "TGetDateEvent", &D::OnGetDateHint, &D::SetOnGetDateHint)
          .Event("OnGetDateHintString", "TGetDateEventHint", &D::OnGetDateHintString,
                 &D::SetOnGetDateHintString)
          .Event("OnMonthChange", "TMonthChangeEvent", &D::OnMonthChange, &D::SetOnMonthChange)
          .Event("OnDateChange", "TDateChangeEvent", &D::OnDateChange, &D::SetOnDateChange)
          .Event("OnDateAllowed", "TGetDateEvent", &D::OnDateAllowed, &D::SetOnDateAllowed)
          .Event("OnRangeSelect", "TDateRangeEvent", &D::OnRangeSelect, &D::SetOnRangeSelect)
          .Event("OnDatesChange", "TNotifyEvent", &D::OnDatesChange, &D::SetOnDatesChange)
          .Bool("TabStop", &D::TabStop, &D::SetTabStop, false)
          .Int<Integer>("TabOrder", "TTabOrder", &D::TabOrder, &D::SetTabOrder, -1)
          .Object("Font", "TFont", &D::Font, &D::SetFont)
          .Creatable()
          .Build();
  return info;
}

// The fields' defaults (colours, StartDay, MonthSelect, the grid's origin, the hint
// state) are their initial values in Dayvane.h.
TDayvane::TDayvane(TComponent* owner) : TCustomPanel(owner), TAccessibleControl(this) {
  FNameofDays = std::make_unique<TNameofDays>();
  FNameofMonths = std::make_unique<TNameofMonths>();
  FYearStartAt = std::make_unique<TYearStartAt>();
  FDrawFont = std::make_unique<TFont>();
  FViewDate = Now();
  FDate = FViewDate;
  FDayMode = true;
  StepMonth(0); // drops the time of day and builds the caption
  CollapseSelection(FDate);
  SetBounds(Left(), Top(), 132, 135);
  DecodeDate(FViewDate, FStreamYear, FStreamMonth, FStreamDay);
  SetCaption("");
  HookHints();
  FDrawFont->SetOnChange(TNotifyEvent(this, &TDayvane::FontChanged));
}

TDayvane::~TDayvane() {
  FNameofDays.reset();
  FNameofMonths.reset();
  FYearStartAt.reset();
  FDrawFont.reset();
  UnhookHints();
}

// Puts this control in the application's hint slot, in front of whatever was there.
void TDayvane::HookHints() {
  auto hook = std::make_unique<THintHook>();
  hook->Control = this;
  hook->Prev = Application()->ChainOnShowHint(hook->Handler());
  hook->Chain = bool(hook->Prev);
  FHintHook = hook.get();
  HintHooks().push_back(std::move(hook));
}

// Gives the slot back to the predecessor, and hands the predecessor to the hooks
// chained to this one (a control destroyed out of the order of creation). A hook that
// a program read stays to pass requests on; any other goes now.
void TDayvane::UnhookHints() {
  THintHook* const hook = FHintHook;
  hook->Control = nullptr;
  const TShowHintEvent mine = hook->Handler();
  for (const auto& other : HintHooks())
    if (other->Prev == mine) {
      other->Prev = hook->Prev;
      other->Chain = hook->Chain;
    }
  // At the program's end the application object may be gone before the control: the
  // hook stays then, as nobody can tell who kept it.
  TApplication* app = LiveApplication();
  if (!app)
    return;
  if (app->OnShowHintForChain() == mine)
    app->SetOnShowHint(hook->Prev);
  if (app->ForgetShowHintRead(mine))
    return;
  auto& hooks = HintHooks();
  hooks.erase(
      std::find_if(hooks.begin(), hooks.end(), [hook](const auto& h) { return h.get() == hook; }));
}

void TDayvane::CreateParams(TCreateParams& params) {
  TCustomPanel::CreateParams(params);
}

void TDayvane::Loaded() {
  TCustomPanel::Loaded();
  FDate = IntoRange(EncodeDate(FStreamYear, FStreamMonth, FStreamDay));
  FViewDate = FDate;
  CollapseSelection(FDate);
  if (FMinDate != FirstDate || FMaxDate != LastDate) { // a stored range may have moved it
    Word y, m, d;
    DecodeDate(FDate, y, m, d);
    UpdateCaption(m, y);
  }
}

// ---- Property writes -----------------------------------------------------

void TDayvane::SetTextColor(TColor value) {
  FTextColor = value;
  Repaint();
}

void TDayvane::SetSelectColor(TColor value) {
  FSelectColor = value;
  Repaint();
}

void TDayvane::SetInversColor(TColor value) {
  FInversColor = value;
  Repaint();
}

void TDayvane::SetWeekendColor(TColor value) {
  FWeekendColor = value;
  Repaint();
}

void TDayvane::SetShades(const TShades& value) {
  if (value == FShades)
    return;
  FShades = value;
  Invalidate();
}

void TDayvane::SetDisabledColor(TColor value) {
  FDisabledColor = value;
  Repaint();
}

void TDayvane::SetMinDate(TDateTime value) {
  static_cast<void>(SetRange(value, FMaxDate));
}

void TDayvane::SetMaxDate(TDateTime value) {
  static_cast<void>(SetRange(FMinDate, value));
}

// An empty reference is ignored: the control keeps its own objects either way.
std::string TDayvane::DayColumnName(int day) const {
  return FNameofDays->DayName(day);
}

void TDayvane::SetNameofDays(const TNameofDays* value) {
  if (!value)
    return;
  for (int day = 1; day <= 7; ++day)
    FNameofDays->SetName(day, value->Name(day).str());
  Repaint();
}

void TDayvane::SetNameofMonths(const TNameofMonths* value) {
  if (!value)
    return;
  for (int month = 1; month <= 12; ++month)
    FNameofMonths->SetName(month, value->Name(month).str());
  // The caption names the shown month: it is built anew, and the dates stay.
  Word y, m, d;
  DecodeDate(FViewDate, y, m, d);
  UpdateCaption(m, y);
  if (Redraw())
    static_cast<void>(Told());
}

void TDayvane::SetYearStartAt(const TYearStartAt* value) {
  if (!value)
    return;
  FYearStartAt->SetStartDay(value->StartDay());
  FYearStartAt->SetStartMonth(value->StartMonth());
}

void TDayvane::SetShowWeeks(bool value) {
  // (While loading, hidden weeks keep the grid where it is: the stored size holds.)
  if (value || !ComponentState().Contains(csLoading)) {
    FGridLeft = WeekColumnWidth(value);
    SetWidth(FittingSize().X);
  }
  FShowWeeks = value;
  Repaint();
}

void TDayvane::SetStartDay(Integer value) {
  FStartDay = std::clamp(value, 1, 7);
  Repaint();
}

void TDayvane::SetDayMode(bool value) {
  static_cast<void>(ShowDayMode(value));
}

bool TDayvane::ShowDayMode(bool value) {
  FDayMode = value;
  return Redraw() && Told();
}

void TDayvane::SetFont(const TFont* value) {
  if (!value)
    return;
  const TComponentTracker alive(this); // each change repaints, and the owner may free it
  FDrawFont->Assign(*value);
  if (alive)
    Canvas()->Font()->Assign(*FDrawFont);
}

void TDayvane::FontChanged(TObject*) {
  Canvas()->Font()->Assign(*FDrawFont);
  FGridTop = HeaderHeight();
  const TPoint size = FittingSize();
  SetBounds(Left(), Top(), size.X, size.Y);
  Repaint();
}

// ---- Day, Month and Year -------------------------------------------------

Word TDayvane::Day() const {
  Word d, m, y;
  GetDate(d, m, y);
  return d;
}

Word TDayvane::Month() const {
  Word d, m, y;
  GetDate(d, m, y);
  return m;
}

Word TDayvane::Year() const {
  Word d, m, y;
  GetDate(d, m, y);
  return y;
}

void TDayvane::SetDay(Word value) {
  WriteDatePart(value, FStreamMonth, FStreamYear, FStreamDay, value);
}

void TDayvane::SetMonth(Word value) {
  WriteDatePart(FStreamDay, value, FStreamYear, FStreamMonth, value);
}

void TDayvane::SetYear(Word value) {
  WriteDatePart(FStreamDay, FStreamMonth, value, FStreamYear, value);
}

bool TDayvane::SelectDate(Word day, Word month, Word year) {
  TDateTime date;
  if (!TryEncodeDate(year, month, day, date) || !InRange(date))
    return false;
  FStreamDay = day;
  FStreamMonth = month;
  FStreamYear = year;
  if (SetDate(day, month, year))
    static_cast<void>(Told());
  return true;
}

void TDayvane::WriteDatePart(Word day, Word month, Word year, Word& streamField, Word value) {
  TDateTime date;
  // While loading, the range may not be read yet: Loaded puts the date into it.
  if (!TryEncodeDate(year, month, day, date) ||
      (!ComponentState().Contains(csLoading) && !InRange(date))) {
    MessageDlg("Invalid date", mtError, {mbOK}, 0);
    return;
  }
  // The date is accepted before SetDate repaints: a failure while painting is the
  // painter's, not an invalid date, and must not leave the stream fields behind.
  streamField = value;
  if (SetDate(day, month, year))
    static_cast<void>(Told());
}

// ---- Hints ---------------------------------------------------------------

void TDayvane::ApplicationShowHint(std::string& hintStr, bool& canShow, THintInfo& hintInfo) {
  if (hintInfo.HintControl == this && FEventHints) {
    canShow = !FHintText.empty() && FHintCol != -1 && FHintRow != -1;
    FHintShown = canShow;
    if (canShow) {
      hintStr = FHintText;
      hintInfo.HintPos = ClientToScreen(HintCorner(FHintCol + 1, FHintRow + 1));
    }
  }
  // (Copied: the handler it chains on to may free this calendar, and its hook.)
  const TShowHintEvent prev = FHintHook->Chain ? FHintHook->Prev : TShowHintEvent();
  if (prev) {
    try {
      prev(hintStr, canShow, hintInfo);
    } catch (...) {
      // The previous handler's failure, of whatever kind, must not stop the hint.
    }
  }
}
