// What the calendar tells a screen reader: the selected date written out in the
// user's language, the month and year while months are picked, and the owner's
// hint for the selected date.
#include "Dayvane.h"

using namespace vcl;

TAccessibleRole TDayvane::AccessibleRole() const {
  return arTable;
}

// The control's hint when it has one, else the caption ("Feb 1999", or "1999"
// while months are picked).
std::string TDayvane::AccessibleName() const {
  return Hint().empty() ? FCaptionText.str() : Hint();
}

std::string TDayvane::AccessibleValue() const {
  return FormatDateTime(FDayMode ? "dddddd" : "mmmm yyyy", FDate);
}

// The hint the owner gives the selected date, as the tooltip would show it on that
// day: only in the day view and while date hints are on.
std::string TDayvane::AccessibleDescription() {
  if (!FDayMode || !FEventHints || !FOnGetDateHintString)
    return {};
  bool isEvent = false;
  std::string text;
  FOnGetDateHintString(this, FDate, isEvent, text);
  return text;
}
