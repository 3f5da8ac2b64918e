object Form1: TForm
  object A: TDayvane
    Width = 16385
  end
  object B: TButton
    Left = $7FFFFFFF
  end
end
