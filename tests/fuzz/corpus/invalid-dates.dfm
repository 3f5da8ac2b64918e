object Dayvane1: TDayvane
  Day = 31
  Month = 2
  Year = 0
  StartDay = -5
  YearStartAt.StartMonth = 13
end
