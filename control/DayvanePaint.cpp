// Painting: the header, the day view and the month view.
#include "Dayvane.h"

using namespace vcl;

void TDayvane::Paint() {
  SetCaption("");
  TCustomPanel::Paint();
}
