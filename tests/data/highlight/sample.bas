' greet
Dim n As Integer
n = 42
MsgBox "hi"
