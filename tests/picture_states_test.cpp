// Every picture the calendar can show, in a fixed set of states, written to a folder
// for comparing two builds byte for byte (scripts/picture-states.sh): a change that
// must not move a pixel is checked over all of them at once, at scales 1 and 2. The
// test does nothing unless DAYVANE_PICTURE_DIR names the folder.
#include "dayvane_support.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>

using namespace vcl;

namespace picture_states_test {

// Draws a calendar in each combination of three fonts, three dates and four on/off settings, and
// saves it as a PNG named after the combination. One form stays open throughout; each pass makes a
// calendar on it, sets it up, shows, repaints and saves it, then deletes it. TBoldDays answers the
// calendar's date event, marking the 1st and 15th.
struct TBoldDays {
  void Ask(TObject*, TDateTime dt, bool& isEvent) {
    Word y, m, d;
    DecodeDate(dt, y, m, d);
    isEvent = d == 1 || d == 15;
  }
};

class PictureStates : public DayvaneTest {};

TEST_F(PictureStates, WriteEveryState) {
  const char* dir = std::getenv("DAYVANE_PICTURE_DIR");
  if (!dir || !*dir)
    GTEST_SKIP() << "writes pictures only when DAYVANE_PICTURE_DIR is set";
  struct TFontCase {
    const char* name;
    int height;
    TFontStyles style;
  } fonts[] = {{"Arial", -11, {}}, {"Liberation Serif", -16, {fsBold}}, {"DejaVu Sans", -20, {}}};
  // An ordinary date and the two ends of the calendar's span, where the neighbouring days run out.
  struct TDateCase {
    int y, m, d;
  } dates[] = {{1999, 2, 11}, {9999, 12, 31}, {1, 1, 1}};
  // Declared before the form, so that it outlives the calendars whose event points at it.
  TBoldDays bold;
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 400);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Handle()));
  // Qt gives a widget the keyboard focus only in the active window, which the focused pictures
  // need.
  QApplication::setActiveWindow(form.Handle());
  int written = 0;
  for (int f = 0; f < 3; ++f)
    for (int d = 0; d < 3; ++d)
      for (const bool dayMode : {true, false})
        for (const bool weeks : {false, true})
          for (const bool focused : {false, true})
            for (const bool range : {false, true}) {
              auto* dv = new TDayvane(&form);
              dv->SetParent(&form);
              dv->SetLeft(4);
              dv->SetTop(4);
              TFont font;
              font.SetName(fonts[f].name);
              font.SetHeight(fonts[f].height);
              font.SetStyle(fonts[f].style);
              dv->SetFont(&font);
              dv->SetOnGetDateHint(TGetDateEvent(&bold, &TBoldDays::Ask));
              TDayvaneAccess{*dv}.SetDate(Word(dates[d].d), Word(dates[d].m), Word(dates[d].y));
              if (range) {
                const TDateTime date = D(dates[d].y, dates[d].m, dates[d].d);
                // Cut at the span's ends: 11 February 1999 gets 2 to 14 February, 31 December 9999
                // gets 22 to 31 December.
                dv->SetMinDate(std::max(FirstDate, date - 9));
                dv->SetMaxDate(std::min(LastDate, date + 3));
              }
              dv->SetShowWeeks(weeks);
              dv->SetDayMode(dayMode);
              dv->HandleNeeded();
              dv->Handle()->show();
              if (focused)
                dv->SetFocus();
              QCoreApplication::processEvents();
              dv->Repaint();
              // 1-0-months-weeks.png is the second font with the first date; each combination has
              // its own name, so none overwrites another.
              const std::string name = std::string(dir) + "/" + std::to_string(f) + "-" +
                                       std::to_string(d) + (dayMode ? "-days" : "-months") +
                                       (weeks ? "-weeks" : "") + (focused ? "-focus" : "") +
                                       (range ? "-range" : "") + ".png";
              EXPECT_TRUE(dv->Image().save(QString::fromStdString(name)));
              ++written;
              delete dv;
            }
  // 3 fonts x 3 dates x 16 settings of the four switches.
  EXPECT_EQ(written, 144);
  EXPECT_TRUE(Messages.empty());
}

} // namespace picture_states_test
