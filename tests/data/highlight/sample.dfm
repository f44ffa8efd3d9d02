object Form1: TForm1
  { designer }
  Caption = 'Hello'
  Width = 320
end
