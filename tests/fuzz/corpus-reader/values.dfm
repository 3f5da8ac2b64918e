object ValuesForm: TValuesForm
  Left = -12
  Top = $7F
  Tag = -$10
  Scale = 1.000000000000000000
  Ratio = -2.5E-3
  Big = 1.5e+300
  Price = 12.25c
  Stamp = 45000.5d
  Weight = 0.1s
  Caption = 'Caf'#233' '#$20AC' and '#8364#$1F600
  Hint = 'two' +
    'parts' + #13#10 +
    'three'
  Images = DataModule1.ImageList1
  Style = [fsBold, fsItalic]
  Flags = []
  Visible = True
  OnClick = FormClick
end
