object Dayvane1: TDayvane
  Left = 10
  Top = 10
  Width = 200
  Height = 180
  TextColor = clNavy
  SelectColor = $00FF8000
  WeekendColor = clRed
  NameofDays.Monday = 'Mon'
  NameofMonths.May = #77'ay'
  YearStartAt.StartDay = 31
  YearStartAt.StartMonth = 2
  ShowWeeks = True
  StartDay = 3
  DayMode = False
  Day = 29
  Month = 2
  Year = 2000
  MonthSelect = True
  BevelInner = bvLowered
  BevelOuter = bvSpace
  BevelWidth = 3
  BorderWidth = 2
  BorderStyle = bsSingle
  Color = clWhite
  ShowHint = True
  EventHints = True
  TabStop = True
  Font.Height = -16
  Font.Name = 'Times New Roman'
  Font.Style = [fsBold, fsItalic]
  object Button1: TButton
    Left = 4
    Top = 4
    Caption = 'inside'
  end
end
