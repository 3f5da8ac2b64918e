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
