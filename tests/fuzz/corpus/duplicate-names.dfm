object Form1: TForm
  object A: TButton
  end
  object a: TEdit
  end
end
