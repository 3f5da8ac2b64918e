object Form1: TForm1
  Left = 300
  Top = 230
  Width = 256
  Height = 187
  Caption = 'Demo'
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 156
    Top = 40
    Width = 72
    Height = 13
    Caption = 'Selected date :'
  end
  object Dayvane1: TDayvane
    Left = 4
    Top = 4
    Width = 136
    Height = 152
    TextColor = clBlack
    SelectColor = clTeal
    InversColor = clWhite
    WeekendColor = clRed
    NameofDays.Monday = 'ma'
    NameofDays.Tuesday = 'di'
    NameofDays.Wednesday = 'wo'
    NameofDays.Thursday = 'do'
    NameofDays.Friday = 'vr'
    NameofDays.Saturday = 'za'
    NameofDays.Sunday = 'zo'
    NameofMonths.January = 'jan'
    NameofMonths.February = 'feb'
    NameofMonths.March = 'mrt'
    NameofMonths.April = 'apr'
    NameofMonths.May = 'mei'
    NameofMonths.June = 'jun'
    NameofMonths.July = 'jul'
    NameofMonths.August = 'aug'
    NameofMonths.September = 'sep'
    NameofMonths.October = 'okt'
    NameofMonths.November = 'nov'
    NameofMonths.December = 'dec'
    YearStartAt.StartDay = 1
    YearStartAt.StartMonth = 1
    ShowWeeks = False
    StartDay = 7
    DayMode = True
    Day = 11
    Month = 2
    Year = 1999
    MonthSelect = False
    Options = [dvoYearKeys, dvoWheel]
    ShowHint = True
    ParentShowHint = False
    EventHints = True
    OnDaySelect = Dayvane1DaySelect
    OnGetDateHint = Dayvane1GetDateHint
    OnGetDateHintString = Dayvane1GetDateHintString
    OnDateChange = Dayvane1DateChange
    TabOrder = 0
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Arial'
    Font.Style = []
  end
  object Edit1: TEdit
    Left = 152
    Top = 60
    Width = 89
    Height = 21
    TabOrder = 1
  end
  object Button1: TButton
    Left = 165
    Top = 128
    Width = 75
    Height = 25
    Caption = 'Ok'
    TabOrder = 2
    OnClick = Button1Click
  end
  object CheckBox1: TCheckBox
    Left = 152
    Top = 8
    Width = 89
    Height = 17
    Caption = 'Month select'
    TabOrder = 3
    OnClick = CheckBox1Click
  end
end
