object Dayvane1: TDayvane
  BevelWidth = 5000
  BorderWidth = 5000
end
