object Form1: TForm
  object A: TNoSuchClass
  end
end
