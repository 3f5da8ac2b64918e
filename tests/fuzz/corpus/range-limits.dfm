object Form3: TForm
  Left = -32768
  Top = 32767
  Width = 400
  Height = 0
  Font.Size = 750
  object Dayvane1: TDayvane
    Width = 100
    Height = 90
    BevelInner = bvRaised
    BevelWidth = 1000
    BorderWidth = 1000
    Font.Height = 40
  end
  object Edit1: TEdit
    Width = 0
    Height = 16384
    Font.Size = -750
  end
end
