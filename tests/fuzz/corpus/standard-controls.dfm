object Form2: TForm
  Left = -200
  Top = 40
  Width = 320
  Height = 200
  Caption = 'Controls'
  Color = clBtnFace
  Font.Size = 12
  Font.Pitch = fpFixed
  Font.Charset = ANSI_CHARSET
  object Label1: TLabel
    Left = 8
    Top = 8
    AutoSize = False
    Caption = 'Name:'#9'tab'
  end
  object Edit1: TEdit
    Left = 8
    Top = 30
    Text = 'text with '' quote'
    TabOrder = 2
    TabStop = False
  end
  object Button1: TButton
    Left = 8
    Top = 60
    Caption = 'Ok'
    TabOrder = 0
    Cursor = crHandPoint
    Hint = 'press'
    HelpContext = 7
  end
  object CheckBox1: TCheckBox
    Left = 8
    Top = 90
    Caption = 'Check'
    Checked = True
    TabOrder = 1
  end
end
