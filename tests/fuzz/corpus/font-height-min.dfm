object Form1: TForm
  Font.Height = -2147483648
end
