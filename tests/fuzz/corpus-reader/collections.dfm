object StatusForm: TStatusForm
  Caption = 'Collections'
  object Bar1: TStatusBar
    Panels = <
      item
        Width = 100
        Text = 'Ready'
      end
      item [3]
        Alignment = taCenter
        Bevel.Outer = bvLowered
      end
      item
      end>
    Empty = <>
  end
  object Grid1: TGrid
    Columns = <
      item
        Title.Caption = 'Name'
        Sections = <
          item
            Width = 40
            Tags = (
              1
              2)
          end>
      end
      item [0]
        Sections = <>
      end>
  end
end
