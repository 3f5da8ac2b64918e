object NotesForm: TNotesForm
  Left = 120
  Top = 80
  Caption = 'Notes'
  object Memo1: TMemo
    Left = 8
    Top = 8
    Lines.Strings = (
      'First line'
      'A line that goes on for a while and is therefore split in two ' +
        'parts by the designer'
      ''
      'it''s the last one')
    TabOrder = 0
  end
  object List1: TListBox
    Items.Strings = ()
    DesignSize = (
      390
      -210)
    Mixed = (
      1
      2.5
      'three'
      Four
      [fsBold]
      (
        'nested'
        ())
      {0102})
  end
end
